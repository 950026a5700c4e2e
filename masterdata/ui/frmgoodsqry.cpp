/*
 * Configures the shared picker dialog as a goods picker, with fixed texts, a category source, a
 * column set and a data source. GoodsPickerSource turns a query function into the picker's source
 * callback: it packs the chosen category code, the typed text and the materials flag into a
 * GoodsSearch. setMaterialsOnly replaces the source, so the same dialog can switch between all
 * goods and material goods only. showEvent decides on each opening, from the operator's rights,
 * whether the purchase price column is visible.
 */
#include "masterdata/ui/frmgoodsqry.h"

#include "app/datamodule.h"
#include "masterdata/goods.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

namespace qf {

namespace {
PickerTexts goodsPickerTexts()
{
    PickerTexts t;
    t.caption = QStringLiteral("产品查询");
    t.categoryObjectName = QStringLiteral("cboGType");
    t.categoryLabel = QStringLiteral("货物类别：");
    t.categorySource = goodsCategorySource();
    t.textObjectName = QStringLiteral("ledGoods");
    t.textLabel = QStringLiteral("货物编号或品名：");
    t.askAll = QStringLiteral("您要查询所有产品记录！");
    t.notFound = QStringLiteral("没有找到记录！");
    t.gridHint = QStringLiteral("双击表格选择当前货物");
    t.keyField = QStringLiteral("GID");
    // keyField names GID as the record key, and InPrice is the column that showEvent hides for
    // operators without the cost right.
    t.columns = {{QStringLiteral("货物类别"), QStringLiteral("TypeName"), 99},
                 {QStringLiteral("编号"), QStringLiteral("GNo"), 74},
                 {QStringLiteral("品名规格"), QStringLiteral("GName"), 223},
                 {QStringLiteral("条码"), QStringLiteral("BarCode"), 100},
                 {QStringLiteral("颜色"), QStringLiteral("GColor"), 38},
                 {QStringLiteral("规格型号"), QStringLiteral("GSpec"), 60, false},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 38},
                 {QStringLiteral("进价"), QStringLiteral("InPrice"), 60, false, UnitPriceCell},
                 {QStringLiteral("售价"), QStringLiteral("Price"), 59, true, UnitPriceCell},
                 {QStringLiteral("库存"), QStringLiteral("Stock"), 59},
                 {QStringLiteral("备注"), QStringLiteral("Remark"), 263}};
    return t;
}
}  // namespace

TPickerDialog::Source GoodsPickerSource(GoodsQuery query, bool materialsOnly)
{
    // The query and the flag are captured by value, so the callback outlives this call, and the
    // connection is fetched through DM() each time a search runs.
    return [query, materialsOnly](const QString& code, const QString& text) {
        GoodsSearch s;
        s.categoryCode = code;
        s.text = text;
        s.materialsOnly = materialsOnly;
        return query(DM().AdoConn, s);
    };
}

TfrmGoodsQry::TfrmGoodsQry(QWidget* parent) : TPickerDialog(goodsPickerTexts(), {}, parent)
{
    // The constructor starts with an empty source and then sets a real one, so a new picker lists
    // all goods until setMaterialsOnly(true) is called.
    setMaterialsOnly(false);
}

void TfrmGoodsQry::setMaterialsOnly(bool on)
{
    setSource(GoodsPickerSource(GoodsWithStock, on));
}

void TfrmGoodsQry::showEvent(QShowEvent* e)
{
    // The column visibility is checked again on every opening, before the base handler runs.
    grid()->setColumnVisible(QStringLiteral("InPrice"), HasRight(Right::ViewCost, true));
    TPickerDialog::showEvent(e);
}

}  // namespace qf
