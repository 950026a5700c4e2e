#pragma once
#include <QString>

class QWidget;

namespace qf {

// Guards a command: true when the current operator has the right; otherwise,
// unless silent, tells him "对不起，你没有权限操作此项！".
bool HasRight(int rightNo, bool silent = false, QWidget* parent = nullptr);

}  // namespace qf
