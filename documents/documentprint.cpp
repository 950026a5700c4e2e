// The eight prints of the stock documents, each described once as a layout.
#include "documents/documentprint.h"

#include "app/db.h"
#include "common/format.h"
#include "common/refusal.h"
#include "documents/printparts.h"
#include "report/digitboxes.h"

namespace qf {

using printparts::Column;
using report::Band;
using report::BandKind;
using report::Element;
using report::kCenter;
using report::kRight;
using report::PageSetup;
using report::RenderOptions;
using report::Report;
using report::RowSet;
using report::Style;
using namespace printparts;

namespace {

constexpr double kWidth = 190;  // printable width of the 210 mm forms

const Style kText{.pt = 10};
const Style kTitle{.pt = 18, .bold = true, .align = kCenter};
const Style kSubTitle{.pt = 14, .bold = true, .align = kCenter};

Report page(const QString& title, double heightMm)
{
    // All prints are 210 mm wide; the height is 140 mm for the trade and requisition forms and 280
    // mm for both stocktakes.
    Report r;
    r.title = title;
    r.page = PageSetup::custom(210, heightMm);
    return r;
}

// A named text: `qrlDate`, `qrlOrderNo` ...
Element& put(Band& b, const QString& name, const QString& text, const QRectF& mm, const Style& s = kText)
{
    // Returns the element so callers can chain framed() or wrapping() onto it.
    return b.label(text, mm, s).named(name);
}

// A caption printed as it is, followed by a named value.
void captioned(Band& b, const QString& caption, double captionWidth, const QString& name, const QString& value,
               const QRectF& mm)
{
    // Splits mm between caption and value. For example, {0, 13, 80, 6} with captionWidth 16 puts
    // the caption at x 0, width 16, and the value at x 16, width 64.
    b.label(caption, {mm.x(), mm.y(), captionWidth, mm.height()}, kText);
    put(b, name, value, mm.adjusted(captionWidth, 0, 0, 0));
}

bool hidesCost(const DocumentKind& kind, const PrintContext& ctx)
{
    // Cost is hidden only for kinds that request it, and only when the context lacks the view-cost
    // right.
    return kind.hidesCostWithoutRight && !ctx.viewCost;
}

QString companyOfConfig(const PrintContext& ctx)
{
    // A configured name that is empty or only spaces falls back to the stored company name.
    const QString configured = ctx.configCompany.trimmed();
    return configured.isEmpty() ? ctx.company.CompName : configured;
}

DocumentPrint withRows(Report r, const Document& doc, bool hideCost)
{
    DocumentPrint p;
    p.layout = std::move(r);
    // Gets the same hide flag the caller used for the summary total, so rows and total follow one
    // cost decision.
    p.rows = LineRows(doc, hideCost);
    return p;
}

// ---- 进仓单
DocumentPrint goodsReceipt(const DocumentKind& kind, const Document& doc, const PrintContext& ctx)
{
    // Drives both the summary total and the rows passed through withRows.
    const bool hide = hidesCost(kind, ctx);
    Report r = page(QStringLiteral("进仓单"), 140);
    Band& head = r.add(BandKind::PageHeader, 21);
    put(head, QStringLiteral("qrlTitle"), ctx.company.JianName + QStringLiteral("进仓单"), {0, 0, kWidth, 10}, kTitle);
    addStamp(head, {150, 0, 40, 11}, StampText(doc.status, true));
    captioned(head, QStringLiteral("供应商："), 16, QStringLiteral("qrlCompany"), doc.company, {0, 13, 80, 6});
    captioned(head, QStringLiteral("仓库："), 12, QStringLiteral("qrlStock"), QString(), {82, 13, 26, 6});
    put(head, QStringLiteral("qrlDate"), QStringLiteral("日期：") + longDate(doc.orderDate), {108, 13, 38, 6});
    put(head, QStringLiteral("qrlOrderNo"), QStringLiteral("单号：No.") + doc.orderNo, {146, 13, 44, 6});
    // The widths add up to kWidth (190 mm); every table in this file keeps that sum.
    addTable(r, {{QStringLiteral("编  号"), QStringLiteral("GNo"), 26},
                 {QStringLiteral("品名规格"), QStringLiteral("GName"), 66},
                 {QStringLiteral("颜色"), QStringLiteral("GColor"), 16},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 14},
                 {QStringLiteral("数  量"), QStringLiteral("GCount"), 20, kRight},
                 {QStringLiteral("单  价"), QStringLiteral("GPrice"), 22, kRight},
                 {QStringLiteral("金  额"), QStringLiteral("GMoney"), 26, kRight}});
    Band& sum = r.add(BandKind::Summary, 16);
    captioned(sum, QStringLiteral("金额合计"), 20, QStringLiteral("qrlAllMoney"), money(doc.allMoney, !hide), {0, 1, 70, 6});
    captioned(sum, QStringLiteral("制表人："), 16, QStringLiteral("qrlUser"), doc.maker, {120, 1, 70, 6});
    sum.label(QStringLiteral("收货单位及经手人："), {0, 9, 95, 6}, kText);
    sum.label(QStringLiteral("送货单位及经手人："), {95, 9, 95, 6}, kText);
    addPageFooter(r);
    return withRows(std::move(r), doc, hide);
}

// ---- 销售单
DocumentPrint salesOrder(const Document& doc, const PrintContext& ctx)
{
    Report r = page(QStringLiteral("销售单"), 140);
    Band& head = r.add(BandKind::PageHeader, 34);
    head.image(ctx.company.Logo, {0, 0, 32, 20}).named(QStringLiteral("qrImg"));
    put(head, QStringLiteral("qrlTop"), ctx.company.CompName, {34, 0, 122, 9}, {.pt = 16, .bold = true, .align = kCenter});
    const Style small{.pt = 8, .align = kCenter};
    put(head, QStringLiteral("qrlTell"), ctx.company.Tell, {34, 9, 122, 4.5}, small);
    put(head, QStringLiteral("qrlEmail"), ctx.company.Email, {34, 13.5, 122, 4.5}, small);
    put(head, QStringLiteral("qrlAddress"), ctx.company.Address, {34, 18, 122, 4.5}, small);
    head.label(QStringLiteral("销售单"), {34, 22.5, 122, 6}, {.pt = 12, .bold = true, .align = kCenter});
    addStamp(head, {156, 0, 34, 11}, StampText(doc.status, false));
    captioned(head, QStringLiteral("客户："), 12, QStringLiteral("qrlCompany"), doc.company, {0, 28, 92, 6});
    put(head, QStringLiteral("qrlDate"), QStringLiteral("日期: ") + longDate(doc.orderDate), {94, 28, 46, 6});
    put(head, QStringLiteral("qrlOrderNo"), QStringLiteral("单号: No.") + doc.orderNo, {140, 28, 50, 6});
    Band& line = addTable(r, {{QStringLiteral("产品编号"), QStringLiteral("GNo"), 24},
                              {QStringLiteral("品名规格"), QStringLiteral("GName"), 58},
                              {QStringLiteral("颜色"), QStringLiteral("GColor"), 14},
                              {QStringLiteral("单位"), QStringLiteral("GUnit"), 12},
                              {QStringLiteral("数 量"), QStringLiteral("GCount"), 18, kRight},
                              {QStringLiteral("单 价"), QStringLiteral("GPrice"), 20, kRight},
                              {QStringLiteral("金  额"), QStringLiteral("GMoney"), 22, kRight},
                              {QStringLiteral("备  注"), QStringLiteral("Remark"), 22}});
    // Table cells hold their field name in text, so matching "GName" finds the name cell. At print
    // time its font drops to 9 pt when CodePageLength exceeds 30, and is 11 pt otherwise.
    for (Element& e : line.elements)
        if (e.text == QStringLiteral("GName"))
            e.onPrint = [](QString& text, Style& s) { s.pt = CodePageLength(text) > 30 ? 9 : 11; };

    Band& sum = r.add(BandKind::Summary, 31);
    captioned(sum, QStringLiteral("合   计"), 18, QStringLiteral("qrlAllMoney"), FormatMoney(doc.allMoney), {0, 2, 70, 7});
    // One place label per digit box, in the same left-to-right order as the nine digits NineBoxes
    // returns.
    const QStringList places{QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("万"),
                             QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
                             QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("qrlBox%1").arg(i);
    // Nine 8 mm boxes starting at x 110 end at 182 mm, inside kWidth. The place row is 5 mm high
    // at y 0, and the digit row is 7 mm high at y 5, named qrlBox1 to qrlBox9.
    sum.boxRow({110, 0}, 8, 5, places, {.pt = 8, .align = kCenter});
    sum.boxRow({110, 5}, 8, 7, NineBoxes(doc.allMoney), {.pt = 11, .align = kCenter}, names);
    captioned(sum, QStringLiteral("制表人："), 16, QStringLiteral("qrlUser2"), ctx.operatorName, {0, 14, 46, 6});
    sum.label(QStringLiteral("发货人："), {48, 14, 46, 6}, kText);
    sum.label(QStringLiteral("收货人："), {96, 14, 46, 6}, kText);
    sum.label(QStringLiteral("未付款签单："), {144, 14, 46, 6}, kText);
    sum.label(QStringLiteral("白色为存根单、红色为客户单、黄色为回单。"), {0, 20.5, kWidth, 5}, {.pt = 9});
    sum.label(QStringLiteral("晴枫进销存  单据打印"), {0, 25.5, kWidth, 5}, {.pt = 8, .align = kRight});
    addPageFooter(r);
    // Sales prints never hide cost.
    DocumentPrint p = withRows(std::move(r), doc, false);
    // Totals at or above kNineBoxLimit overflow the nine boxes. Instead of refusing, the print
    // carries a question for the caller to ask before printing.
    if (roundMoney(doc.allMoney) >= kNineBoxLimit)
        p.question = QStringLiteral("本单金额超过1000万，大写金额显示不完整，确定要打印吗？");
    return p;
}

// ---- 客户退货单, 供应商退货单
DocumentPrint returnOrder(const DocumentKind& kind, const Document& doc, const PrintContext& ctx, const QString& noun)
{
    const bool hide = hidesCost(kind, ctx);
    // The capitals are computed first, so a failed conversion refuses before any layout is built;
    // they are still printed blank when cost is hidden.
    const QString capitals = MoneyToChinese(doc.allMoney);
    if (capitals.isEmpty())
        throw Refusal(QStringLiteral("金额有错！"));
    Report r = page(noun, 140);
    Band& head = r.add(BandKind::PageHeader, 21);
    put(head, QStringLiteral("qrlTop"), ctx.company.JianName + noun, {0, 0, kWidth, 10}, kTitle);
    addStamp(head, {150, 0, 40, 11}, StampText(doc.status, false));
    captioned(head, QStringLiteral("退货单位:"), 18, QStringLiteral("qrlCompany"), doc.company, {0, 13, 92, 6});
    put(head, QStringLiteral("qrlDate"), QStringLiteral(" 日期：") + longDate(doc.orderDate), {94, 13, 46, 6});
    put(head, QStringLiteral("qrlOrderNo"), QStringLiteral("单号：No.") + doc.orderNo, {140, 13, 50, 6});
    addTable(r, {{QStringLiteral("编号"), QStringLiteral("GNo"), 24},
                 {QStringLiteral("品名规格"), QStringLiteral("GName"), 58},
                 {QStringLiteral("颜色"), QStringLiteral("GColor"), 14},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 12},
                 {QStringLiteral("数量"), QStringLiteral("GCount"), 18, kRight},
                 {QStringLiteral("单价"), QStringLiteral("GPrice"), 20, kRight},
                 {QStringLiteral("金额"), QStringLiteral("GMoney"), 22, kRight},
                 {QStringLiteral("备注"), QStringLiteral("Remark"), 22}});
    Band& sum = r.add(BandKind::Summary, 16);
    captioned(sum, QStringLiteral("合计：￥"), 16, QStringLiteral("qrlAllMoney"), money(doc.allMoney, !hide), {0, 1, 50, 6});
    captioned(sum, QStringLiteral("合计大写："), 20, QStringLiteral("qrlAllMoney2"), hide ? QString() : capitals,
              {52, 1, 88, 6});
    captioned(sum, QStringLiteral("制表人："), 16, QStringLiteral("qrlUser"), ctx.operatorName, {140, 1, 50, 6});
    sum.label(QStringLiteral("收货单位及经手人："), {0, 9, 95, 6}, kText);
    sum.label(QStringLiteral("送货单位及经手人："), {95, 9, 95, 6}, kText);
    addPageFooter(r, QStringLiteral("一联记账联,二联为客户联,三联为回单"));
    return withRows(std::move(r), doc, hide);
}

// ---- 领料单
DocumentPrint requisition(const Document& doc, const PrintContext& ctx)
{
    Report r = page(QStringLiteral("领料单"), 140);
    Band& head = r.add(BandKind::PageHeader, 27);
    // Uses companyOfConfig rather than the JianName prefix the trade prints use.
    put(head, QStringLiteral("qrlTop"), companyOfConfig(ctx), {0, 0, kWidth, 9}, {.pt = 16, .bold = true, .align = kCenter});
    put(head, QStringLiteral("qrlTitle"), QStringLiteral("领料单"), {0, 9, kWidth, 8}, kSubTitle);
    addStamp(head, {150, 0, 40, 11}, StampText(doc.status, true));
    captioned(head, QStringLiteral("NO."), 8, QStringLiteral("qrlOrderNo"), doc.orderNo, {0, 19, 44, 6});
    captioned(head, QStringLiteral("日期："), 12, QStringLiteral("qrlDate"), shortDate(doc.orderDate), {46, 19, 44, 6});
    captioned(head, QStringLiteral("领料人:"), 14, QStringLiteral("qrlLingLiao"), doc.requisitioner, {92, 19, 54, 6});
    captioned(head, QStringLiteral("仓库："), 12, QStringLiteral("qrlStock"), QString(), {148, 19, 42, 6});
    addTable(r, {{QStringLiteral("编  号"), QStringLiteral("GNo"), 30},
                 {QStringLiteral("名       称"), QStringLiteral("GName"), 70},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 20},
                 {QStringLiteral("规   格"), QStringLiteral("GSpec"), 40},
                 {QStringLiteral("数  量"), QStringLiteral("GCount"), 30, kRight}});
    Band& sum = r.add(BandKind::Summary, 9);
    sum.label(QStringLiteral("主管："), {0, 2, 60, 6}, kText);
    // The maker comes from the document here and on the goods receipt; the other prints use the
    // context's operator name.
    captioned(sum, QStringLiteral("制表人："), 16, QStringLiteral("qrlUser"), doc.maker, {120, 2, 70, 6});
    addPageFooter(r);
    return withRows(std::move(r), doc, false);
}

