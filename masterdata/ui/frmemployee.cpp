#include "masterdata/ui/frmemployee.h"

#include "app/datamodule.h"
#include "common/ui/busycursor.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "masterdata/departments.h"
#include "masterdata/employees.h"
#include "common/refusal.h"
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
    auto* add = addCommand(QStringLiteral("btnAddGoods"), QStringLiteral("增加&I"));
    auto* modify = addCommand(QStringLiteral("btnModiGoods"), QStringLiteral("修改&M"));
    auto* remove = addCommand(QStringLiteral("btnDelGoods"), QStringLiteral("删除&R"));
    auto* find = addCommand(QStringLiteral("btnFind"), QStringLiteral("查询&F"));
    auto* print = addCommand(QStringLiteral("btnPrint"), QStringLiteral("打印预览&P"));
    auto* exit = addCommand(QStringLiteral("btnExit"), QStringLiteral("退出&X"));

    grid()->setColumns({{QStringLiteral("职员编号"), QStringLiteral("ENo"), 60},
                        {QStringLiteral("姓名"), QStringLiteral("EName"), 68},
                        {QStringLiteral("性别"), QStringLiteral("Sex"), 33},
                        {QStringLiteral("出生日期"), QStringLiteral("Birthday"), 83},
                        {QStringLiteral("电话"), QStringLiteral("Phone"), 86},
                        {QStringLiteral("地址"), QStringLiteral("Address"), 153},
                        {QStringLiteral("部门"), QStringLiteral("DName"), 51}});

    connect(add, &QPushButton::clicked, this, &TfrmEmployee::btnAddGoodsClick);
    connect(modify, &QPushButton::clicked, this, &TfrmEmployee::btnModiGoodsClick);
    connect(remove, &QPushButton::clicked, this, &TfrmEmployee::btnDelGoodsClick);
    connect(find, &QPushButton::clicked, this, &TfrmEmployee::btnFindClick);
    connect(print, &QPushButton::clicked, this, &TfrmEmployee::btnPrintClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(grid(), &TRecordGrid::rowActivated, this, [this] { btnModiGoodsClick(); });
    EnterMovesFocus(this);
}

TfrmEmployee::~TfrmEmployee() = default;

std::unique_ptr<TCodeNodeDialog> TfrmEmployee::createNodeDialog()
{
    return std::make_unique<TfrmDepSet>(this);
}

void TfrmEmployee::showEvent(QShowEvent* e)
{
    TCodeTreeWindow::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    MaximiseInFrame(this);
}

TfrmEmpSet* TfrmEmployee::employeeDialog()
{
    if (!m_dialog)
        m_dialog = new TfrmEmpSet(this);
    return m_dialog;
}

void TfrmEmployee::showDepartment(const QString& code)
{
    BusyCursor busy;
    showMembers([code] { return EmployeesOfDepartment(DM().AdoConn, code); });
}

void TfrmEmployee::nodeSelected(const QString& code, bool isRoot)
{
    if (isRoot)
        closeMembers();
    else
        showDepartment(code);
}

void TfrmEmployee::btnAddGoodsClick()
{
    Tag = 1;
    employeeDialog()->openAdd(selectedCode(), selectedName());
}

void TfrmEmployee::btnModiGoodsClick()
{
    if (grid()->isEmpty())
        return;
    Tag = 2;
    employeeDialog()->openModify(grid()->currentRecord());
}

void TfrmEmployee::btnFindClick()
{
    Tag = 3;
    employeeDialog()->openFind();
}

void TfrmEmployee::btnDelGoodsClick()
{
    if (grid()->isEmpty())
        return;
    const qint64 eid = grid()->currentRecord().value(QStringLiteral("EID")).toLongLong();
    try {
        // An operator is refused before the question is asked.
        const QString refusal = EmployeeDeleteRefusal(DM().AdoConn, eid);
        if (!refusal.isEmpty()) {
            ShowInfo(refusal, this);
            return;
        }
        if (!Confirm(QStringLiteral("确定要删除吗？"), this))
            return;
        DeleteEmployee(DM().AdoConn, eid);
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);
        return;
    } catch (const SqlError& e) {
        ShowError(e.text(), this);
        return;
    }
    reopenMembers(QString(), QVariant());
}

report::ListPrint TfrmEmployee::employeeListPrint() const
{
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
    lp.reportTitle = QStringLiteral("员工资料报表");
    return lp;
}

void TfrmEmployee::btnPrintClick()
{
    if (grid()->isEmpty())
        return;
    ShowRecordListPrint(this, employeeListPrint());
}

}  // namespace qf
