// The trade statistics on each engine: the summaries per company, the goods
// and the documents of the detail, cost and profit, the returns' profit, and
// what is left out.
#include "countfixture.h"

#include "common/documenttables.h"
#include "common/feedback.h"
#include "statistics/tradecounts.h"

using namespace qf;
using namespace stattest;

namespace {

using TradeCounts = TradeCountTest;

// Turns summary rows into "company/amount" strings, in the order returned, so a whole result
// compares in one check. Amounts are cents: 1999 + 500 + 52700 + 5000 is the 601.99 the sales
// window shows.
QStringList companies(const std::vector<CompanyCountRow>& rows)
{
    QStringList out;
    for (const CompanyCountRow& r : rows)
        out << r.company + QLatin1Char('/') + QString::number(r.amount);
    return out;
}

// Formats each row as "number/quantity/amount". QString::number prints a whole quantity as "12",
// not "12.00".
QStringList goods(const std::vector<GoodsCountRow>& rows)
{
    QStringList out;
    for (const GoodsCountRow& r : rows)
        out << r.gno + QLatin1Char('/') + QString::number(r.quantity) + QLatin1Char('/') + QString::number(r.amount);
    return out;
}

// Formats each row as "company/document total/number of lines", so merged lines show as a count.
QStringList documents(const std::vector<DocumentCountRow>& rows)
{
    QStringList out;
    for (const DocumentCountRow& r : rows)
        out << r.company + QLatin1Char('/') + QString::number(r.allMoney) + QLatin1Char('/') +
                   QString::number(r.lines.size());
    return out;
}

// Detail criteria over April; with exact false the company matches as part of a name.
DetailCountCriteria detail(int kind, const QString& company = {}, bool exact = false)
{
    DetailCountCriteria c;
    c.kind = kind;
    c.period = kApril;
    c.company = company;
    c.exactCompany = exact;
    return c;
}

}  // namespace

TEST_P(TradeCounts, SummariesTotalThePostedDocumentsOfThePeriodPerCompany)
{
    struct Case {
        int kind;
        QString company;
        QStringList expected;
    };
    const Case cases[] = {
        // Saved, reversed and earlier documents never count; cash and credit alike.
        {Kind::OutOrder, {}, {kWild + "/1999", kQuote + "/500", kShop + "/52700", kBranch + "/5000"}},
        {Kind::InOrderC, {}, {kQuotePayee + "/400", kSupplier + "/6250", kSecondWorks + "/1000"}},
        {Kind::BackOrder, {}, {kShop + "/6000"}},
        // A part of the name: every company holding it.
        {Kind::OutOrder, kShop, {kShop + "/52700", kBranch + "/5000"}},
        {Kind::InOrderC, QStringLiteral("供应二"), {kSecondWorks + "/1000"}},
        // '%' and '_' typed are characters, not wildcards.
        {Kind::OutOrder, QStringLiteral("%_"), {kWild + "/1999"}},
        {Kind::OutOrder, QStringLiteral("_"), {kWild + "/1999"}},
        {Kind::OutOrder, QStringLiteral("'"), {kQuote + "/500"}},
    };
    for (const Case& c : cases) {
        // Each case is run separately; its kind and company are printed when it fails.
        EXPECT_EQ(companies(CompanyCount(db(), {c.kind, kApril, c.company})), c.expected)
            << c.kind << " " << c.company.toStdString();
    }
    // One day: the start equal to the end counts that day.
    EXPECT_EQ(companies(CompanyCount(db(), {Kind::OutOrder, {QDate(2026, 4, 10), QDate(2026, 4, 10)}, {}})),
              (QStringList{kShop + "/50000"}));
}