// ---- 盘点表
DocumentPrint goodsStocktake(const DocumentKind& kind, const Document& doc, const PrintContext& ctx)
{
    const bool hide = hidesCost(kind, ctx);
    Report r = page(QStringLiteral("盘点表"), 280);
    Band& head = r.add(BandKind::PageHeader, 21);
    put(head, QStringLiteral("qrlTop"), ctx.company.JianName + QStringLiteral("仓库盘点单"), {0, 0, kWidth, 10}, kTitle);
    addStamp(head, {150, 0, 40, 11}, StampText(doc.status, true));
    put(head, QStringLiteral("qrlDate"), QStringLiteral(" 日期：") + longDate(doc.orderDate), {0, 13, 70, 6});
    put(head, QStringLiteral("qrlOrderNo"), QStringLiteral("单号：No.") + doc.orderNo, {130, 13, 60, 6});
    addTable(r, {{QStringLiteral("产品编号"), QStringLiteral("GNo"), 20},
                 {QStringLiteral("品名规格"), QStringLiteral("GName"), 40},
                 {QStringLiteral("颜色"), QStringLiteral("GColor"), 12},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 10},
                 {QStringLiteral("单价"), QStringLiteral("GPrice"), 16, kRight},
                 {QStringLiteral("库存量"), QStringLiteral("OldStock"), 16, kRight},
                 {QStringLiteral("盘点数量"), QStringLiteral("NewStock"), 18, kRight},
                 {QStringLiteral("盘盈/盘亏"), QStringLiteral("InvCount"), 18, kRight},
                 {QStringLiteral("盘点金额"), QStringLiteral("InvMoney"), 20, kRight},
                 {QStringLiteral("备注"), QStringLiteral("Remark"), 20}},
             9);
    Band& sum = r.add(BandKind::Summary, 17);
    // The framed row lines up with the table. The first label spans the first seven columns
    // (20+40+12+10+16+16+18 = 132 mm). The count total sits under InvCount (132 to 150), the value
    // total under InvMoney (150 to 170), and an empty frame under Remark.
    sum.label(QStringLiteral("合计"), {0, 0, 132, 7}, {.pt = 10, .bold = true, .align = kCenter}).framed();
    put(sum, QStringLiteral("qrlAllMoney1"), FormatNumber(2, 0, DifferenceTotal(doc)), {132, 0, 18, 7},
        {.pt = 9, .align = kRight})
        .framed();
    // Only the value total follows the cost rule; the count total always prints.
    put(sum, QStringLiteral("qrlAllMoney2"), hide ? QString() : FormatNumber(2, 2, DifferenceValueTotal(doc)),
        {150, 0, 20, 7}, {.pt = 9, .align = kRight})
        .framed();
    sum.label(QString(), {170, 0, 20, 7}).framed();
    sum.label(QStringLiteral("主管："), {0, 10, 60, 6}, kText);
    captioned(sum, QStringLiteral("制表人："), 16, QStringLiteral("qrlUser"), ctx.operatorName, {120, 10, 70, 6});
    addPageFooter(r);
    DocumentPrint p = withRows(std::move(r), doc, hide);
    // Keeps RenderPrint from re-rendering the stocktake with a page-count footer.
    p.pageTotal = false;
    return p;
}

