/*
 * Builds the employee picker on TPickerDialog from a fixed caption, key field and six columns,
 * with a search callback that asks SelectableEmployees for the typed text; after an accepted pick
 * it copies the employee into the target grid when one is set.
 */
#include "masterdata/ui/frmselectemp.h"

#include "app/datamodule.h"
#include "common/ui/stringgrid.h"
#include "masterdata/employees.h"

namespace qf {

namespace {
PickerTexts employeePickerTexts()
{
    PickerTexts t;
    t.caption = QStringLiteral("选择员工");
    t.keyField = QStringLiteral("EID");
    t.textObjectName = QStringLiteral("ledEmployee");
    t.textLabel = QStringLiteral("职员编号或姓名：");
    t.columns = {{QStringLiteral("职员编号"), QStringLiteral("ENo"), 72},
                 {QStringLiteral("姓名"), QStringLiteral("EName"), 71},
                 {QStringLiteral("性别"), QStringLiteral("Sex"), 47},
                 {QStringLiteral("出生日期"), QStringLiteral("Birthday"), 83},
                 {QStringLiteral("电话"), QStringLiteral("Phone"), 129},
                 {QStringLiteral("地址"), QStringLiteral("Address"), 153}};
    return t;
}
}  // namespace

TfrmSelectEmp::TfrmSelectEmp(QWidget* parent)
    : TPickerDialog(employeePickerTexts(), [](const QString&, const QString& text) { return SelectableEmployees(DM().AdoConn, text); },
                    parent)
{
    setObjectName(QStringLiteral("frmSelectEmp"));
    connect(this, &QDialog::accepted, this, [this] {
        // A grid destroyed since setTargetGrid leaves the QPointer null, and a current row below 1
        // is skipped, so nothing is written in either case.
        if (!m_target || m_target->Row() < 1)
            return;
        const int row = m_target->Row();
        m_target->setCell(1, row, selectedRecord().value(QStringLiteral("ENo")).toString());
        m_target->setCell(2, row, selectedRecord().value(QStringLiteral("EName")).toString());
        m_target->MoveTo(3, row);
    });
}

}  // namespace qf
