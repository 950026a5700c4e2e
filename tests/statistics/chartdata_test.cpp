// The figures of the summary charts on each engine: they equal the summary
// they are drawn from (monthly totals add up to the period's total, the
// rankings are the largest rows of the per-company and per-goods sums), only
// posted documents of the period count, the company text is taken literally.
#include "common/documenttables.h"
#include "statistics/chartdata.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>

using namespace qf;

namespace {

// Documents dated 2026-03-09 and 2026-06-01 fall just outside this period.
const DateRange kPeriod{QDate(2026, 3, 10), QDate(2026, 5, 31)};

class ChartData : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Every test gets a new database on the engine named by the parameter.
        t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
        QF_REQUIRE_DB(*t);
        // The goods are named 货物G1…G3, while order lines carry 旧名G1…G3. The rankings therefore
        // show whether goods are named from Goods or from the line.
        for (const char* g : {"G1", "G2", "G3"})
            db().execute(QStringLiteral("Insert into Goods(GNo,GName,GUnit) values(?,?,'个')"),
                         {QString::fromLatin1(g), QStringLiteral("货物") + QString::fromLatin1(g)});
        // Sales: 2026-03 24.33, 2026-04 100.30, 2026-05 57.00 in the period.
        order("OutOrder", {2026, 3, 15}, "城南商店", 1, {{"G1", 2, 10.5}, {"G2", 1, 3.33}});
        order("OutOrder", {2026, 4, 1}, "城南商店", 1, {{"G1", 1, 100}});
        order("OutOrder", {2026, 4, 30}, "城北百货", 1, {{"G3", 3, 0.1}});
        order("OutOrder", {2026, 4, 10}, "城北百货", 0, {{"G1", 50, 1}});  // saved only
        order("OutOrder", {2026, 4, 11}, "城北百货", 2, {{"G1", 60, 1}});  // reversed
        order("OutOrder", {2026, 5, 20}, "西郊店", 1, {{"G2", 10, 5}});
        // The '%' in this company name lets the filter tests check that the text is matched
        // literally.
        order("OutOrder", {2026, 5, 2}, "100%店", 1, {{"G3", 1, 7}});
        order("OutOrder", {2026, 3, 9}, "西郊店", 1, {{"G2", 1, 1}});  // before the period
        order("OutOrder", {2026, 6, 1}, "西郊店", 1, {{"G2", 1, 1}});  // after it
        // Goods receipts.
        order("InOrderC", {2026, 4, 5}, "华东供应", 1, {{"G1", 10, 4}});
        order("InOrderC", {2026, 5, 5}, "华北供应", 1, {{"G2", 5, 2}, {"G3", 1, 0.01}});
        order("InOrderC", {2026, 5, 6}, "华北供应", 0, {{"G2", 9, 9}});
    }
    Db& db() { return t->db(); }

    struct Line {
        const char* gno;
        double count;
        double price;
    };
    void order(const char* header, QDate date, const char* company, int tag, std::initializer_list<Line> lines)
    {
        // A running counter padded with zeros to eight digits: the first order is "00000001".
        const QString no = QStringLiteral("%1").arg(++m_no, 8, 10, QLatin1Char('0'));
        // Documents written straight with their status: the database's
        // rules off (they have no movements).
        qftest::RulesOff off(*t);
        const Db& db = off.db();
        double total = 0;
        for (const Line& l : lines) {
            db.execute(QStringLiteral("Insert into %1Sub(OrderNo,GNo,GName,GCount,GPrice) values(?,?,?,?,?)")
                             .arg(QLatin1String(header)),
                         {no, QString::fromLatin1(l.gno), QStringLiteral("旧名") + QString::fromLatin1(l.gno), l.count,
                          l.price});
            // Each line is rounded to money before it is summed, and the sum is rounded again. For
            // example, 2×10.5 + 1×3.33 gives AllMoney 24.33.
            total += roundMoney(l.count * l.price);
        }
        db.execute(QStringLiteral("Insert into %1(OrderNo,OrderDate,Company,AllMoney,Tag) values(?,?,?,?,?)")
                       .arg(QLatin1String(header)),
                   {no, date, QString::fromUtf8(company), roundMoney(total), tag});
        off.commit();
    }
    // The summary's rows: Sum(AllMoney) per company of the posted documents of the period.
    std::vector<ChartPoint> summaryRows(const char* header)
    {
        // Only posted documents (Tag=1) count, and the end of the period is exclusive.
        // dateRangeParams supplies both bounds.
        QSqlQuery q = db().exec(QStringLiteral("Select Company,Sum(AllMoney) from %1 where Tag=1 and OrderDate>=? "
                                               "and OrderDate<? Group by Company")
                                    .arg(QLatin1String(header)),
                                Dialect::dateRangeParams(kPeriod));
        std::vector<ChartPoint> rows;
        while (q.next())
            rows.push_back({q.value(0).toString(), qRound64(q.value(1).toDouble() * 100)});
        return rows;
    }
    static qint64 sum(const std::vector<ChartPoint>& points)
    {
        // Adds the points up through ChartSeries::total, which is how the charts total them.
        return ChartSeries{{}, ChartStyle::Bars, points}.total();
    }

    std::unique_ptr<qftest::TestDb> t;
    int m_no = 0;
};

