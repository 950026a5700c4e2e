// The pay slips, the payroll sheet and the piece-rate print, read back from
// the PDF as a reader of the paper would.
#include "finance/payrollprint.h"
#include "finance/pieceworkprint.h"
#include "report/pdftext.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// Writes the document to a PDF inside a temporary directory, checks that the write succeeded and
// that the page count matches, then joins the text of pages 1 to expectedPages in order. A wrong
// page count is only recorded as a failure, and the loop still reads expectedPages pages.
QString pdfText(const report::Document& doc, int expectedPages = 1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.pdf"));
    EXPECT_TRUE(report::WritePdf(doc, path));
    EXPECT_EQ(reporttest::pdfPageCount(path), expectedPages);
    QString all;
    for (int p = 1; p <= expectedPages; ++p)
        all += reporttest::pdfPageText(path, p);
    // simplified() trims the text and folds every run of whitespace into one space, so the checks
    // can look for cell sequences such as "3450.5 " or a whole totals row with single spaces,
    // however the page broke its lines.
    return all.simplified();
}

// A March sheet paid in April with two rows that differ only in number, name, allowance and
// remark. Net pay comes from PayNetPay: row a is 3000+500+200+100+50.5-300-100 = 3450.5, and row
// b, with no allowance, is 3400.
PaySheet march()
{
    PaySheet s;
    s.month = QDate(2026, 3, 1);
    s.payDate = QDate(2026, 4, 5);
    s.fullDays = 26;
    PayRow a;
    a.ENo = QStringLiteral("E01");
    a.EName = QStringLiteral("张三");
    a.JBGongZ = 3000;
    a.EmpChuQDay = 25.5;
    a.YFJBGongZ = 3000;
    a.YFXYGongZ = 500;
    a.YFQQGongZ = 200;
    a.JBFei = 100;
    a.BuZ = 50.5;
    a.SheBFei = 300;
    a.ChuBFei = 100;
    a.LastMoney = PayNetPay(a);
    a.Remark = QStringLiteral("加班多");
    // b starts as a copy of a, so it also carries a's LastMoney until that is recomputed below.
    PayRow b = a;
    b.ENo = QStringLiteral("E02");
    b.EName = QStringLiteral("李四");
    b.BuZ = 0;
    // Must follow the BuZ change, or b would print a's 3450.5.
    b.LastMoney = PayNetPay(b);
    // b gets an empty remark, so the remark text can only come from row a.
    b.Remark.clear();
    s.rows = {a, b};
    return s;
}

}  // namespace

TEST(WagePrints, PaySlipsOnePerEmployeeWithTwoDecimalAmounts)
{
    const QString text = pdfText(RenderPaySlips(march(), QStringLiteral("青槐五金制品厂")));
    // One slip per row, so the title and the signature label each appear exactly twice.
    EXPECT_EQ(text.count(QStringLiteral("青槐五金制品厂3月份工资表")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("签名:")), 2);
    // The name is accepted with or without a space after the colon.
    EXPECT_TRUE(text.contains(QStringLiteral("姓名: 张三")) || text.contains(QStringLiteral("姓名:张三"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("满勤天数:26")));
    for (const char* heading : {"应发工资", "应扣工资", "加班费", "实发工资", "备 注"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    // 3000+500+200+100+50.5 - (300+100) = 3450.50; the attendance as typed.
    EXPECT_TRUE(text.contains(QStringLiteral("3450.50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3400.00")));
    // The trailing space shows the attendance is printed as typed, 25.5 and not 25.50.
    EXPECT_TRUE(text.contains(QStringLiteral("25.5 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("加班多")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 页")));
}

TEST(WagePrints, PayrollSheetTotalsInWholeUnits)
{
    const QString text = pdfText(RenderPayrollSheet(march(), QStringLiteral("青槐五金制品厂")));
    EXPECT_TRUE(text.contains(QStringLiteral("青槐五金制品厂3月份工资表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("发放日期:2026年04月05日")));
    // Lines as the grid shows them, totals rounded: 3450.5 + 3400 = 6850.5 -> 6850
    // (halves to even), allowance 50.5 -> 50.
    EXPECT_TRUE(text.contains(QStringLiteral("3450.5 ")));
    // Every total is the sum of both rows: 6000 = 2×3000, 1000 = 2×500, 400 = 2×200, 200 = 2×100,
    // 600 = 2×300, 200 = 2×100. The allowance 50.5 + 0 prints as 50, and the net 6850.5 prints as
    // 6850. The pattern holds no special characters, so it works as a plain search over the
    // simplified text.
    const QRegularExpression totals(QStringLiteral("合计 6000 1000 400 200 50 0 600 200 6850"));
    EXPECT_TRUE(totals.match(text).hasMatch()) << text.toStdString();
}

TEST(WagePrints, PieceworkLinesFlowInTwoColumnsWithTheTotal)
{
    WageSheet s;
    s.month = QDate(2026, 3, 1);
    s.ENo = QStringLiteral("E01");
    s.EName = QStringLiteral("张三");
    for (int i = 0; i < 60; ++i) {
        WageLine l;
        // Days repeat from 3-1 to 3-28. Step numbers are zero-padded, G00 to G59, so the first and
        // last lines can each be found by name.
        l.GZDay = QStringLiteral("3-%1").arg(i % 28 + 1);
        l.GXNo = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
        l.GXName = QStringLiteral("冲压");
        l.Price = 2.5;
        l.GXCount = 100;
        l.BeiShu = 1;
        l.FPCount = 4;
        l.CenBen = 3;
        l.HJMoney = LineWage(l);
        s.lines.push_back(l);
    }
    const report::Document doc = RenderPiecework(s, QStringLiteral("青槐五金制品厂"));
    ASSERT_FALSE(doc.pages.empty());
    // The page count is taken from the rendered document, so the check is that the PDF keeps every
    // page the 60 lines were spread over.
    const QString text = pdfText(doc, int(doc.pages.size()));
    EXPECT_TRUE(text.contains(QStringLiteral("计件工资流水帐"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("姓名：张三")));
    EXPECT_TRUE(text.contains(QStringLiteral("月份：2026年3月")));
    // Finding both the first and the last step shows that no line was lost when the lines flowed
    // across columns and pages.
    EXPECT_TRUE(text.contains(QStringLiteral("G00")) && text.contains(QStringLiteral("G59")));
    EXPECT_TRUE(text.contains(QStringLiteral("238")));
    EXPECT_TRUE(text.contains(QStringLiteral("总计"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("14280.00"))) << text.toStdString();  // 60 x 238
}
