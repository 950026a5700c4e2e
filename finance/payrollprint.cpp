/*
 * Builds the two prints of a month's pay sheet as report layouts and renders each against a row
 * set made from the sheet's rows. kAmounts fixes the order of the amount columns, and fieldNames,
 * rowsOf and both layouts follow it, so the data and the printed boxes line up by position while
 * cells find their values by field name. The slips repeat one detail band per row. The landscape
 * sheet adds a summary band whose totals are computed here from the sheet's rows before rendering.
 */
#include "finance/payrollprint.h"

#include "common/format.h"
#include "finance/sheetlock.h"
#include "report/datasource.h"

#include <cmath>

namespace qf {

namespace {

using report::BandKind;
using report::kCenter;
using report::kLeft;
using report::kRight;

// The sheet's columns after 工号 and 姓名, as printed.
struct Amount {
    const char* field;
    const char* title;
    // Points at the optional member shown in the column; the net pay has none because LastMoney is
    // a plain double.
    std::optional<double> PayRow::*value;  // nullptr: the net pay
    bool money;
};
// The order is the column order of the data and of both prints: the four standard columns, the
// payable amounts from index 4, overtime and allowance, the three deductions, and the net pay
// last.
const Amount kAmounts[] = {
    {"JBGongZ", "基本工资", &PayRow::JBGongZ, true},   {"XYGongZ", "效益工资", &PayRow::XYGongZ, true},
    {"QQGongZ", "全勤工资", &PayRow::QQGongZ, true},   {"EmpChuQDay", "出勤", &PayRow::EmpChuQDay, false},
    {"YFJBGongZ", "基本工资", &PayRow::YFJBGongZ, true}, {"YFXYGongZ", "效益工资", &PayRow::YFXYGongZ, true},
    {"YFQQGongZ", "全勤工资", &PayRow::YFQQGongZ, true}, {"JBFei", "加班费", &PayRow::JBFei, true},
    {"BuZ", "补助", &PayRow::BuZ, true},               {"PeiXFei", "培训费", &PayRow::PeiXFei, true},
    {"SheBFei", "社保费", &PayRow::SheBFei, true},      {"ChuBFei", "储备金", &PayRow::ChuBFei, true},
    {"LastMoney", "实发工资", nullptr, true},
};
constexpr int kAmountCount = int(std::size(kAmounts));
// Index of the first 应发 column in kAmounts.
constexpr int kPayableFirst = 4;

std::optional<double> amountOf(const PayRow& r, const Amount& a)
{
    // The net pay is always a value, so its cell is never empty, even for a row with no amounts at
    // all.
    return a.value ? r.*(a.value) : std::optional<double>(r.LastMoney);
}

// Money on a slip: two decimals; the sheet prints the figures as shown.
QString slipText(const PayRow& r, const Amount& a)
{
    const std::optional<double> v = amountOf(r, a);
    if (!v)
        return {};
    // Only money gets the two-decimal form; days attended keep the plain number text.
    return a.money ? FormatMoney(*v) : WageNumberText(*v);
}

QStringList fieldNames()
{
    // Sixteen names in all: ENo, EName, the thirteen amounts and Remark, the order rowsOf appends
    // each row's values in.
    QStringList f{QStringLiteral("ENo"), QStringLiteral("EName")};
    for (const Amount& a : kAmounts)
        f << QLatin1String(a.field);
    f << QStringLiteral("Remark");
    return f;
}

report::RowSet rowsOf(const PaySheet& sheet, bool slip)
{
    report::RowSet rows(fieldNames());
    for (const PayRow& r : sheet.rows) {
        QVariantList v{r.ENo, r.EName};
        for (const Amount& a : kAmounts) {
            const std::optional<double> x = amountOf(r, a);
            // Slips format money with two decimals, while the sheet uses the same number text for
            // every column and an empty cell where there is no value.
            v << (slip ? slipText(r, a) : (x ? WageNumberText(*x) : QString()));
        }
        v << r.Remark;
        rows.addRow(v);
    }
    return rows;
}

// A whole number, halves to the even neighbour, of the total of cents.
QString wholeTotal(qint64 cents)
{
    // Under the default rounding mode std::nearbyint rounds halves to even: 12350 cents gives 124,
    // and 12250 cents gives 122.
    return QString::number(std::nearbyint(double(cents) / 100.0), 'f', 0);
}

void pageNumber(report::Report& r)
{
    r.add(BandKind::PageFooter, 6)
        .expr(QStringLiteral("'第 '+PAGENUMBER+' 页'"), {0, 0, r.page.printableWidth(), 5}, {.pt = 9, .align = kRight});
}

}  // namespace

QString PayrollTitle(const QString& company, const QDate& month)
{
    return company + QString::number(month.month()) + QStringLiteral("月份工资表");
}

report::Report PaySlipReport(const PaySheet& sheet, const QString& company)
{
    report::Report r;
    r.title = QStringLiteral("工资条");
    r.page = report::PageSetup::a4();
    r.page.marginsMm = QMarginsF(6, 12, 6, 8);
    const double w = r.page.printableWidth();
    // Fourteen equal boxes across the page: the thirteen amounts and the remark, since 工号 and 姓名
    // are printed as labelled fields above them.
    const double cell = w / 14;
    // One detail band per row, so each employee gets a slip of the same height.
    report::Band& d = r.add(BandKind::Detail, 42);
    d.label(PayrollTitle(company, sheet.month), {0, 0, w, 6}, {.pt = 12, .align = kCenter}).named(QStringLiteral("qrlTitle"));
    d.label(QStringLiteral("姓名:"), {0, 7, 12, 5});
    d.field(QStringLiteral("EName"), {12, 7, 40, 5});
    d.label(QStringLiteral("工号:"), {60, 7, 12, 5});
    d.field(QStringLiteral("ENo"), {72, 7, 40, 5});
    d.label(QStringLiteral("满勤天数:") + WageNumberText(sheet.fullDays), {120, 7, 60, 5});
    const report::Style small{.pt = 8, .align = kCenter};
    // The two headings group the boxes at indices 4 to 6 (the payable amounts) and 9 to 11 (the
    // deductions).
    d.label(QStringLiteral("应发工资"), {cell * 4, 13, cell * 3, 5}, small).framed();
    d.label(QStringLiteral("应扣工资"), {cell * 9, 13, cell * 3, 5}, small).framed();
    QStringList titles, fields;
    for (const Amount& a : kAmounts) {
        titles << QString::fromUtf8(a.title);
        fields << QLatin1String(a.field);
    }
    titles << QStringLiteral("备  注");
    fields << QStringLiteral("Remark");
    d.boxRow({0, 18}, cell, 6, titles, small);
    for (int i = 0; i < fields.size(); ++i)
        d.field(fields[i], {cell * i, 24, cell, 6}, small).framed();
    d.label(QStringLiteral("签名:"), {w - 60, 31, 60, 5});
    // A thin rule near the bottom of each slip marks where to cut.
    d.hline(39, 0, w, 0.1);
    pageNumber(r);
    return r;
}

report::Document RenderPaySlips(const PaySheet& sheet, const QString& company)
{
    report::RowSet rows = rowsOf(sheet, true);
    return report::Render(PaySlipReport(sheet, company), &rows);
}

report::Report PayrollSheetReport(const PaySheet& sheet, const QString& company)
{
    report::Report r;
    r.title = QStringLiteral("工资总表");
    r.page = report::PageSetup::a4Landscape();
    r.page.marginsMm = QMarginsF(10, 8, 10, 8);
    const double w = r.page.printableWidth();
    // The screen's column widths, scaled to the page.
    const int px[16] = {67, 61, 68, 65, 66, 43, 65, 62, 64, 60, 45, 56, 56, 54, 65, 75};
    double x[17] = {0};
    // The sixteen widths add up to 972, so the scaled columns fill the printable width exactly.
    const double scale = w / 972.0;
    for (int i = 0; i < 16; ++i)
        x[i + 1] = x[i] + px[i] * scale;
    auto rect = [&](int from, int to, double y, double h) { return QRectF(x[from], y, x[to] - x[from], h); };

    report::Band& head = r.add(BandKind::ColumnHeader, 30);
    head.label(PayrollTitle(company, sheet.month), {0, 0, w, 8}, {.pt = 15, .align = kCenter}).named(QStringLiteral("qrlTitle"));
    head.label(QStringLiteral("发放日期:") +
                   (sheet.payDate.isValid() ? sheet.payDate.toString(QStringLiteral("yyyy'年'MM'月'dd'日'")) : QString()),
               {0, 10, 80, 5});
    head.label(QStringLiteral("满勤天数:") + WageNumberText(sheet.fullDays), {w - 60, 10, 60, 5});
    const report::Style small{.pt = 8, .align = kCenter};
    // Counting 工号 and 姓名 as columns 0 and 1, rect(6, 9) spans the three payable columns and
    // rect(11, 14) the three deductions.
    head.label(QStringLiteral("应发工资"), rect(6, 9, 17, 6), small).framed();
    head.label(QStringLiteral("应扣工资"), rect(11, 14, 17, 6), small).framed();
    const QStringList fields = fieldNames();
    QStringList titles{QStringLiteral("工号"), QStringLiteral("姓名")};
    for (const Amount& a : kAmounts)
        titles << QString::fromUtf8(a.title);
    titles << QStringLiteral("备注");
    for (int i = 0; i < 16; ++i)
        head.label(titles[i], rect(i, i + 1, 23, 7), small).framed();

    report::Band& line = r.add(BandKind::Detail, 6);
    for (int i = 0; i < 16; ++i)
        line.field(fields[i], rect(i, i + 1, 0, 6), small).framed();

    report::Band& sum = r.add(BandKind::Summary, 7);
    // The label covers columns 0 to 5, which get no total.
    sum.label(QStringLiteral("合计"), rect(0, 6, 0, 7), small).framed();
    // Totals run from the first payable amount to the net pay; amount i sits in sheet column i +
    // 2, so the nine labels are named qrlHJ1 to qrlHJ9 from left to right.
    for (int i = kPayableFirst; i < kAmountCount; ++i) {
        qint64 total = 0;
        for (const PayRow& row : sheet.rows) {
            qint64 c = 0;
            // Summed as whole cents in an integer so the total does not gather the error of adding
            // doubles; an amount for which ScaledRound reports failure is left out.
            if (const auto v = amountOf(row, kAmounts[i]); v && ScaledRound(*v, 2, &c))
                total += c;
        }
        sum.label(wholeTotal(total), rect(i + 2, i + 3, 0, 7), small).framed().named(QStringLiteral("qrlHJ%1").arg(i - kPayableFirst + 1));
    }
    // The remark column gets an empty framed box so the summary line stays closed.
    sum.label(QString(), rect(15, 16, 0, 7), small).framed();
    pageNumber(r);
    return r;
}

report::Document RenderPayrollSheet(const PaySheet& sheet, const QString& company)
{
    report::RowSet rows = rowsOf(sheet, false);
    return report::Render(PayrollSheetReport(sheet, company), &rows);
}

}  // namespace qf
