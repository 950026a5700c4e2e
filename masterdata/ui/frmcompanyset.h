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

    // The area combo; the area selected in the tree (add); a grid row (modify).
    void fillLists() override;
    void setNode(const QString& code, const QString& name) override;
    void setRecord(const QSqlRecord& row) override;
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

    TfrmCompany* m_owner;
    QLabel* m_openingNote;
    qint64 m_cid = 0;
};

}  // namespace qf
