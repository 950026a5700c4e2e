/*
 * Lays out the printed expense voucher and fills it from an ExpenseVoucher. voucherLayout builds a
 * fixed report with named header and summary labels. VoucherReport fills those labels by name, and
 * VoucherPrintRows supplies the detail rows. RenderVoucher joins the two and returns the rendered
 * document, so the label names in the layout and in VoucherReport must match.
 */
#include "finance/voucherprint.h"

#include "common/format.h"

namespace qf {

using namespace report;

namespace {

Report voucherLayout()
{
    Report r;
    r.title = QStringLiteral("支出单");
    r.page = PageSetup::custom(210, 140);
    r.page.marginsMm = {6, 10, 10, 4};
    const double w = r.page.printableWidth();  // 194
    // The three columns share the printable width; with the 194 noted above, the summary column
    // gets 194 − 40 − 34 = 120.
    const double c1 = 40, c3 = 34, c2 = w - c1 - c3;

    Band& head = r.add(BandKind::PageHeader, 36);
    head.label(QStringLiteral("支出单"), {0, 0, w, 10}, {.pt = 20, .align = kCenter}).named(QStringLiteral("qrlTitle"));
    // The status label shares the title's line at its right end and stays blank unless the voucher
    // is voided.
    head.label(QString(), {w - 36, 0, 36, 10}, {.pt = 20, .align = kRight}).named(QStringLiteral("qrlTag"));
    head.label(QString(), {w - 70, 11, 70, 7}, {.pt = 16, .align = kRight}).named(QStringLiteral("qrlOrderNo"));
    head.label(QStringLiteral("收款单位名称或姓名:"), {0, 19, 36, 7});
    head.label(QString(), {36, 19, 70, 7}).named(QStringLiteral("qrlCompany"));
    head.label(QStringLiteral("经手人:"), {108, 19, 16, 7});
    head.label(QString(), {124, 19, 26, 7}).named(QStringLiteral("qrlHandleMan"));
    head.label(QStringLiteral("日期："), {150, 19, 12, 7});
    head.label(QString(), {162, 19, w - 162, 7}).named(QStringLiteral("qrlDate"));
    head.label(QStringLiteral("备注:"), {0, 26, 12, 5});
    head.label(QString(), {12, 26, w - 12, 5}).named(QStringLiteral("qrlRemark"));
    // The heading boxes use the same x offsets and widths as the detail fields below, so the ruled
    // columns line up.
    head.boxRow({0, 31}, c1, 5, {QStringLiteral("支出科目")});
    head.boxRow({c1, 31}, c2, 5, {QStringLiteral("摘      要")});
    head.boxRow({c1 + c2, 31}, c3, 5, {QStringLiteral("金额")});

    Band& line = r.add(BandKind::Detail, 6.5);
    line.field(QStringLiteral("KeMu"), {0, 0, c1, 6.5}, {.align = kCenter}).framed();
    line.field(QStringLiteral("Summary"), {c1, 0, c2, 6.5}).framed();
    line.field(QStringLiteral("KMoney"), {c1 + c2, 0, c3, 6.5}, {.align = kRight}).framed();

    Band& sum = r.add(BandKind::Summary, 16);
    sum.label(QStringLiteral("合    计"), {0, 0, c1, 7}, {.align = kCenter}).framed();
    // The wide middle cell of the total row holds the total in capital words, next to the figure
    // on the right.
    sum.label(QString(), {c1, 0, c2, 7}).framed().named(QStringLiteral("qrlCapital"));
    sum.label(QString(), {c1 + c2, 0, c3, 7}, {.align = kRight}).framed().named(QStringLiteral("qrlAllMoney"));
    sum.label(QStringLiteral("会计："), {20, 9, 40, 6});
    sum.label(QStringLiteral("出纳："), {110, 9, 14, 6});
    sum.label(QString(), {124, 9, 50, 6}).named(QStringLiteral("qrlMaker"));
    return r;
}

QString money(double v)
{
    // Rounds through roundMoney and then always shows two decimals; for example, 12.5 prints as
    // "12.50".
    return QString::number(roundMoney(v), 'f', 2);
}

}  // namespace

RowSet VoucherPrintRows(const ExpenseVoucher& v)
{
    RowSet rows(QStringList{QStringLiteral("KeMu"), QStringLiteral("Summary"), QStringLiteral("KMoney")});
    // Always exactly kVoucherPrintRows rows. Lines past the eighth are not printed, and blank rows
    // pad a shorter voucher, so the ruled box keeps its height.
    for (int i = 0; i < kVoucherPrintRows; ++i) {
        if (size_t(i) < v.lines.size()) {
            const VoucherLine& l = v.lines[size_t(i)];
            // A line with no amount prints an empty amount cell, not 0.00.
            rows.addRow({l.subject, l.summary, l.amount ? money(*l.amount) : QString()});
        } else {
            rows.addRow({QString(), QString(), QString()});
        }
    }
    return rows;
}

Report VoucherReport(const ExpenseVoucher& v)
{
    Report r = voucherLayout();
    const QDate d = v.orderDate;
    r.setText(QStringLiteral("qrlTag"), v.status == VoucherStatus::Voided ? QStringLiteral("已作废") : QString());
    r.setText(QStringLiteral("qrlOrderNo"), QStringLiteral("NO.") + v.orderNo);
    r.setText(QStringLiteral("qrlCompany"), v.company);
    r.setText(QStringLiteral("qrlHandleMan"), v.handleMan);
    // The date is printed without zero padding (month 3 prints as 3, not 03). An invalid date
    // leaves the label blank.
    r.setText(QStringLiteral("qrlDate"),
              d.isValid() ? QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day()) : QString());
    r.setText(QStringLiteral("qrlRemark"), v.remark);
    // Both totals come from `allMoney`, not from the printed rows, so lines past the eighth still
    // count in the total.
    r.setText(QStringLiteral("qrlCapital"), MoneyToChinese(v.allMoney));
    r.setText(QStringLiteral("qrlAllMoney"), money(v.allMoney));
    r.setText(QStringLiteral("qrlMaker"), v.maker);
    return r;
}

Document RenderVoucher(const ExpenseVoucher& v)
{
    RowSet rows = VoucherPrintRows(v);
    return Render(VoucherReport(v), &rows);
}

}  // namespace qf
