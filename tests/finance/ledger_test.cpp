// The ledger engine over one set of documents of every kind that counts (and
// of every kind that must not): balances, the period's opening, the detail
// ledger's running balance, on both engines.
#include "ledgerfixture.h"

#include "common/feedback.h"
#include "common/numbering.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "finance/ledger.h"

using namespace qf;
using namespace fintest;

namespace {

// The instantiation at the end of the file runs each test once per engine in qftest::kEngines, and
// each run starts from the data that LedgerTest::SetUp builds.
class Ledger : public LedgerTest {};

TEST_P(Ledger, BalancesCountOnlyPostedDocumentsOnAccount)
{
    // There is one row per company, and closing is checked through closing(); the C1 row shows it
    // is opening + increase − decrease − paid: 22020 + 490 − 2468 − 5005 = 15037.
    struct Case {
        LedgerSide side;
        QString name;
        qint64 opening, increase, decrease, paid, closing;
    } cases[] = {
        // 100.10 + 120.10 before April; + 4.90 − 24.68 − 50.05 in April
        {LedgerSide::Customer, kShop, 22020, 490, 2468, 5005, 15037},
        {LedgerSide::Customer, kQuote, 0, 1000, 0, 400, 600},
        {LedgerSide::Customer, QStringLiteral("零头"), 10, 20, 0, 30, 0},
        {LedgerSide::Customer, QStringLiteral("静户"), 0, 0, 0, 0, 0},
        // 50 + 58.83 before April; − 6.00 − 20.00 in April
        {LedgerSide::Supplier, kSupplier, 10883, 0, 600, 2000, 8283},
        {LedgerSide::Supplier, kShop, 0, 0, 0, 300, -300},
    };
    // In the 零头 row the 0.30 receipt makes 10 + 20 − 30 end at exactly 0 cents; the last row is
    // the payee that shares the shop's name, whose only item is a 3.00 posted voucher, so it
    // closes at −300.
    for (const Case& c : cases) {
        const auto rows = balances(c.side, kApril);
        const CompanyBalance* b = find(rows, c.name);
        // ASSERT ends the test at the first missing company, because b is dereferenced below.
        ASSERT_NE(b, nullptr) << c.name.toStdString();
        EXPECT_EQ(b->opening, c.opening) << c.name.toStdString();
        EXPECT_EQ(b->increase, c.increase) << c.name.toStdString();
        EXPECT_EQ(b->decrease, c.decrease) << c.name.toStdString();
        EXPECT_EQ(b->paid, c.paid) << c.name.toStdString();
        EXPECT_EQ(b->closing(), c.closing) << c.name.toStdString();
    }
    // Each side lists only its own companies, in name order.
    const auto customers = balances(LedgerSide::Customer, kApril);
    QStringList names;
    for (const CompanyBalance& b : customers)
        names << b.number + QLatin1Char(':') + b.name;
    // (code point order: 零 U+96F6 before 静 U+9759)
    EXPECT_EQ(names, (QStringList{QStringLiteral("C2:") + kQuote, QStringLiteral("C1:") + kShop,
                                  QStringLiteral("C4:零头"), QStringLiteral("C3:静户")}));
    // kQuote has only a customer row (C2), so the supplier side must not list it.
    EXPECT_EQ(find(balances(LedgerSide::Supplier, kApril), kQuote), nullptr);
}

TEST_P(Ledger, TheOpeningHoldsEverythingBeforeThePeriod)
{
    // Over March and April the sale of March is a movement, not opening.
    const auto both = balances(LedgerSide::Customer, {kMarch.from, kApril.to});
    const CompanyBalance* shop = find(both, kShop);
    ASSERT_NE(shop, nullptr);
    // 10010 is the stored QiChuS of 100.1 alone, and the March 120.10 now counts as an increase
    // beside April's 4.90.
    EXPECT_EQ(shop->opening, 10010);
    EXPECT_EQ(shop->increase, 12010 + 490);
    // 10010 + 12500 − 2468 − 5005 gives the same 15037 as April alone.
    EXPECT_EQ(shop->closing(), 15037);
    // A period before any document: the stored opening alone.
    const auto earlier = balances(LedgerSide::Customer, {QDate(2025, 1, 1), QDate(2025, 12, 31)});
    const CompanyBalance* early = find(earlier, kShop);
    ASSERT_NE(early, nullptr);
    // With the period in 2025, every fixture document falls after it, so the closing is only the
    // stored 100.1.
    EXPECT_EQ(early->closing(), 10010);
}

TEST_P(Ledger, OutstandingOnlyDropsExactZeroBalances)
{
    QStringList names;
    // Passing true for outstanding drops 零头 (exactly 0 cents) and 静户 (no documents and a zero
    // opening), and the rest stay in name order.
    for (const CompanyBalance& b : balances(LedgerSide::Customer, kApril, true))
        names << b.name;
    EXPECT_EQ(names, (QStringList{kQuote, kShop}));
}

TEST_P(Ledger, ANameThatIsNoCompanyIsListedWithoutNumber)
{
    // The header is written straight into OutOrder under a name with no Company row; with Tag 1
    // and XJTag 0 it is still counted, its 12.5 becoming 1250 cents of increase on a zero opening.
    t->withoutRules(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company,AllMoney,QiTa,XJTag,Tag) "
                                   "values('90000001','2026-04-09','散客',12.5,0,0,1)"));
    const auto rows = balances(LedgerSide::Customer, kApril);
    const CompanyBalance* walkIn = find(rows, QStringLiteral("散客"));
    ASSERT_NE(walkIn, nullptr);
    EXPECT_TRUE(walkIn->number.isEmpty());
    EXPECT_EQ(walkIn->closing(), 1250);
}

