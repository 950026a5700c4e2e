#pragma once
// TfrmEmployee "职员管理": departments in the tree, the employees of the
// selected department (and of its sub-departments) in the grid; the
// department and employee commands, find and the landscape print preview.

#include "masterdata/ui/codetreewindow.h"
#include "masterdata/ui/listoutput.h"

namespace qf {

class TfrmEmpSet;

class TfrmEmployee : public TCodeTreeWindow {
    Q_OBJECT
public:
    explicit TfrmEmployee(QWidget* parent = nullptr);
    ~TfrmEmployee() override;

    TfrmEmpSet* employeeDialog();

    void btnPrintClick();

    // The employees of a department code and of its sub-departments.
    void showDepartment(const QString& code);
    report::ListPrint employeeListPrint() const;

protected:
    void nodeSelected(const QString& code, bool isRoot) override;
    std::unique_ptr<TCodeNodeDialog> createNodeDialog() override;
    TCodeItemDialog* createMemberDialog() override;
    void checkMemberDelete(const QSqlRecord& row) override;
    void deleteMember(const QSqlRecord& row) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_shownOnce = false;
};

}  // namespace qf
