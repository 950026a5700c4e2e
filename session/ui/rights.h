#pragma once
#include <QString>

#include "common/ui/export.h"

class QWidget;

namespace qf {

// Guards a command: true when the current operator has the right; otherwise,
// unless silent, tells him "对不起，你没有权限操作此项！".
bool HasRight(int rightNo, bool silent = false, QWidget* parent = nullptr);

// "导出" of a sheet by an operator with the export right (109): the common
// export (common/ui/export.h) once HasRight lets it; true when written.
bool ExportWithRight(QWidget* parent, const ExportSheet& sheet, const ExportMessages& messages = {});

}  // namespace qf