TEST_P(TradeCounts, GoodsModeCountsEveryPostedLineIncludingGoodsThatNoLongerExist)
{
    // A sale of goods that were later deleted still counts here: G3 at 2500.
    EXPECT_EQ(goods(GoodsCount(db(), detail(Kind::OutOrder))),
              (QStringList{"G1/12/35700", "G2/11/21999", "G3/3/2500"}));
    EXPECT_EQ(goods(GoodsCount(db(), detail(Kind::InOrderC))), (QStringList{"G1/12/6650", "G2/4/1000"}));

    // Each block resets c through detail(), so no criterion carries over from the one before.
    DetailCountCriteria c = detail(Kind::OutOrder);
    c.goodsNo = QStringLiteral("g1");  // a part of the number, any case
    EXPECT_EQ(goods(GoodsCount(db(), c)), (QStringList{"G1/12/35700"}));
    c = detail(Kind::OutOrder);
    c.goodsName = QStringLiteral("母");
    EXPECT_EQ(goods(GoodsCount(db(), c)), (QStringList{"G2/11/21999"}));
    for (const QString& category : {QStringLiteral("A"), QStringLiteral("材料")}) {
        c = detail(Kind::OutOrder);
        c.category = category;  // by number or by name
        EXPECT_EQ(goods(GoodsCount(db(), c)), (QStringList{"G2/11/21999"}));
    }
    c = detail(Kind::OutOrder);
    // cash 1 keeps only the cash sale: one G1 at 2700.
    c.cash = 1;
    EXPECT_EQ(goods(GoodsCount(db(), c)), (QStringList{"G1/1/2700"}));
    c = detail(Kind::InOrderC, kSupplier);  // and 华东供应二厂, whose name holds it
    c.cash = 0;
    // The partial name also takes the other works' credit receipt: one G1 for 1000. With the exact
    // name, 6550 drops to 5550.
    EXPECT_EQ(goods(GoodsCount(db(), c)), (QStringList{"G1/11/6550"}));
    c.exactCompany = true;
    EXPECT_EQ(goods(GoodsCount(db(), c)), (QStringList{"G1/10/5550"}));

    // A line that copied an older name and unit is still the same goods: one
    // row, named as the goods are now.
    const QString now = db().scalar(QStringLiteral("Select GName from Goods where GNo='G1'")).toString();
    // Only the first G1 sale line is renamed. The expectations below stay the same, which shows
    // that grouping goes by goods number, not by the copied name or unit.
    db().execute(QStringLiteral("Update OutOrderSub set GName='旧名称', GUnit='箱' where rid=(Select min(rid) from "
                                "OutOrderSub where GNo='G1')"));
    const std::vector<GoodsCountRow> renamed = GoodsCount(db(), detail(Kind::OutOrder));
    EXPECT_EQ(goods(renamed), (QStringList{"G1/12/35700", "G2/11/21999", "G3/3/2500"}));
    // The front row is G1, because rows come ordered by number.
    EXPECT_EQ(renamed.front().gname, now);
}

TEST_P(TradeCounts, DocumentModeMergesTheLinesAndComputesCostAndProfit)
{
    const std::vector<DocumentCountRow> sales = DocumentCount(db(), detail(Kind::OutOrder));
    // The sale of deleted goods only is missing; the mixed one keeps its G1 line.
    EXPECT_EQ(documents(sales), (QStringList{kShop + "/50000/2", kShop + "/2700/1", kBranch + "/5000/1",
                                             kWild + "/1999/1"}));
    ASSERT_EQ(sales.size(), 4u);
    const DocumentCountRow& first = sales[0];
    EXPECT_EQ(first.orderNo, profitSale);
    EXPECT_EQ(first.date, QDate(2026, 4, 10));
    // The four charge slots in the order of the window's 运费, 税金, 回扣, 其它 columns, in cents.
    EXPECT_EQ(first.charges, (std::vector<qint64>{500, 300, 200, 0}));
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.lines[0].profit, 3000);
    EXPECT_EQ(first.lines[1].profit, 2000);
    EXPECT_EQ(first.lines[0].cost, 27000);
    EXPECT_DOUBLE_EQ(first.lines[0].avePrice, 27);
    EXPECT_EQ(first.profit, 4000);        // 30 + 20 - 5 - 3 - 2
    EXPECT_EQ(first.productCost, 45000);  // 500 - 40 - 5 - 3 - 2
    EXPECT_EQ(sales[1].profit, 0);        // sold at its average price
    EXPECT_EQ(sales[2].orderNo, mixedSale);
    EXPECT_EQ(sales[2].profit, 300);
    EXPECT_EQ(sales[2].productCost, 4700);

    // The charge totals equal the first document's, since it is the only sale with charges. Profit
    // adds 199 from the sale whose company name holds wildcard characters.
    const DocumentTotals t = TotalsOf(Kind::OutOrder, sales);
    EXPECT_EQ(t.allMoney, 50000 + 2700 + 5000 + 1999);
    EXPECT_EQ(t.profit, 4000 + 0 + 300 + 199);
    EXPECT_EQ(t.charges, (std::vector<qint64>{500, 300, 200, 0}));

    // Goods receipts: no cost, every line, charges 税金 and 其它 counted once.
    DetailCountCriteria c = detail(Kind::InOrderC, kSupplier, true);
    c.goodsNo = QStringLiteral("nothing");  // ignored in document mode
    const std::vector<DocumentCountRow> receipts = DocumentCount(db(), c);
    EXPECT_EQ(documents(receipts), (QStringList{kSupplier + "/5550/1", kSupplier + "/700/2"}));
    const DocumentTotals rt = TotalsOf(Kind::InOrderC, receipts);
    EXPECT_EQ(rt.allMoney, 6250);
    // Receipts have two charge slots; the window shows them as 1.11 and 2.22.
    EXPECT_EQ(rt.charges, (std::vector<qint64>{111, 222}));
}

