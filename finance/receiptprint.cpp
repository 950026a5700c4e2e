/*
 * Builds the printed receipt: receiptLayout draws the fixed 210 × 140 mm page with named, empty
 * labels, and ReceiptReport fills them from a Receipt by name. The ten digit boxes are named by
 * ReceiptDigitLabels, whose order must match the units row, 仟万 down to 分. When VoucherDigitBoxes
 * cannot place the amount, the hidden qrlCapital label is shown instead, holding the amount in
 * words. RenderReceipt renders the filled report against a one-row data source that holds the
 * receipt number.
 */
#include "finance/receiptprint.h"

#include "common/format.h"
#include "report/datasource.h"
#include "report/digitboxes.h"

namespace qf {

using namespace report;

namespace {

// Eight integer places plus 角 and 分, which is why 100000000 and above cannot be boxed.
constexpr int kBoxes = 10;

Report receiptLayout()
{
    Report r;
    r.title = QStringLiteral("收据打印");
    r.page = PageSetup::custom(210, 140);
    r.page.marginsMm = {10, 9, 10, 10};
    const double w = r.page.printableWidth();  // 190

    Band& head = r.add(BandKind::PageHeader, 26);
    head.hline(1, 55, 135, 0.3);
    head.label(QStringLiteral("收款收据"), {0, 2, w, 10}, {.pt = 20, .align = kCenter}).named(QStringLiteral("qrlTitle"));
    head.hline(13, 55, 135, 0.3);
    // Drawn over the left of the title area; ReceiptReport fills it only for voided receipts.
    head.label(QString(), {0, 2, 40, 10}, {.pt = 18}).named(QStringLiteral("qrlTag"));
    head.label(QString(), {0, 15, w, 7}, {.pt = 11, .align = kCenter}).named(QStringLiteral("qrlDate"));
    head.label(QString(), {130, 2, 60, 8}, {.pt = 15, .align = kRight}).named(QStringLiteral("qrlOrderNo"));
    head.label(QStringLiteral("字第           号"), {130, 15, 60, 7}, {.align = kRight});

    // The ruled box: 交款单位, 摘要 (two lines), 金额 in capitals, 备注.
    Band& body = r.add(BandKind::Detail, 66);
    const Style title{.pt = 10, .align = kCenter};
    body.box({0, 0, w, 66}, 0.4);
    // The captions take the left 36 mm; the values start at 38, leaving a 2 mm gap after the rule.
    body.label(QStringLiteral("交款单位名称\n（或姓名）"), {0, 0, 36, 12}, title).framed(FrameRight | FrameBottom).wrap = true;
    body.label(QString(), {38, 0, w - 38, 12}, {.pt = 11}).named(QStringLiteral("qrlCustomer"));
    body.hline(12, 36, w);
    body.label(QStringLiteral("摘       要"), {0, 12, 36, 16}, title).framed(FrameRight | FrameBottom);
    body.label(QString(), {38, 12, w - 38, 8}, {.pt = 11}).named(QStringLiteral("qrlSummary1"));
    body.label(QString(), {38, 20, w - 38, 8}, {.pt = 11}).named(QStringLiteral("qrlSummary2"));
    body.hline(28, 36, w);
    body.label(QStringLiteral("金       额\n人   民  币\n（大写）"), {0, 28, 36, 24}, title).framed(FrameRight | FrameBottom).wrap = true;
    // Each box: its capital digit above, its unit below.
    const double cell = 15;
    // Ten cells of 15 mm from x 38 end at 188, inside the 190 mm width.
    const double x0 = 38;
    const QStringList units{QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("万"),
                            QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("元"),
                            QStringLiteral("角"), QStringLiteral("分")};
    // Empty texts, named so that ReceiptReport can set each box in turn.
    body.boxRow({x0, 30}, cell, 10, QStringList(kBoxes, QString()), {.pt = 13, .align = kCenter}, ReceiptDigitLabels());
    body.boxRow({x0, 40}, cell, 10, units, {.pt = 10, .align = kCenter});
    // Amounts the boxes cannot hold, in words across the digit row.
    Element& words = body.label(QString(), {x0, 30, cell * kBoxes, 10}, {.pt = 12, .align = kCenter});
    words.named(QStringLiteral("qrlCapital")).visible = false;
    body.hline(52, 36, w);
    body.label(QStringLiteral("备       注"), {0, 52, 36, 14}, title).framed(FrameRight);
    body.label(QString(), {38, 52, 110, 14}, {.pt = 11}).named(QStringLiteral("qrlRemark"));
    // The amount in figures sits at the right of the remark row, 38 mm wide from x 150.
    body.label(QString(), {150, 52, w - 152, 14}, {.pt = 12, .align = kRight}).named(QStringLiteral("qrlMoney"));

    Band& sum = r.add(BandKind::Summary, 10);
    sum.label(QStringLiteral("发据单位盖章"), {0, 2, 40, 7});
    sum.label(QStringLiteral("会计："), {50, 2, 40, 7});
    sum.label(QStringLiteral("出纳："), {95, 2, 14, 7});
    sum.label(QString(), {109, 2, 30, 7}).named(QStringLiteral("qrlOperator"));
    sum.label(QStringLiteral("经手人："), {140, 2, 18, 7});
    sum.label(QString(), {158, 2, 32, 7}).named(QStringLiteral("qrlHandleMan"));

    r.add(BandKind::PageFooter, 7)
        .label(QStringLiteral("一联记账联,二联为客户联,三联为回单"), {0, 1, w, 6}, {.pt = 9, .align = kCenter});
    return r;
}

}  // namespace

const QStringList& ReceiptDigitLabels()
{
    static const QStringList names{QStringLiteral("lblQianwan"), QStringLiteral("lblBaiwan"), QStringLiteral("lblshiwan"),
                                   QStringLiteral("lblWan"),     QStringLiteral("lblQian"),   QStringLiteral("lblBai"),
                                   QStringLiteral("lblshi"),     QStringLiteral("lblYuan"),   QStringLiteral("lblJiao"),
                                   QStringLiteral("lblFen")};
    return names;
}

Report ReceiptReport(const Receipt& rc)
{
    // The layout is built anew on each call, so text and visibility set for one receipt never
    // carry over to the next.
    Report r = receiptLayout();
    const QDate d = rc.orderDate;
    r.setText(QStringLiteral("qrlTag"), rc.flag == ReceiptFlag::Voided ? QStringLiteral("已作废") : QString());
    // The year is padded to four digits and the month and day to two; an invalid date prints
    // nothing.
    r.setText(QStringLiteral("qrlDate"), d.isValid() ? QStringLiteral("%1 年 %2 月 %3 日")
                                                           .arg(d.year(), 4, 10, QLatin1Char('0'))
                                                           .arg(d.month(), 2, 10, QLatin1Char('0'))
                                                           .arg(d.day(), 2, 10, QLatin1Char('0'))
                                                     : QString());
    r.setText(QStringLiteral("qrlOrderNo"), QStringLiteral("NO. ") + rc.number);
    r.setText(QStringLiteral("qrlCustomer"), rc.customer);
    r.setText(QStringLiteral("qrlSummary1"), rc.summary1);
    r.setText(QStringLiteral("qrlSummary2"), rc.summary2);
    r.setText(QStringLiteral("qrlRemark"), rc.remark);
    // The figures always print with two decimals, whether or not the boxes are filled.
    r.setText(QStringLiteral("qrlMoney"), QStringLiteral("￥") + QString::number(roundMoney(rc.allMoney), 'f', 2));
    r.setText(QStringLiteral("qrlOperator"), rc.operatorName);
    r.setText(QStringLiteral("qrlHandleMan"), rc.handleMan);

    QStringList digits;
    const bool boxed = VoucherDigitBoxes(rc.allMoney, kBoxes, &digits);
    for (int i = 0; i < kBoxes; ++i)
        r.setText(ReceiptDigitLabels()[i], digits.value(i));
    if (!boxed) {
        Element* words = r.element(QStringLiteral("qrlCapital"));
        // The label exists because receiptLayout names it, so the pointer is not checked.
        words->text = MoneyToChinese(rc.allMoney);
        words->visible = true;
    }
    return r;
}

Document RenderReceipt(const Receipt& r)
{
    // A single row whose only column is ThOrderNo.
    RowSet one(QStringList{QStringLiteral("ThOrderNo")}, {{r.number}});
    return Render(ReceiptReport(r), &one);
}

}  // namespace qf