// ---- 材料仓盘点单
DocumentPrint materialStocktake(const Document& doc, const PrintContext& ctx)
{
    Report r = page(QStringLiteral("材料仓盘点单"), 280);
    Band& head = r.add(BandKind::PageHeader, 27);
    put(head, QStringLiteral("qrlTop"), companyOfConfig(ctx), {0, 0, kWidth, 9}, {.pt = 16, .bold = true, .align = kCenter});
    head.label(QStringLiteral("材料仓盘点单"), {0, 9, kWidth, 8}, kSubTitle);
    addStamp(head, {150, 0, 40, 11}, StampText(doc.status, true));
    captioned(head, QStringLiteral("单据编号:"), 18, QStringLiteral("qrlOrderNo"), doc.orderNo, {0, 19, 70, 6});
    captioned(head, QStringLiteral("日期:"), 10, QStringLiteral("qrlDate"), shortDate(doc.orderDate), {130, 19, 60, 6});
    addTable(r, {{QStringLiteral("编号"), QStringLiteral("GNo"), 22},
                 {QStringLiteral("名称"), QStringLiteral("GName"), 50},
                 {QStringLiteral("单位"), QStringLiteral("GUnit"), 14},
                 {QStringLiteral("规格"), QStringLiteral("GSpec"), 30},
                 {QStringLiteral("库存量"), QStringLiteral("OldStock"), 22, kRight},
                 {QStringLiteral("盘点数量"), QStringLiteral("NewStock"), 22, kRight},
                 {QStringLiteral("备   注"), QStringLiteral("Remark"), 30}});
    Band& sum = r.add(BandKind::Summary, 16);
    put(sum, QStringLiteral("qrlTopRemark"), doc.remark, {0, 1, kWidth, 6}).wrapping();
    captioned(sum, QStringLiteral("制表人："), 16, QStringLiteral("qrlUser2"), ctx.operatorName, {0, 9, 46, 6});
    sum.label(QStringLiteral("发货人："), {48, 9, 46, 6}, kText);
    sum.label(QStringLiteral("收货人："), {96, 9, 46, 6}, kText);
    sum.label(QStringLiteral("主管："), {144, 9, 46, 6}, kText);
    addPageFooter(r);
    // Relies on addPageFooter having added an element named qrlPage, since the pointer is used
    // without a check; it becomes a centred expression printing the page number.
    Element* pageNo = r.element(QStringLiteral("qrlPage"));
    pageNo->kind = Element::Kind::Expr;
    pageNo->text = QStringLiteral("'第 '+PAGENUMBER+'  页'");
    pageNo->style.align = kCenter;
    pageNo->rect = {0, 1, kWidth, 5};
    DocumentPrint p = withRows(std::move(r), doc, false);
    // Turned off so RenderPrint does not replace the page-number expression set above.
    p.pageTotal = false;
    return p;
}

