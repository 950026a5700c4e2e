/*
 * Builds the warehouse list window and its edit dialog on the shared code-list classes: both work
 * on warehouseList(), the window with a caption and three columns, and each dialog the window asks
 * for through createDialog is a TfrmStockEdit carrying the caption it was given.
 */
#include "masterdata/ui/frmstockset.h"

#include "masterdata/stock.h"
#include "masterdata/ui/screenframe.h"

namespace qf {

namespace {
CodeListWindowTexts stockSetTexts()
{
    CodeListWindowTexts t;
    t.caption = QStringLiteral("仓库设置");
    t.columns = {{QStringLiteral("仓库编号"), QStringLiteral("StockNo"), 58},
                 {QStringLiteral("仓库名称"), QStringLiteral("StockName"), 120},
                 {QStringLiteral("备注"), QStringLiteral("Remark"), 127}};
    return t;
}
}  // namespace

TfrmStockEdit::TfrmStockEdit(const QString& caption, QWidget* parent)
    : TCodeListDialog(warehouseList(), caption, parent)
{
}

TfrmStockSet::TfrmStockSet(QWidget* parent) : TCodeListWindow(warehouseList(), stockSetTexts(), parent)
{
    setObjectName(QStringLiteral("frmStockSet"));
    setMinimumSize(420, 300);
}

std::unique_ptr<TCodeListDialog> TfrmStockSet::createDialog(const QString& caption)
{
    return std::make_unique<TfrmStockEdit>(caption, this);
}

void TfrmStockSet::showEvent(QShowEvent* e)
{
    TCodeListWindow::showEvent(e);
    // The frame sizing runs after the base class has handled the show.
    FixedSizeInFrame(this);
}

}  // namespace qf
