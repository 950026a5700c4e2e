// The customer statement over the ledger fixture: posted sales and returns,
// cash-settled ones included, one line per document.
#include "ledgerfixture.h"

#include "common/documenttables.h"
#include "common/refusal.h"
#include "finance/statement.h"
#include "support/refusalof.h"

using namespace qf;
using namespace fintest;

namespace {

// Instantiated over every engine. LedgerTest supplies db, t, document and the kShop, kQuote and
// kApril values.
class Statement : public LedgerTest {};

TEST_P(Statement, SalesThenReturnsOneLinePerDocument)
{
    // Sales come first by date, then a separator line whose date field holds 以下为退货单 with no
    // amount, then returns with negative cents (-2468 is -24.68).
    struct Line {
        const char* date;
        std::optional<qint64> cents;
    } expected[] = {{"2026-04-10", 490}, {"2026-04-11", 10000},  // cash-settled sales are listed too
                    {"以下为退货单", std::nullopt},
                    {"2026-04-15", -2468}, {"2026-04-16", -4000}};
    const auto lines = CustomerStatement(db(), kShop, kApril);
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].date, QString::fromUtf8(expected[i].date)) << i;
        EXPECT_EQ(lines[i].cents, expected[i].cents) << i;
        // orderNo is empty exactly on the line without cents, which is the separator.
        EXPECT_EQ(lines[i].orderNo.isEmpty(), !expected[i].cents) << i;
    }
    EXPECT_EQ(lines[0].goods, "螺丝");
}

TEST_P(Statement, ADocumentOfSeveralLinesShowsItsFirstGoodsWithDeng)
{
    document(Kind::OutOrder, "C2", {5, 8}, 1, 10);
    // Lines added to the posted document by hand, as an older database may hold them.
    t->withoutRules(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GCount,GPrice) "
                                   "Select OrderNo,GID,GNo,'垫片',1,1 from OutOrderSub where OrderNo=(Select max(OrderNo) from OutOrder)"));
    t->withoutRules(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GCount,GPrice) "
                                   "Select OrderNo,GID,GNo,'螺母',1,1 from OutOrderSub where OrderNo=(Select max(OrderNo) from OutOrder) and GName='垫片'"));
    const auto lines = CustomerStatement(db(), kQuote, {QDate(2026, 5, 1), QDate(2026, 5, 31)});
    ASSERT_EQ(lines.size(), 1u);  // no returns: no separator
    // With three sub-lines, the goods column shows the first line's name with 等 appended.
    EXPECT_EQ(lines[0].goods, "螺丝等");
    EXPECT_EQ(lines[0].cents, 1000);  // the document's amount once
}

TEST(StatementPeriod, YearsAndRunsOfMonths)
{
    // An end month stretches the period to that month's last day: January to February 2024 ends on
    // the 29th, a leap day. With no end month, the period is the single month.
    EXPECT_EQ(StatementPeriod("2024", "1", "2").to, QDate(2024, 2, 29));
    EXPECT_EQ(StatementPeriod("2024", "3", "").from, QDate(2024, 3, 1));
    EXPECT_EQ(StatementPeriod("2024", "3", "").to, QDate(2024, 3, 31));
    // Years 1900 to 2050 are accepted, and the checks below refuse 1899 and 2051.
    EXPECT_EQ(StatementPeriod("1900", "1", "").from, QDate(1900, 1, 1));
    EXPECT_EQ(StatementPeriod("2050", "12", "").to, QDate(2050, 12, 31));
    struct Case {
        const char* year;
        const char* month;
        const char* message;
    } refused[] = {{"1899", "1", "请输入正确的年份！"}, {"2051", "1", "请输入正确的年份！"},
                   {"20x4", "1", "请输入正确的年份！"}, {"", "1", "请指定要查询的年份和月份！"},
                   {"2024", "", "请指定要查询的年份和月份！"}};
    // Every refusal points at cboYear, including the one for a missing month.
    for (const Case& c : refused) {
        const auto r = qftest::RefusalOf([&] { StatementPeriod(c.year, c.month, ""); });
        ASSERT_TRUE(r) << c.year;
        EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r->field(), "cboYear");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Statement, testing::ValuesIn(qftest::kEngines));

}  // namespace
