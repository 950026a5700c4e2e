/*
 * Configures the shared picker dialog as a stock picker. It follows the goods picker's pattern:
 * its own captions and columns, the same goods category source, and a data source built by
 * GoodsPickerSource around the GoodsInStock query. setMaterialsOnly replaces that source to narrow
 * the list to material goods or widen it again. No rights check runs here, and no purchase price
 * column is defined.
 */
#include "masterdata/ui/frmgoodsstockqry.h"

#include "masterdata/stock.h"
#include "masterdata/ui/frmgoodsqry.h"

namespace qf {

namespace {
PickerTexts stockPickerTexts()
{
    PickerTexts t;
    t.caption = QStringLiteral("产品库存查询");
    t.categoryObjectName = QStringLiteral("cboGType");
    t.categoryLabel = QStringLiteral("货物类别：");
    t.categorySource = goodsCategorySource();
    t.textObjectName = QStringLiteral("ledGoods");
    t.textLabel = QStringLiteral("产品编号或名称：");
    t.askAll = QStringLiteral("您要查询所有货物记录吗？");
    t.notFound = QStringLiteral("没有找到记录！");
    t.gridHint = QStringLiteral("双击表格选择当前货物");
    t.keyField = QStringLiteral("GID");
    // The warehouse column comes first; price is shown through UnitPriceCell in the same way as in
    // the goods picker.
    t.columns = {{QStringLiteral("仓库"), QStringLiteral("StockName"), 60, false},
                 {QStringLiteral("货物编号"), QStringLiteral("GNo"), 80},
                 {QStringLiteral("名称"), QStringLiteral("GName"), 122},
                 {QStringLiteral("规格"), QStringLiteral("GSpec"), 139},
                 {QStringLiteral("类别"), QStringLiteral("TypeName"), 113},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 54},
                 {QStringLiteral("颜色"), QStringLiteral("GColor"), 40, false},
                 {QStringLiteral("销货价"), QStringLiteral("Price"), 60, false, UnitPriceCell},
                 {QStringLiteral("当前库存量"), QStringLiteral("Stock"), 77}};
    return t;
}
}  // namespace

TfrmGoodsStockQry::TfrmGoodsStockQry(QWidget* parent) : TPickerDialog(stockPickerTexts(), {}, parent)
{
    // The picker lists all goods by default; the caller narrows it with setMaterialsOnly(true).
    setMaterialsOnly(false);
}

void TfrmGoodsStockQry::setMaterialsOnly(bool on)
{
    setSource(GoodsPickerSource(GoodsInStock, on));
}

}  // namespace qf
