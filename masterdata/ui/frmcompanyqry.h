#pragma once
// TfrmCompanyQry "查询": the company picker of the document and finance
// forms.  The caller sets the kind and shows it; a double click on a row
// ends it with Accepted, and selectedRecord() holds that company (CID, CNo,
// CName, Phone, Address, LinkMan, AName and the other Company columns).
//
//   TfrmCompanyQry picker(this);
//   picker.setKind(CompanyKind::Supplier);
//   if (picker.exec() == QDialog::Accepted)
//       cboCompany->setEditText(picker.selectedRecord().value("CName").toString());

#include "masterdata/companies.h"
#include "masterdata/ui/pickerdialog.h"

namespace qf {

class TfrmCompanyQry : public TPickerDialog {
    Q_OBJECT
public:
    explicit TfrmCompanyQry(QWidget* parent = nullptr);
    void setKind(CompanyKind kind);
    CompanyKind kind() const { return m_kind; }

private:
    CompanyKind m_kind = CompanyKind::Customer;
};

}  // namespace qf