TEST_P(Ledger, DetailRunsFromTheOpeningAndClosesIntoTheNextMonth)
{
    // March's closing, 10010 + 12010 = 22020, has to equal April's opening, because everything
    // before the period is carried into the opening.
    const CompanyLedger march = CompanyDetail(db(), LedgerSide::Customer, kShop, kMarch);
    const CompanyLedger april = CompanyDetail(db(), LedgerSide::Customer, kShop, kApril);
    EXPECT_TRUE(april.companyFound);
    EXPECT_EQ(april.number, "C1");
    EXPECT_EQ(march.opening, 10010);
    EXPECT_EQ(march.closing(), april.opening);
    ASSERT_EQ(april.lines.size(), 3u);
    struct Line {
        int day;
        qint64 increase, decrease, paid, balance;
    } expected[] = {{10, 490, 0, 0, 22510}, {15, 0, 2468, 0, 20042}, {20, 0, 0, 5005, 15037}};
    for (size_t i = 0; i < 3; ++i) {
        const LedgerLine& l = april.lines[i];
        EXPECT_EQ(l.date, QDate(2026, 4, expected[i].day)) << i;
        EXPECT_FALSE(l.orderNo.isEmpty());
        EXPECT_EQ(l.increase, expected[i].increase) << i;
        EXPECT_EQ(l.decrease, expected[i].decrease) << i;
        EXPECT_EQ(l.paid, expected[i].paid) << i;
        EXPECT_EQ(l.balance, expected[i].balance) << i;
    }
    // The detail and the balance list have to agree; the vector from balances lives until the end
    // of this statement, so the pointer from find is valid here.
    EXPECT_EQ(april.closing(), find(balances(LedgerSide::Customer, kApril), kShop)->closing());

    // The supplier's April lines are the 6.00 return and the 20.00 posted voucher: 10883 − 600 −
    // 2000 = 8283.
    const CompanyLedger supplier = CompanyDetail(db(), LedgerSide::Supplier, kSupplier, kApril);
    EXPECT_EQ(supplier.opening, 10883);
    EXPECT_EQ(supplier.lines.size(), 2u);
    EXPECT_EQ(supplier.closing(), 8283);
    EXPECT_EQ(CompanyDetail(db(), LedgerSide::Supplier, kSupplier, kMarch).closing(), supplier.opening);
}

TEST_P(Ledger, DetailOfOneDayIsOrderedByNumber)
{
    // A sale, a return and a receipt on one day: by number, balance in that order.
    document(Kind::OutOrder, "C2", {5, 3}, 1, 30);
    document(Kind::BackOrder, "C2", {5, 3}, 1, 5);
    receipt(kQuote, {5, 3}, 10, ReceiptFlag::Audited);
    // May holds only these three documents of kQuote, so its opening of 600 is the April closing
    // (1000 − 400).
    const CompanyLedger l = CompanyDetail(db(), LedgerSide::Customer, kQuote, {QDate(2026, 5, 1), QDate(2026, 5, 31)});
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.opening, 600);
    // Order numbers rise strictly on the one date, and the loop below then proves that each
    // balance follows that order.
    for (size_t i = 1; i < l.lines.size(); ++i)
        EXPECT_LT(l.lines[i - 1].orderNo, l.lines[i].orderNo);
    qint64 balance = l.opening;
    for (const LedgerLine& line : l.lines) {
        balance += line.increase - line.decrease - line.paid;
        EXPECT_EQ(line.balance, balance);
    }
    // 30 × 1 = 3000 sold, 5 × 1 = 500 returned and 1000 received.
    EXPECT_EQ(l.closing(), 600 + 3000 - 500 - 1000);
}

TEST_P(Ledger, AnUnknownCompanyHasAnEmptyDetailAndACanceledRunStops)
{
    // A name with no Company row yields companyFound false and a zero opening instead of an error.
    const CompanyLedger none = CompanyDetail(db(), LedgerSide::Customer, QStringLiteral("无此客户"), kApril);
    EXPECT_FALSE(none.companyFound);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.opening, 0);

    Feedback f;
    f.cancel();
    // The Feedback is canceled before the call, so the run throws Canceled; afterwards no
    // transaction may be left open, and a new run still returns all four customers.
    EXPECT_THROW(CompanyBalances(db(), {LedgerSide::Customer, kApril, false}, &f), Canceled);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(balances(LedgerSide::Customer, kApril).size(), 4u);
}

TEST(LedgerSources, EachSideReadsItsThreeKindsOfDocument)
{
    QStringList tables;
    for (LedgerSide side : {LedgerSide::Customer, LedgerSide::Supplier})
        for (const LedgerSource& s : LedgerSources(side))
            tables << s.table;
    // The customer sources come first, each side in the order sale, return, payment; the [2] index
    // below relies on that position.
    EXPECT_EQ(tables, (QStringList{"OutOrder", "BackOrder", "Receipt", "InOrderC", "BackOrderC", "ZCOrder"}));
    EXPECT_FALSE(LedgerSources(LedgerSide::Customer)[2].onAccountOnly);  // receipts have no cash flag
    // ToCents rounds to the nearest cent: 0.1 + 0.2 is 0.30000000000000004 as a double and still
    // gives 30, and −12.345000001 is −1234.5000001 cents, which rounds to −1235.
    EXPECT_EQ(ToCents(0.1 + 0.2), 30);
    EXPECT_EQ(ToCents(-12.345000001), -1235);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ledger, testing::ValuesIn(qftest::kEngines));

}  // namespace