bool namesByGoodsName(const DocumentKind& kind)
{
    // The two return kinds identify their first line by goods name; the others use the goods
    // number.
    return kind.code == Kind::BackOrder || kind.code == Kind::BackOrderC;
}

}  // namespace

bool CheckPrintable(const DocumentKind& kind, bool editing, const Document& doc)
{
    // Editing refuses outright. A document with no lines, or whose first line's key is blank,
    // refuses as empty. Otherwise the result reports whether the order number is filled, leaving
    // that case to the caller.
    if (editing)
        throw Refusal(QStringLiteral("  请先保存此单！     "));
    const DocumentLine* first = doc.lines.empty() ? nullptr : &doc.lines.front();
    const QString key = !first ? QString() : namesByGoodsName(kind) ? first->gname : first->gno;
    if (key.trimmed().isEmpty())
        throw Refusal(QStringLiteral("  请先新增或查询！  "));
    return !doc.orderNo.trimmed().isEmpty();
}

DocumentPrint BuildDocumentPrint(const DocumentKind& kind, const Document& doc, const PrintContext& ctx)
{
    // Dispatches on the kind's code; the receipt, both returns and the goods stocktake also
    // receive kind, for hidesCost.
    switch (kind.code) {
    case Kind::InOrderC: return goodsReceipt(kind, doc, ctx);
    case Kind::OutOrder: return salesOrder(doc, ctx);
    case Kind::BackOrder: return returnOrder(kind, doc, ctx, QStringLiteral("客户退货单"));
    case Kind::BackOrderC: return returnOrder(kind, doc, ctx, QStringLiteral("供应商退货单"));
    case Kind::OutOrderC: return requisition(doc, ctx);
    case Kind::InvOrder: return goodsStocktake(kind, doc, ctx);
    case Kind::InvOrderC: return materialStocktake(doc, ctx);
    default: break;
    }
    // Reached for any code that has no case above.
    throw Refusal(QStringLiteral("此单没有打印格式！"));
}

