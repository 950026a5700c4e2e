#pragma once
// TfrmCompany "客户资料管理" / "供应商资料管理": one window for customers and
// suppliers.  Areas in the tree, the companies of the selected area (and of
// its sub-areas) in the grid; the area and company commands, find, print
// preview, export and the hidden import.  The menu commands "客户管理" and
// "供应商管理" share the window and switch its kind with setKind().

#include "masterdata/companies.h"
#include "masterdata/ui/codetreewindow.h"
#include "masterdata/ui/listoutput.h"

#include <functional>

class QGroupBox;
class QRadioButton;

namespace qf {

class TfrmCompanySet;

// The export of a company list: sheet "qfxcompany" in the layout the import
// reads; the opening balances only with right 111 (withOpening).
ListExport CompanyListExport(bool withOpening);

class TfrmCompany : public TCodeTreeWindow {
    Q_OBJECT
public:
    explicit TfrmCompany(QWidget* parent = nullptr);
    ~TfrmCompany() override;

    CompanyKind kind() const { return m_kind; }
    // Caption and kind of the menu command; the list follows a new kind.
    void setKind(CompanyKind kind);
    QGroupBox* rdgType() const { return m_rdgType; }
    TfrmCompanySet* companyDialog();

    void btnPrintClick();
    void SpeedButton2Click();  // export
    void SpeedButton1Click();  // import

    // The companies of the kind under an area code ("" : all of the kind).
    void showArea(const QString& areaCode);
    bool canSeeOpeningBalance() const;

    report::ListPrint companyListPrint() const;

    // Tests choose the workbook instead of the open dialog ("" = cancelled).
    using ImportFileHook = std::function<QString(QWidget* parent)>;
    static void setImportFileHook(ImportFileHook hook);

protected:
    void nodeSelected(const QString& code, bool isRoot) override;
    std::unique_ptr<TCodeNodeDialog> createNodeDialog() override;
    TCodeItemDialog* createMemberDialog() override;
    void deleteMember(const QSqlRecord& row) override;
    void showEvent(QShowEvent* e) override;

private:
    void kindChanged();

    CompanyKind m_kind = CompanyKind::Customer;
    QGroupBox* m_rdgType;
    QRadioButton* m_customers;
    QRadioButton* m_suppliers;
    bool m_shownOnce = false;
};

}  // namespace qf
