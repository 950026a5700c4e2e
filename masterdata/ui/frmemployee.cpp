/*
 * Builds the employee window on TCodeTreeWindow with the department tree. Selecting a department
 * loads its employees into the grid, and selecting the root empties the grid. The member commands
 * work through TfrmEmpSet, which createMemberDialog makes. A deletion passes through
 * checkMemberDelete and then deleteMember, both keyed by the row's EID. Printing builds a list
 * print from the grid with its own column set.
 */
#include "masterdata/ui/frmemployee.h"

#include "app/datamodule.h"
#include "common/ui/busycursor.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "masterdata/departments.h"
#include "masterdata/employees.h"
#include "masterdata/ui/frmdepset.h"
#include "masterdata/ui/frmempset.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"

#include <QPushButton>

namespace qf {

TfrmEmployee::TfrmEmployee(QWidget* parent) : TCodeTreeWindow(departmentTree(), TfrmDepSet::texts(), parent)
{
    setObjectName(QStringLiteral("frmEmployee"));
    setWindowTitle(QStringLiteral("职员管理"));
    setDeleteOnRoot(true);
    addMemberCommands({QStringLiteral("btnAddGoods"), QStringLiteral("btnModiGoods"), QStringLiteral("btnDelGoods"),
                       QStringLiteral("btnFind")});
    auto* print = addCommand(QStringLiteral("btnPrint"), QStringLiteral("打印预览&P"));
    addExitCommand();

    grid()->setColumns({{QStringLiteral("职员编号"), QStringLiteral("ENo"), 60},
                        {QStringLiteral("姓名"), QStringLiteral("EName"), 68},
                        {QStringLiteral("性别"), QStringLiteral("Sex"), 33},
                        {QStringLiteral("出生日期"), QStringLiteral("Birthday"), 83},
                        {QStringLiteral("电话"), QStringLiteral("Phone"), 86},
                        {QStringLiteral("地址"), QStringLiteral("Address"), 153},
                        {QStringLiteral("部门"), QStringLiteral("DName"), 51}});

    connect(print, &QPushButton::clicked, this, &TfrmEmployee::btnPrintClick);
    EnterMovesFocus(this);
}

TfrmEmployee::~TfrmEmployee() = default;

std::unique_ptr<TCodeNodeDialog> TfrmEmployee::createNodeDialog()
{
    return std::make_unique<TfrmDepSet>(this);
}

void TfrmEmployee::showEvent(QShowEvent* e)
{
    // The base show runs every time, but maximising inside the frame happens only on the first
    // show, so later shows leave the size as it is.
    TCodeTreeWindow::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    MaximiseInFrame(this);
}

TCodeItemDialog* TfrmEmployee::createMemberDialog()
{
    return new TfrmEmpSet(this);
}

TfrmEmpSet* TfrmEmployee::employeeDialog()
{
    // Relies on memberDialog() holding the dialog that createMemberDialog made, which here is
    // always a TfrmEmpSet.
    return static_cast<TfrmEmpSet*>(memberDialog());
}

// An operator is refused before the question is asked.
void TfrmEmployee::checkMemberDelete(const QSqlRecord& row)
{
    CheckEmployeeDeletable(DM().AdoConn, row.value(QStringLiteral("EID")).toLongLong());
}

void TfrmEmployee::deleteMember(const QSqlRecord& row)
{
    // Like checkMemberDelete, this reads the row's EID column as a 64-bit id.
    DeleteEmployee(DM().AdoConn, row.value(QStringLiteral("EID")).toLongLong());
}

void TfrmEmployee::showDepartment(const QString& code)
{
    // The busy cursor lasts until showMembers returns. The lambda copies the code, so it does not
    // depend on the caller's string.
    BusyCursor busy;
    showMembers([code] { return EmployeesOfDepartment(DM().AdoConn, code); });
}

void TfrmEmployee::nodeSelected(const QString& code, bool isRoot)
{
    // Selecting the root closes the grid instead of listing the employees of every department.
    if (isRoot)
        closeMembers();
    else
        showDepartment(code);
}

report::ListPrint TfrmEmployee::employeeListPrint() const
{
    // The print has eight columns, including 备注 (Remark), which the grid itself does not show.
    report::ListPrint lp = RecordListPrint(grid(), QStringLiteral("职员资料报表"),
                                           {{QStringLiteral("编号"), QStringLiteral("ENo"), 60},
                                            {QStringLiteral("姓名"), QStringLiteral("EName"), 68},
                                            {QStringLiteral("性別"), QStringLiteral("Sex"), 33},
                                            {QStringLiteral("出生日期"), QStringLiteral("Birthday"), 83},
                                            {QStringLiteral("部门"), QStringLiteral("DName"), 70},
                                            {QStringLiteral("电话"), QStringLiteral("Phone"), 86},
                                            {QStringLiteral("地址"), QStringLiteral("Address"), 153},
                                            {QStringLiteral("备注"), QStringLiteral("Remark"), 160}},
                                           true);
    // The report title set here replaces the title passed to RecordListPrint.
    lp.reportTitle = QStringLiteral("员工资料报表");
    return lp;
}

void TfrmEmployee::btnPrintClick()
{
    // An empty grid returns silently, with no preview and no message.
    if (grid()->isEmpty())
        return;
    ShowRecordListPrint(this, employeeListPrint());
}

}  // namespace qf
