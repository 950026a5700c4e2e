// The printed receipt and expense voucher, read back from the PDF as a
// reader of the paper would.
#include "finance/receiptprint.h"
#include "finance/voucherprint.h"
#include "report/pdftext.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// Writes the document to a PDF named name inside dir, checks it has exactly one page and returns
// that page's text. The checks are EXPECTs, so a failed write still goes on to read the file, and
// the caller's text checks then report the missing content.
QString pdfOf(const report::Document& doc, const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(report::WritePdf(doc, path));
    EXPECT_EQ(reporttest::pdfPageCount(path), 1);
    return reporttest::pdfPageText(path, 1);
}

// The boxes of a rendered receipt joined by '|'.
QString boxes(const Receipt& r)
{
    // Builds the laid-out report without rendering it and reads each box named by
    // ReceiptDigitLabels, in that order. An empty box adds an empty string, so a receipt with
    // every box empty yields only the separators, as in the nine bars the words test expects.
    report::Report layout = ReceiptReport(r);
    QStringList texts;
    for (const QString& name : ReceiptDigitLabels())
        texts << layout.element(name)->text;
    return texts.join(u'|');
}

// Capital digits in a row followed by the first unit label (仟 of 仟万).
QRegularExpression digitRun(const QStringList& digits)
{
    // Allows any whitespace that text extraction puts between boxes. For example, {"￥","伍","零"}
    // becomes ￥\s*伍\s*零\s*仟\s*佰\s*拾\s*万, which ties the digits to the start of the unit row
    // printed after them.
    return QRegularExpression(digits.join(QStringLiteral("\\s*")) + QStringLiteral("\\s*仟\\s*佰\\s*拾\\s*万"));
}

// Fixes every field the print checks look for, so that only the amount changes between cases.
Receipt receipt(double amount)
{
    Receipt r;
    r.number = QStringLiteral("000042");
    r.orderDate = QDate(2026, 3, 5);
    r.customer = QStringLiteral("城南商店");
    r.handleMan = QStringLiteral("张三");
    r.summary1 = QStringLiteral("货款");
    r.allMoney = amount;
    r.operatorName = QStringLiteral("李会计");
    return r;
}

}  // namespace

TEST(ReceiptPrint, TenCapitalBoxesFromTheFirstDigitWithTheYuanSign)
{
    // A box row reads right to left from 分. For 0.50 the digits are 5 and 0 (角, 分), so the last
    // two boxes hold 伍 零 and the box before them holds ￥. For 3379.15, six boxes hold digits and ￥
    // is seventh from the right. 12345678.00 fills all ten boxes, which leaves no box for ￥.
    struct Case {
        double amount;
        const char* boxes;
        QStringList printed;  // the boxes as the PDF reads, before the unit row
        const char* figures;
    } cases[] = {
        {0.50, "|||||||￥|伍|零", {"￥", "伍", "零"}, "￥0.50"},
        {3379.15, "|||￥|叁|叁|柒|玖|壹|伍", {"￥", "叁", "叁", "柒", "玖", "壹", "伍"}, "￥3379.15"},
        {12345678.00, "壹|贰|叁|肆|伍|陆|柒|捌|零|零", {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "零", "零"},
         "￥12345678.00"},
    };
    // One directory serves every case, and each case writes the same file name.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const Receipt r = receipt(c.amount);
        EXPECT_EQ(boxes(r), QString::fromUtf8(c.boxes)) << c.amount;
        const QString text = pdfOf(RenderReceipt(r), dir, QStringLiteral("r.pdf"));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(digitRun(c.printed))) << c.amount;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.figures))) << c.amount;
        // Nothing but the figures and the box before the first digit carries "￥".
        EXPECT_EQ(text.count(QStringLiteral("￥")), c.amount >= 10000000 ? 1 : 2) << c.amount;
        // The fixed texts: title, the date spaced as 年 月 日 with zero-padded month and day, the
        // number after "NO. ", and the footer naming the three copies.
        for (const char* s : {"收款收据", "2026 年 03 月 05 日", "NO. 000042", "城南商店", "货款", "李会计", "张三",
                              "一联记账联,二联为客户联,三联为回单"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    }
}

