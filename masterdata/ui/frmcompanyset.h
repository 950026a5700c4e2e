#pragma once
// TfrmCompanySet "单位资料管理": the company dialog of the company window in
// its three modes - add (stays open for the next company), modify, find.

#include "masterdata/companies.h"
#include "masterdata/ui/codeitemdialog.h"

#include <QSqlRecord>

class QLabel;
class QPlainTextEdit;

namespace qf {

class TfrmCompany;
class TCodeNameField;
class TLabeledEdit;

class TfrmCompanySet : public TCodeItemDialog {
    Q_OBJECT
public:
    explicit TfrmCompanySet(TfrmCompany* owner);

    void fillAreas();
    // Add mode: the area selected in the tree.
    void setArea(const QString& code, const QString& name);
    // Modify mode: the fields from a grid row.
    void setRecord(const QSqlRecord& row);
    bool btnSaveClick() override;

    TCodeNameField* cboArea;
    TLabeledEdit* ledCNo;
    TLabeledEdit* ledCName;
    TLabeledEdit* ledPhone;
    TLabeledEdit* ledFax;
    TLabeledEdit* ledLinkman;
    TLabeledEdit* ledMobel;
    TLabeledEdit* ledEMail;
    TLabeledEdit* ledAddress;
    QPlainTextEdit* meRemark;
    TLabeledEdit* ledQiChuS;
    TLabeledEdit* ledPriceType;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool checkOpeningBalance();
    Company input() const;
    bool add();
    bool modify();
    bool find();
    bool refused(const class Refusal& r);
    void focusSelect(TLabeledEdit* e);

    TfrmCompany* m_owner;
    QLabel* m_openingNote;
    qint64 m_cid = 0;
};

}  // namespace qf
