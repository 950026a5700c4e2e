/*
 * Shows a dialog with three password fields. On OK, the fields are passed to ChangePassword
 * together with the current actor, inside RunRefusable. Only when that call returns true does the
 * dialog log the change, report success, clear the fields and accept.
 */
#include "session/ui/frmmodipassword.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "session/currentoperator.h"
#include "session/operators.h"
#include "session/ui/passwordedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

TfrmModiPassword::TfrmModiPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModiPassword"));
    setWindowTitle(QStringLiteral("更改密码"));
    edOldPW = NewPasswordEdit(this, "edOldPW");
    edNewPW = NewPasswordEdit(this, "edNewPW");
    edComfPW = NewPasswordEdit(this, "edComfPW");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原密码："), edOldPW);
    form->addRow(QStringLiteral("新密码："), edNewPW);
    form->addRow(QStringLiteral("确认密码："), edComfPW);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmModiPassword::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves the focus between the inputs.
    EnterMovesFocus(this);
}

void TfrmModiPassword::btnOKClick()
{
    // On a refusal or an SQL failure, RunRefusable returns false and the dialog stays open with
    // the fields as typed, so the operator can correct the field named.
    if (!RunRefusable(this,
                      [this] {
                          ChangePassword(DM().AdoConn, CurrentActor(), edOldPW->text(), edNewPW->text(),
                                         edComfPW->text());
                      },
                      QStringLiteral("修改密码出错!")))
        return;
    // The log names only the operator's number, never a password.
    qCInfo(lcApp).noquote() << "password changed by operator" << currentOperator().UNo;
    ShowInfo(QStringLiteral("修改密码成功！"), this);
    // The fields are cleared before accepting, so no password stays in the dialog's widgets.
    edOldPW->clear();
    edNewPW->clear();
    edComfPW->clear();
    accept();
}

}  // namespace qf