// Negatives, and amounts needing more than ten boxes (123456789.50 needs eleven digits), leave
// every box empty. They print the amount in capital words instead, prefixed with 负 when negative,
// while the figures still show two decimals.
TEST(ReceiptPrint, AnAmountTheBoxesCannotHoldPrintsInWordsInstead)
{
    struct Case {
        double amount;
        const char* words;
        const char* figures;
    } cases[] = {
        {-300, "负叁佰元整", "￥-300.00"},
        {123456789.5, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元伍角", "￥123456789.50"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const Receipt r = receipt(c.amount);
        EXPECT_EQ(boxes(r), "|||||||||") << c.amount;
        const QString text = pdfOf(RenderReceipt(r), dir, QStringLiteral("w.pdf"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.figures))) << text.toStdString();
    }
    // A voided receipt says so.
    Receipt voided = receipt(1);
    voided.flag = ReceiptFlag::Voided;
    // A third file name keeps this render apart from the earlier ones in the same directory.
    EXPECT_TRUE(pdfOf(RenderReceipt(voided), dir, QStringLiteral("v.pdf")).contains(QStringLiteral("已作废")));
}

TEST(ReceiptPrint, OneSheetOf210By140)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("size.pdf");
    // 210 × 140 mm in PDF points is 210/25.4·72 ≈ 595.3 by 140/25.4·72 ≈ 396.9. Matching only the
    // start tolerates whatever the info line prints after "595 x 397".
    ASSERT_TRUE(report::WritePdf(RenderReceipt(receipt(1)), path));
    EXPECT_TRUE(reporttest::pdfInfo(path, "Page size").startsWith("595 x 397"))
        << reporttest::pdfInfo(path, "Page size").toStdString();
}

// VoucherPrintRows gives exactly kVoucherPrintRows rows. With nine lines, the eighth (index 7) is
// the last printed, and line nine's subject and amount must be absent from the PDF.
TEST(VoucherPrint, NineSavedLinesPrintTheFirstEightAndTheWholeTotal)
{
    ExpenseVoucher v;
    v.orderNo = QStringLiteral("00000007");
    v.orderDate = QDate(2026, 3, 5);
    v.company = QStringLiteral("华东供应");
    v.handleMan = QStringLiteral("张三");
    v.maker = QStringLiteral("李会计");
    for (int i = 1; i <= 9; ++i)
        v.lines.push_back({QStringLiteral("科目%1").arg(i), QStringLiteral("摘要第%1行").arg(i), 10.0 * i + 0.5});
    v.allMoney = VoucherTotal(v.lines);  // 454.50

    const report::RowSet rows = VoucherPrintRows(v);
    ASSERT_EQ(rows.rowCount(), kVoucherPrintRows);
    // Column 2 of the eighth row is that line's amount, 10·8 + 0.5, printed with two decimals.
    EXPECT_EQ(rows.rows()[7][2].toString(), "80.50");

    QTemporaryDir dir;
    const QString text = pdfOf(RenderVoucher(v), dir, QStringLiteral("v.pdf"));
    SCOPED_TRACE(text.toStdString());
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("摘要第%1行").arg(i))) << i;
        // Formatting with 'f', 2 matches the printed amounts, from "10.50" through "80.50".
        EXPECT_TRUE(text.contains(QString::number(10.0 * i + 0.5, 'f', 2))) << i;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("摘要第9行")));
    // None of the other printed figures contains "90.50", so its absence shows the ninth line was
    // not printed.
    EXPECT_FALSE(text.contains(QStringLiteral("90.50")));
    // 454.50 covers all nine lines (10·(1+…+9) = 450, plus 9·0.5), although only eight print. The
    // total appears both in capitals and in figures, and the date prints unpadded as 2026-3-5,
    // unlike the receipt's.
    for (const char* s : {"支出单", "NO.00000007", "华东供应", "2026-3-5", "合", "肆佰伍拾肆元伍角", "454.50", "李会计",
                          "支出科目", "金额"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// With one line, the remaining print rows are blank, so the second row's subject cell is an empty
// string.
TEST(VoucherPrint, FewerLinesLeaveBlankRowsAndAVoidedVoucherIsMarked)
{
    ExpenseVoucher v;
    v.orderNo = QStringLiteral("00000008");
    v.company = QStringLiteral("华东供应");
    v.status = VoucherStatus::Voided;
    v.lines = {{QStringLiteral("运费"), QStringLiteral("三月"), -12.5}};
    v.allMoney = VoucherTotal(v.lines);
    const report::RowSet rows = VoucherPrintRows(v);
    ASSERT_EQ(rows.rowCount(), kVoucherPrintRows);
    EXPECT_EQ(rows.rows()[1][0].toString(), QString());
    QTemporaryDir dir;
    const QString text = pdfOf(RenderVoucher(v), dir, QStringLiteral("b.pdf"));
    // A negative total prints as 负 followed by capital words, and as -12.50 in figures.
    for (const char* s : {"已作废", "负壹拾贰元伍角", "-12.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << text.toStdString();
}