DocumentPrint BuildCustomerStatement(const std::vector<FoundDocument>& found, const QDate& from, const PrintContext& ctx)
{
    // Rows follow the order of found, and the group header is keyed on Company through groupField.
    Report r = page(ctx.company.JianName + QStringLiteral("对账单"), 140);
    Band& head = r.add(BandKind::PageHeader, 13);
    put(head, QStringLiteral("qrlTitle"), ctx.company.JianName + QStringLiteral("对账单"), {0, 0, kWidth, 10}, kTitle);
    const std::vector<Column> columns{{QStringLiteral("序号"), QStringLiteral("No"), 14, kRight},
                                      {QStringLiteral("日期"), QStringLiteral("OrderDate"), 30},
                                      {QStringLiteral("单号"), QStringLiteral("OrderNo"), 36},
                                      {QStringLiteral("金额"), QStringLiteral("AllMoney"), 30, kRight},
                                      {QStringLiteral("备注"), QStringLiteral("Remark"), 80}};
    Band& group = r.add(BandKind::GroupHeader, 15);
    group.groupField = QStringLiteral("Company");
    group.label(QStringLiteral("客户："), {0, 1, 12, 6}, kText);
    group.field(QStringLiteral("Company"), {12, 1, 178, 6}, kText).named(QStringLiteral("qrlCompany"));
    Band& line = r.add(BandKind::Detail, 6.5);
    addCells(group, 8, line, columns, 10);
    // Prints the amount cells with two decimals through the mask.
    for (Element& e : line.elements)
        if (e.text == QStringLiteral("AllMoney"))
            e.mask = QStringLiteral("0.00");

    RowSet rows({QStringLiteral("No"), QStringLiteral("Company"), QStringLiteral("OrderDate"), QStringLiteral("OrderNo"),
                 QStringLiteral("AllMoney"), QStringLiteral("Remark")});
    // Numbers rows from 1 in the order of found; the total is summed unrounded and rounded once
    // for the summary.
    double total = 0;
    int no = 0;
    for (const FoundDocument& d : found) {
        rows.addRow({++no, d.company, d.orderDate, QStringLiteral("No.") + d.orderNo, d.allMoney, d.remark});
        total += d.allMoney;
    }
    Band& sum = r.add(BandKind::Summary, 9);
    // The year and month come from from, and the count is the number of found documents.
    put(sum, QStringLiteral("qrlAllDanS"),
        QStringLiteral("%1年%2月%3单合计：").arg(from.year()).arg(from.month()).arg(found.size()), {0, 1, 80, 6},
        {.pt = 10, .bold = true, .align = kRight});
    put(sum, QStringLiteral("qrlAllMoney"), FormatMoney(roundMoney(total)), {80, 1, 30, 6},
        {.pt = 10, .bold = true, .align = kRight});
    sum.expr(QStringLiteral("'打印日期：'+DATE"), {120, 1, 70, 6}, {.pt = 10, .align = kRight})
        .named(QStringLiteral("qrlPrintDate"));
    addPageFooter(r);
    DocumentPrint p;
    p.layout = std::move(r);
    p.rows = std::move(rows);
    return p;
}

report::Document RenderPrint(const DocumentPrint& p, const RenderOptions& options)
{
    // Copies the rows so the const print stays untouched; the same copy is passed to both renders.
    RowSet rows = p.rows;
    report::Document doc = Render(p.layout, &rows, options);
    // Single-page results and prints with pageTotal off keep the first render. Otherwise a copy of
    // the layout is rendered again with qrlPage showing the number over the count, such as 2/3.
    // Without a qrlPage element, the second render uses the layout unchanged.
    if (!p.pageTotal || doc.pageCount() < 2)
        return doc;
    Report withTotal = p.layout;
    if (Element* e = withTotal.element(QStringLiteral("qrlPage"))) {
        e->kind = Element::Kind::Expr;
        e->text = QStringLiteral("PAGENUMBER+'/'+PAGECOUNT");
    }
    return Render(withTotal, &rows, options);
}

QStringList NineBoxes(double amount)
{
    QStringList boxes;
    // Splits amount into nine digit boxes via VoucherDigitBoxes; salesOrder checks kNineBoxLimit
    // because larger totals do not fit.
    report::VoucherDigitBoxes(amount, 9, &boxes);
    return boxes;
}

}  // namespace qf
