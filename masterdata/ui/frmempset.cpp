/*
 * Implements the employee dialog, whose find mode hides birthday, phone, address and remark.
 * setRecord fills the fields from a grid row and keeps the EID for modify. btnSaveClick resolves
 * the department first. Find then searches by department name, number, name and sex. Add and
 * modify require a department and a valid birthday before writing through the employee functions
 * and refreshing the owner's grid.
 */
#include "masterdata/ui/frmempset.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/editchecks.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/departments.h"
#include "masterdata/employees.h"
#include "common/refusal.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmemployee.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qf {

TfrmEmpSet::TfrmEmpSet(TfrmEmployee* owner) : TCodeItemDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmEmpSet"));
    setWindowTitle(QStringLiteral("职员管理"));
    setTabTexts(QStringLiteral("增加职员"), QStringLiteral("修改职员资料"), QStringLiteral("查询职员"));
    cboDep = addCodeName(QStringLiteral("cboDep"), QStringLiteral("部门名称："), departmentSource());
    ledENo = addEdit(QStringLiteral("ledENo"), QStringLiteral("职员编号："), EmployeeLimits::ENo);
    ledEName = addEdit(QStringLiteral("ledEName"), QStringLiteral("职员名称："), EmployeeLimits::EName);
    cboSex = addCombo(QStringLiteral("cboSex"), QStringLiteral("性别："), {QStringLiteral("男"), QStringLiteral("女")});
    // The combo is not editable, so sex is one of the two listed values. If a stored value is
    // anything else, findText in setRecord returns -1 and the combo shows no selection.
    cboSex->setEditable(false);
    ledBirthday = addEdit(QStringLiteral("ledBirthday"), QStringLiteral("出生日期："), 10);
    ledPhone = addEdit(QStringLiteral("ledPhone"), QStringLiteral("电话："), EmployeeLimits::Phone);
    ledAddress = addEdit(QStringLiteral("ledAddress"), QStringLiteral("地址："), EmployeeLimits::Address);
    meRemark = addMemo(QStringLiteral("meRemark"), QStringLiteral("备注："), 0);
    for (QWidget* w : {static_cast<QWidget*>(ledBirthday), static_cast<QWidget*>(ledPhone),
                       static_cast<QWidget*>(ledAddress), static_cast<QWidget*>(meRemark)})
        setHiddenInFind(w);
    // The date is checked when the field loses focus, but only while the dialog is shown. The
    // result is ignored here because btnSaveClick checks the date again.
    connect(ledBirthday, &TLabeledEdit::editingFinished, this, [this] {
        if (isVisible())
            CheckEditDate(ledBirthday);
    });
}

void TfrmEmpSet::fillLists()
{
    cboDep->fill();
}

void TfrmEmpSet::setNode(const QString& code, const QString& name)
{
    cboDep->setEditText(name);
    cboDep->setCode(code);
}

void TfrmEmpSet::setRecord(const QSqlRecord& row)
{
    const Employee e = EmployeeFromRecord(row);
    m_eid = e.EID;
    // Text and code both start as the stored department code; resolve() then matches it against
    // the department list.
    cboDep->setEditText(e.DNo);
    cboDep->setCode(e.DNo);
    cboDep->resolve();
    ledENo->setText(e.ENo);
    ledEName->setText(e.EName);
    cboSex->setCurrentIndex(cboSex->findText(e.Sex));
    // An invalid or null date is shown as empty text; a valid one appears as, for example,
    // 1980-05-01.
    ledBirthday->setText(e.Birthday.isValid() ? e.Birthday.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    ledPhone->setText(e.Phone);
    ledAddress->setText(e.Address);
    meRemark->setPlainText(e.Remark);
}

Employee TfrmEmpSet::input() const
{
    Employee e;
    e.EID = m_eid;
    e.DNo = cboDep->code();
    e.ENo = ledENo->text();
    e.EName = ledEName->text();
    e.Sex = cboSex->currentText();
    e.Birthday = ParseDateText(ledBirthday->text());
    e.Phone = ledPhone->text();
    e.Address = ledAddress->text();
    e.Remark = meRemark->toPlainText();
    return e;
}

bool TfrmEmpSet::btnSaveClick()
{
    // A department text that does not resolve stops every mode, find included.
    if (!cboDep->resolve())
        return false;
    if (mode() == Find)
        return find();
    // An empty department is refused only for add and modify; find goes on with an empty DName.
    if (cboDep->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入部门！"), this);
        cboDep->setFocus();
        return false;
    }
    if (!CheckEditDate(ledBirthday))
        return false;
    return mode() == Add ? add() : modify();
}

bool TfrmEmpSet::add()
{
    const Employee e = input();
    if (!RunRefusable(this, [&] { AddEmployee(DM().AdoConn, e); }))
        return false;
    // The department text is kept across clearFields, so the next employee starts in the same
    // department. The grid then reloads that department so the new row appears.
    const QString depText = cboDep->currentText();
    clearFields();
    setNode(e.DNo, depText);
    m_owner->showDepartment(e.DNo);
    focusSelect(ledENo);
    return true;
}

bool TfrmEmpSet::modify()
{
    if (!RunRefusable(this, [this] { ModifyEmployee(DM().AdoConn, input()); }))
        return false;
    ShowInfo(QStringLiteral("修改成功！"), this);
    // The owner reopens its grid keyed by EID with this employee's id, and the dialog then closes.
    m_owner->reopenMembers(QStringLiteral("EID"), m_eid);
    btnCancelClick();
    return true;
}

bool TfrmEmpSet::find()
{
    EmployeeFilter f;
    // Find filters by the department's displayed name, while add and modify store the department
    // code.
    f.DName = cboDep->currentText().trimmed();
    f.ENo = ledENo->text();
    f.EName = ledEName->text();
    f.Sex = cboSex->currentText();
    return showFound(m_owner, [f] { return FindEmployees(DM().AdoConn, f); });
}

}  // namespace qf
