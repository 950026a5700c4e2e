#pragma once
#include <QLineEdit>

namespace qf {

// A password field of the operator screens: at most 10 characters, masked,
// no input method.
QLineEdit* NewPasswordEdit(QWidget* parent, const char* objectName);

}  // namespace qf