TEST_P(TradeCounts, AnExactCompanyLeavesOutNamesThatHoldIt)
{
    // The partial name yields the shop and the branch whose name holds it. For each row, the exact
    // document total and the sum of the goods amounts must both equal the summary amount.
    const std::vector<CompanyCountRow> summary = CompanyCount(db(), {Kind::OutOrder, kApril, kShop});
    ASSERT_EQ(summary.size(), 2u);
    for (const CompanyCountRow& row : summary) {
        const DocumentTotals exact = TotalsOf(Kind::OutOrder, DocumentCount(db(), detail(Kind::OutOrder, row.company, true)));
        EXPECT_EQ(exact.allMoney, row.amount) << row.company.toStdString();
        qint64 goodsSum = 0;
        for (const GoodsCountRow& g : GoodsCount(db(), detail(Kind::OutOrder, row.company, true)))
            goodsSum += g.amount;
        EXPECT_EQ(goodsSum, row.amount) << row.company.toStdString();
    }
    // The partial name takes both.
    EXPECT_EQ(TotalsOf(Kind::OutOrder, DocumentCount(db(), detail(Kind::OutOrder, kShop))).allMoney, 57700);
}

TEST_P(TradeCounts, TheReturnsProfitIsTakenFromTheSalesProfit)
{
    // The exact shop only: sales profit 4000 less the return's 500 gives 3500.
    SalesProfitCount shop = SalesWithReturns(db(), detail(Kind::OutOrder, kShop, true));
    EXPECT_EQ(shop.salesTotals.profit, 4000);
    ASSERT_EQ(shop.returns.size(), 1u);
    EXPECT_EQ(shop.returns[0].orderNo, shopReturn);
    EXPECT_EQ(shop.returnTotals.profit, 500);        // 2 x (30 - 27) - 其它 1
    EXPECT_EQ(shop.returnTotals.productCost, 5400);  // 60 - 5 - 1
    EXPECT_EQ(shop.totalProfit, 3500);

    // No returns, so nothing is subtracted.
    SalesProfitCount none = SalesWithReturns(db(), detail(Kind::OutOrder, kWild, true));
    EXPECT_TRUE(none.returns.empty());
    EXPECT_EQ(none.totalProfit, none.salesTotals.profit);
    EXPECT_EQ(none.totalProfit, 199);

    // The cash flag narrows both.
    DetailCountCriteria cash = detail(Kind::OutOrder, kShop, true);
    cash.cash = 1;
    SalesProfitCount cashOnly = SalesWithReturns(db(), cash);
    EXPECT_EQ(cashOnly.sales.size(), 1u);
    EXPECT_TRUE(cashOnly.returns.empty());
}

TEST_P(TradeCounts, ACanceledRunStopsWithNothing)
{
    // Cancelled before any call, so each count throws Canceled instead of returning rows.
    Feedback f;
    f.cancel();
    EXPECT_THROW(CompanyCount(db(), {Kind::OutOrder, kApril, {}}, &f), Canceled);
    EXPECT_THROW(GoodsCount(db(), detail(Kind::OutOrder), &f), Canceled);
    EXPECT_THROW(DocumentCount(db(), detail(Kind::InOrderC), &f), Canceled);
    EXPECT_THROW(SalesWithReturns(db(), detail(Kind::OutOrder), &f), Canceled);
}

// Every test here runs once per engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, TradeCounts, testing::ValuesIn(qftest::kEngines));