TEST_P(ChartData, MonthlyTotalsAddUpToTheSummaryTotal)
{
    const std::vector<ChartPoint> months = MonthlyTotals(db(), ChartSource::Sales, kPeriod, {});
    // March: 24.33. April: 100 + 0.30 = 100.30, without the saved and the reversed orders. May: 50
    // + 7 = 57.00. The orders dated before and after the period are left out.
    EXPECT_EQ(months, (std::vector<ChartPoint>{{"2026-03", 2433}, {"2026-04", 10030}, {"2026-05", 5700}}));
    EXPECT_EQ(sum(months), sum(summaryRows("OutOrder")));

    // A month without documents is there with nothing; goods receipts likewise.
    const std::vector<ChartPoint> receipts =
        MonthlyTotals(db(), ChartSource::GoodsReceipts, {QDate(2026, 2, 1), QDate(2026, 5, 31)}, {});
    // February and March have no receipts and still appear with 0. April: 10×4 = 4000 cents. May:
    // 5×2 + 0.01 = 1001 cents, without the saved order of May 6.
    EXPECT_EQ(receipts,
              (std::vector<ChartPoint>{{"2026-02", 0}, {"2026-03", 0}, {"2026-04", 4000}, {"2026-05", 1001}}));
    EXPECT_EQ(sum(MonthlyTotals(db(), ChartSource::GoodsReceipts, kPeriod, {})), sum(summaryRows("InOrderC")));
}

TEST_P(ChartData, RankingsAreTheLargestRowsOfTheSums)
{
    for (const char* header : {"OutOrder", "InOrderC"}) {
        const ChartSource source = QLatin1String(header) == QLatin1String("OutOrder") ? ChartSource::Sales
                                                                                      : ChartSource::GoodsReceipts;
        const std::vector<ChartPoint> rows = summaryRows(header);
        // Counts of 0 and of 10, more than there are rows, check both ends of the ranking.
        for (int n : {0, 1, 2, 10}) {
            const std::vector<ChartPoint> top = TopCompanies(db(), source, kPeriod, {}, n, false);
            EXPECT_EQ(top, TopOf(rows, n, false)) << header << n;
            // With the rest as "其它" nothing of the summary is lost.
            EXPECT_EQ(sum(TopCompanies(db(), source, kPeriod, {}, n, true)), sum(rows)) << header << n;
            EXPECT_EQ(sum(TopGoods(db(), source, kPeriod, {}, n, true)), sum(rows)) << header << n;
        }
    }
    // 城南商店: 24.33 + 100 = 12433 cents. 西郊店: 5000. The rest is 城北百货's 30 plus 100%店's 700, which
    // gives 730.
    EXPECT_EQ(TopCompanies(db(), ChartSource::Sales, kPeriod, {}, 2, true),
              (std::vector<ChartPoint>{{"城南商店", 12433}, {"西郊店", 5000}, {"其它", 730}}));
    // Goods by number, named as the goods are named now.
    EXPECT_EQ(TopGoods(db(), ChartSource::Sales, kPeriod, {}, 2, true),
              (std::vector<ChartPoint>{{"货物G1", 12100}, {"货物G2", 5333}, {"其它", 730}}));
    EXPECT_EQ(TopGoods(db(), ChartSource::GoodsReceipts, kPeriod, {}, 5, false),
              (std::vector<ChartPoint>{{"货物G1", 4000}, {"货物G2", 1000}, {"货物G3", 1}}));
}

