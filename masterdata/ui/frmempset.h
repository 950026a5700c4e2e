#pragma once
// TfrmEmpSet "职员管理": the employee dialog of the employee window in its
// three modes - add (stays open for the next employee), modify, find (which
// hides birthday, phone, address and remark).

#include "masterdata/employees.h"
#include "masterdata/ui/codeitemdialog.h"

#include <QSqlRecord>

class QComboBox;
class QPlainTextEdit;

namespace qf {

class TfrmEmployee;
class TCodeNameField;
class TLabeledEdit;

class TfrmEmpSet : public TCodeItemDialog {
    Q_OBJECT
public:
    explicit TfrmEmpSet(TfrmEmployee* owner);

    // The department combo; the department selected in the tree (add); a
    // grid row (modify).
    void fillLists() override;
    void setNode(const QString& code, const QString& name) override;
    void setRecord(const QSqlRecord& row) override;
    bool btnSaveClick() override;

    TCodeNameField* cboDep;
    TLabeledEdit* ledENo;
    TLabeledEdit* ledEName;
    QComboBox* cboSex;
    TLabeledEdit* ledBirthday;
    TLabeledEdit* ledPhone;
    TLabeledEdit* ledAddress;
    QPlainTextEdit* meRemark;

private:
    Employee input() const;
    bool add();
    bool modify();
    bool find();

    TfrmEmployee* m_owner;
    qint64 m_eid = 0;
};

}  // namespace qf
