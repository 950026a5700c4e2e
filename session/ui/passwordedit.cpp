/*
 * Creates the masked password fields, capped at 10 characters, with input-method composition
 * switched off.
 */
#include "session/ui/passwordedit.h"

namespace qf {

QLineEdit* NewPasswordEdit(QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    e->setMaxLength(10);
    e->setEchoMode(QLineEdit::Password);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

}  // namespace qf
