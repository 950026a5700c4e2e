// Display masks and footer expressions as the layouts write them.
#include "report/datasource.h"
#include "report/expression.h"
#include "report/mask.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace qf::report;

namespace {

struct MaskCase {
    QVariant value;
    const char* mask;
    const char* expected;
};

TEST(ReportMask, FormatsValuesAsTheLayoutsWriteThem)
{
    const MaskCase cases[] = {
        {0.5, "0.00", "0.50"},
        {0.5, "####.00", ".50"},  // '#' prints only significant digits
        {1234.5, "####.00", "1234.50"},
        {2.675, "0.00", "2.68"},  // a decimal half rounds away from zero
        {-3.1, "0.00", "-3.10"},
        {-0.001, "0.00", "0.00"},  // no "-0.00"
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {5.0, "#.##", "5"},
        {0.0, "0.00;-0.00;''", ""},  // the zero section
        {-2.0, "0.00;(0.00)", "(2.00)"},
        {1234.567, "%12.2f", "1234.57"},  // padding dropped
        {3449.5, "%12.0f", "3450"},
        {12.3456, "%12.4f", "12.3456"},
        {12.0, "%d", "12"},
        {-1e19, "%d", "-10000000000000000000"},  // past the range of a whole number
        {1e12, "0.00", "1000000000000.00"},      // large amounts print as they are
        {-999999999938496.0, "#,##0.00", "-999,999,999,938,496.00"},
        {1e12, "%.2f", "1000000000000.00"},
        {1.5, "%.999999999f", "1.500000000000000000000000000000"},  // the precision stops at 30
        {1234.5, "%n", "1,234.50"},
        {-0.004, "%8.2f", "0.00"},
        {QString("12.5"), "0.00", "12.50"},  // numbers kept as text
        {QString("abc"), "0.00", "abc"},
        {QString(), "0.00", ""},
        {QVariant(), "0.00", ""},
        {12.5, "", "12.5"},
        {qlonglong(7), "", "7"},
        {QDate(2024, 3, 5), "", "2024-03-05"},
        {QDate(2024, 3, 5), "yyyy-m-d", "2024-3-5"},
        {QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)), "", "2024-03-05 08:09:10"},
        {QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)), "yyyy-mm-dd hh:nn", "2024-03-05 08:09"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(FormatValue(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << "value " << c.value.toString().toStdString() << " mask " << c.mask;
}

TEST(ReportExpression, EvaluatesFooterAndSummaryExpressions)
{
    RowSet rows({"GName", "Money"}, {{QString("螺丝"), 12.5}});
    rows.next();
    ExprContext ctx;
    ctx.data = &rows;
    ctx.sum = [](const QString& f) { return f == u"金额" ? 30.25 : 0.0; };
    ctx.count = 4;
    ctx.date = QDate(2024, 5, 6);
    ctx.time = QTime(7, 8, 9);

    struct Case {
        const char* expr;
        const char* printed;  // page 2 of 5, no mask
    } cases[] = {
        {"'第 '+PAGENUMBER+' 页'", "第 2 页"},
        {"'打印日期:  '+DATE", "打印日期:  2024-05-06"},
        {"PAGENUMBER+'/'+PAGECOUNT", "2/5"},
        {"TIME", "07:08:09"},
        {"SUM(金额)", "30.25"},
        {"'合计：'+FORMATNUMBER('0.00', SUM(金额))", "合计：30.25"},
        {"1+2", "3"},
        {"'a'+1", "a1"},
        {"'it''s'", "it's"},
        {"'品名：'+gname", "品名：螺丝"},
        {"Money+Money", "25"},
        {"'序号'+COUNT", "序号4"},
        {"('a'+'b')+'c'", "abc"},
        {"'unterminated", "'unterminated"},  // a slip prints as written
        {"NOSUCH(1)", "NOSUCH(1)"},
    };
    for (const Case& c : cases) {
        const QString printed = ResolvePageMarks(FormatValue(EvaluateExpr(QString::fromUtf8(c.expr), ctx)), 2, 5);
        EXPECT_EQ(printed, QString::fromUtf8(c.printed)) << c.expr;
    }
    // a lone field keeps its value, so the element's mask applies
    EXPECT_EQ(FormatValue(EvaluateExpr("Money", ctx), "0.00"), "12.50");
    EXPECT_EQ(SummedFields("'合计'+SUM(金额)+SUM(Money)"), QStringList({"金额", "Money"}));
}

}  // namespace