TEST_P(ChartData, TheCompanyTextIsALiteralPartOfTheName)
{
    struct Case {
        const char* company;
        qint64 total;
    };
    // "店" matches 城南商店, 西郊店 and 100%店. "%" matches only 100%店, so it is not a wildcard. An empty
    // text matches everything: 2433 + 10030 + 5700 = 18163.
    const Case cases[] = {{"店", 12433 + 5000 + 700}, {"城南", 12433}, {"%", 700}, {"无此", 0}, {"", 18163}};
    for (const Case& c : cases) {
        const QString company = QString::fromUtf8(c.company);
        EXPECT_EQ(sum(MonthlyTotals(db(), ChartSource::Sales, kPeriod, company)), c.total) << c.company;
        EXPECT_EQ(sum(TopCompanies(db(), ChartSource::Sales, kPeriod, company, 1, true)), c.total) << c.company;
        EXPECT_EQ(sum(TopGoods(db(), ChartSource::Sales, kPeriod, company, 1, true)), c.total) << c.company;
    }
}

TEST(ChartTop, TiesByLabelAndNoOthersWithoutARest)
{
    const std::vector<ChartPoint> points{{"b", 5}, {"a", 5}, {"c", 9}, {"d", -1}};
    // Equal values are ordered by label, so "a" comes before "b". The rest is summed into one "其它"
    // point: 5 + (−1) = 4. When nothing is left over there is no such point, and n = 0 puts
    // everything, 18, into it.
    EXPECT_EQ(TopOf(points, 2, true), (std::vector<ChartPoint>{{"c", 9}, {"a", 5}, {"其它", 4}}));
    EXPECT_EQ(TopOf(points, 4, true), (std::vector<ChartPoint>{{"c", 9}, {"a", 5}, {"b", 5}, {"d", -1}}));
    EXPECT_EQ(TopOf(points, 0, true), (std::vector<ChartPoint>{{"其它", 18}}));
    EXPECT_TRUE(TopOf({}, 3, true).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartData, testing::ValuesIn(qftest::kEngines));

}  // namespace

// ---- the pane beside a summary

#include "app/datamodule.h"
#include "common/ui/resultchart.h"
#include "statistics/ui/summarychartpane.h"

#include <QTabWidget>

namespace {

class ChartPane : public ChartData {
protected:
    void SetUp() override
    {
        ChartData::SetUp();
        // If the base SetUp has already failed, there is no database to hand to the application.
        if (HasFatalFailure())
            return;
        // The application connection is pointed at this test's database. TearDown resets it to an
        // empty Db, so later tests cannot reach this one.
        DM().AdoConn = db();
    }
    void TearDown() override { DM().AdoConn = Db(); }
};

TEST_P(ChartPane, FollowsTheCriteriaOnAWorker)
{
    TSummaryChartPane sales(ChartSource::Sales);
    sales.setTopCount(2);
    ASSERT_EQ(sales.tabs()->count(), 3);
    EXPECT_EQ(sales.tabs()->tabText(0), "按月");
    EXPECT_EQ(sales.tabs()->tabText(1), "货物排行");
    EXPECT_EQ(sales.tabs()->tabText(2), "客户排行");
    bool done = false;
    QObject::connect(&sales, &TSummaryChartPane::finished, [&](bool ok) { done = ok; });
    sales.refresh({kPeriod, {}});
    // refresh returns while the work is still running, so the window stays usable.
    EXPECT_TRUE(sales.isRunning());  // the window goes on meanwhile
    sales.waitForRun();
    EXPECT_TRUE(done);
    EXPECT_EQ(sales.monthsChart()->series().points, MonthlyTotals(db(), ChartSource::Sales, kPeriod, {}));
    EXPECT_EQ(sales.monthsChart()->series().style, ChartStyle::Line);
    EXPECT_EQ(sales.goodsChart()->series().points, TopGoods(db(), ChartSource::Sales, kPeriod, {}, 2, true));
    EXPECT_EQ(sales.companiesChart()->series().points, TopCompanies(db(), ChartSource::Sales, kPeriod, {}, 2, true));

    // Other criteria: a second refresh replaces the first one still going.
    sales.refresh({kPeriod, {}});
    sales.refresh({{QDate(2026, 4, 1), QDate(2026, 4, 30)}, QStringLiteral("城南")});
    sales.waitForRun();
    EXPECT_EQ(sales.monthsChart()->series().points, (std::vector<ChartPoint>{{"2026-04", 10000}}));
    EXPECT_EQ(sales.companiesChart()->series().points, (std::vector<ChartPoint>{{"城南商店", 10000}}));

    TSummaryChartPane receipts(ChartSource::GoodsReceipts);
    // For goods receipts the third tab is labelled for suppliers.
    EXPECT_EQ(receipts.tabs()->tabText(2), "供应商排行");
    receipts.refresh({kPeriod, {}});
    receipts.waitForRun();
    EXPECT_EQ(receipts.companiesChart()->series().total(), sum(summaryRows("InOrderC")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartPane, testing::ValuesIn(qftest::kEngines));

}  // namespace
