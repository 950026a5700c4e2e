/*
 * Lays out one employee's month of piece-rate lines as a landscape list print and renders it. The
 * row set takes its field names from the columns, so each row's values must be added in column
 * order. Amounts with no value print as empty cells.
 */
#include "finance/pieceworkprint.h"

#include "finance/sheetlock.h"

namespace qf {

namespace {
// No value prints as an empty cell rather than 0.
QString numberText(const std::optional<double>& v) { return v ? WageNumberText(*v) : QString(); }
}  // namespace

report::ListPrint PieceworkPrint(const WageSheet& sheet, const QString& company)
{
    using report::ListColumn;
    report::ListPrint lp;
    lp.reportTitle = QStringLiteral("计件工资流水帐");
    lp.company = company;
    lp.title = QStringLiteral("计件工资流水帐");
    lp.subtitle = QStringLiteral("姓名：%1    月份：%2年%3月").arg(sheet.EName).arg(sheet.month.year()).arg(sheet.month.month());
    lp.landscape = true;
    lp.pageColumns = 2;
    lp.marginsMm = QMarginsF(5, 8, 5, 8);
    lp.titlePt = 15;
    lp.fontPt = 7;
    lp.sumLabel = QStringLiteral("总计");
    const Qt::Alignment c = report::kCenter;
    lp.columns = {{QStringLiteral("日期"), QStringLiteral("GZDay"), 49, {}, c},
                  {QStringLiteral("派工单号"), QStringLiteral("PGNo"), 77, {}, c},
                  {QStringLiteral("工序号"), QStringLiteral("GXNo"), 68, {}, c},
                  {QStringLiteral("工序名称"), QStringLiteral("GXName"), 118, {}, c},
                  {QStringLiteral("单价"), QStringLiteral("Price"), 48, {}, c},
                  {QStringLiteral("数量"), QStringLiteral("GXCount"), 49, {}, c},
                  {QStringLiteral("倍数"), QStringLiteral("BeiShu"), 52, {}, c},
                  {QStringLiteral("废品数量"), QStringLiteral("FPCount"), 73, {}, c},
                  {QStringLiteral("成本价"), QStringLiteral("CenBen"), 73, {}, c},
                  {QStringLiteral("应扣金额"), QStringLiteral("YKMoney"), 74, {}, c},
                  {QStringLiteral("合计"), QStringLiteral("HJMoney"), 83, {}, c, true}};
    QStringList fields;
    for (const ListColumn& col : lp.columns)
        fields << col.field;
    lp.rows = report::RowSet(fields);
    for (const WageLine& l : sheet.lines) {
        // 应扣金额 is not kept on the line, so it is computed here from scrap count and cost, while 合计
        // prints HJMoney as loaded or last computed by save.
        lp.rows.addRow({l.GZDay, l.PGNo, l.GXNo, l.GXName, numberText(l.Price), numberText(l.GXCount),
                        numberText(l.BeiShu), numberText(l.FPCount), numberText(l.CenBen),
                        numberText(WageDeduction(l)), numberText(l.HJMoney)});
    }
    return lp;
}

report::Document RenderPiecework(const WageSheet& sheet, const QString& company)
{
    return report::RenderListPrint(PieceworkPrint(sheet, company));
}

}  // namespace qf
