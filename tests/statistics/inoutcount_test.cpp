// The goods in/out statistics on each engine: the columns of each source,
// what is left out, one row per goods item, the closing stock of a past and
// of the current month, January's opening, the conditions.
#include "inoutfixture.h"

#include "common/documenttables.h"
#include "common/refusal.h"
#include "statistics/inoutcount.h"

#include <map>

using namespace qf;
using namespace stattest;

namespace {

const QDate kJune20(2026, 6, 20);  // May is a past month
const QDate kMay20(2026, 5, 20);   // May is the current month

class InOut : public InOutTest {
protected:
    void SetUp() override
    {
        InOutTest::SetUp();
        if (HasFatalFailure())
            return;
        const qint64 g1 = addGoods(QStringLiteral("G1"));
        const qint64 g2 = addGoods(QStringLiteral("G2"));
        const qint64 g3 = addGoods(QStringLiteral("G3"));
        addGoods(QStringLiteral("G4"));
        const qint64 g5 = addGoods(QStringLiteral("G5"), QStringLiteral("C"));
        addGoods(QStringLiteral("G6"));
        openWith(g1, QStringLiteral("G1"), 20);
        openWith(g2, QStringLiteral("G2"), 10);
        openWith(g3, QStringLiteral("G3"), 8);
        openWith(g5, QStringLiteral("G5"), 6);
        // G1: 10 received, 2 back from a customer (the line's name an old
        // copy), 5 sold: in 12, out 5.  Left out: a receipt saved only, one
        // posted and reversed, a sale in June.
        document(Kind::InOrderC, QDate(2026, 5, 3), {{"G1", 10, {}}});
        document(Kind::BackOrder, QDate(2026, 5, 6), {{"G1", 2, QStringLiteral("旧名称")}});
        document(Kind::OutOrder, QDate(2026, 5, 8), {{"G1", 5, {}}});
        document(Kind::InOrderC, QDate(2026, 5, 9), {{"G1", 100, {}}}, false);
        document(Kind::InOrderC, QDate(2026, 5, 10), {{"G1", 7, {}}}, true, true);
        document(Kind::OutOrder, QDate(2026, 6, 2), {{"G1", 1, {}}});
        // Stocktakes: G2 found 3 more, G3 found 3 fewer.
        document(Kind::InvOrder, QDate(2026, 5, 12), {{"G2", 13, {}}, {"G3", 5, {}}});
        // G4: 5 in and 5 out, nothing left.
        document(Kind::InOrderC, QDate(2026, 5, 4), {{"G4", 5, {}}});
        document(Kind::OutOrder, QDate(2026, 5, 5), {{"G4", 5, {}}});
        // G5: 2 back to the supplier on the last day of May.
        document(Kind::BackOrderC, QDate(2026, 5, 31), {{"G5", 2, {}}});
        // G7: created after the snapshot, 4 received.
        addGoods(QStringLiteral("G7"));
        document(Kind::InOrderC, QDate(2026, 5, 1), {{"G7", 4, {}}});
    }

    std::map<QString, InOutRow> count(int year, int month, const QDate& today, bool onlyMoving = true)
    {
        InOutCriteria c;
        c.year = year;
        c.month = month;
        c.today = today;
        c.onlyMoving = onlyMoving;
        std::map<QString, InOutRow> out;
        for (const InOutRow& r : InOutCount(db(), c))
            out[r.gno] = r;
        return out;
    }
};

QString columns(const InOutRow& r)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(r.opening).arg(r.in).arg(r.out).arg(r.counted).arg(r.closing);
}

}  // namespace

TEST_P(InOut, PastMonthColumnsPerSourceAndClosingFromTheJournal)
{
    InOutCriteria c;
    c.year = 2026;
    c.month = 5;
    c.today = kJune20;
    const std::vector<InOutRow> rows = InOutCount(db(), c);
    QStringList order;
    for (const InOutRow& r : rows)
        order << r.gno;
    // G6 never moved and holds nothing; every other item once, by number.
    EXPECT_EQ(order, (QStringList{"G1", "G2", "G3", "G4", "G5", "G7"}));

    std::map<QString, InOutRow> m = count(2026, 5, kJune20);
    // Closing at the end of May: the June sale is not in it.
    EXPECT_EQ(columns(m["G1"]), QStringLiteral("20 12 5 0 27"));
    EXPECT_EQ(columns(m["G2"]), QStringLiteral("10 0 0 3 13"));
    EXPECT_EQ(columns(m["G3"]), QStringLiteral("8 0 0 -3 5"));
    EXPECT_EQ(columns(m["G4"]), QStringLiteral("0 5 5 0 0"));
    EXPECT_EQ(columns(m["G5"]), QStringLiteral("6 0 2 0 4"));
    EXPECT_EQ(columns(m["G7"]), QStringLiteral("0 4 0 0 4"));
    // The goods' name, not the copy on the return line.
    EXPECT_EQ(m["G1"].gname, QStringLiteral("货物G1"));
    EXPECT_EQ(m["G1"].gcolor, QStringLiteral("红"));
    EXPECT_EQ(m["G1"].gunit, QStringLiteral("个"));
}

TEST_P(InOut, PastMonthClosingIsOpeningPlusMovementsAndMovementsAgreeWithTheJournal)
{
    const std::map<QString, InOutRow> m = count(2026, 5, kJune20, false);
    ASSERT_EQ(m.size(), 7u);
    for (const auto& [gno, r] : m) {
        EXPECT_DOUBLE_EQ(r.closing, roundQty(r.opening + r.in - r.out + r.counted)) << gno.toStdString();
        // The journal's changes of May made by the counted kinds.
        const double journal =
            db().scalar(QStringLiteral("Select COALESCE(sum(m.Qty),0) from StockMove m join Goods g on g.GID=m.GID "
                                       "where g.GNo=? and m.Kind in (?,?,?,?,?) and m.MoveDate>=? and m.MoveDate<?"),
                        {gno, Kind::InOrderC, Kind::BackOrder, Kind::OutOrder, Kind::BackOrderC, Kind::InvOrder,
                         QStringLiteral("2026-05-01"), QStringLiteral("2026-06-01")})
                .toDouble();
        EXPECT_DOUBLE_EQ(roundQty(r.in - r.out + r.counted), roundQty(journal)) << gno.toStdString();
    }
    // June opens where May closed once June's snapshot is taken.
    for (const auto& [gno, r] : m)
        snapshot(QDate(2026, 5, 1), gno, r.closing);
    const std::map<QString, InOutRow> june = count(2026, 6, kJune20, false);
    for (const auto& [gno, r] : m)
        EXPECT_DOUBLE_EQ(june.at(gno).opening, r.closing) << gno.toStdString();
}

TEST_P(InOut, CurrentMonthClosesWithThePresentStockOfEveryItem)
{
    std::map<QString, InOutRow> m = count(2026, 5, kMay20);
    EXPECT_EQ(columns(m["G1"]), QStringLiteral("20 12 5 0 26"));  // the June sale is posted already
    // Created after the snapshot: no opening, but its stock as the closing.
    EXPECT_EQ(columns(m["G7"]), QStringLiteral("0 4 0 0 4"));
    EXPECT_EQ(m.count(QStringLiteral("G6")), 0u);
    // Without the filter every goods item is there, G6 with zeros.
    m = count(2026, 5, kMay20, false);
    EXPECT_EQ(columns(m.at(QStringLiteral("G6"))), QStringLiteral("0 0 0 0 0"));
}

TEST_P(InOut, JanuaryOpensFromDecemberAndAMonthBeforeTheJournalClosesWithItsSnapshot)
{
    snapshot(QDate(2025, 12, 1), QStringLiteral("G1"), 4);
    snapshot(QDate(2026, 12, 1), QStringLiteral("G1"), 99);  // December of the same year is not it
    snapshot(QDate(2026, 1, 1), QStringLiteral("G1"), 9);
    std::map<QString, InOutRow> m = count(2026, 1, kJune20);
    EXPECT_EQ(columns(m["G1"]), QStringLiteral("4 0 0 0 9"));
    // March ended before the journal began (30 April): its own snapshot.
    snapshot(QDate(2026, 3, 1), QStringLiteral("G2"), 15);
    m = count(2026, 3, kJune20);
    EXPECT_EQ(columns(m["G2"]), QStringLiteral("0 0 0 0 15"));
    EXPECT_EQ(m.count(QStringLiteral("G1")), 0u);
}

TEST_P(InOut, Conditions)
{
    struct Case {
        const char* goodsNo;
        const char* goodsName;
        const char* category;
        QStringList expected;
    };
    const Case cases[] = {
        {"1", "", "", {"G1"}},
        {"g", "", "", {"G1", "G2", "G3", "G4", "G5", "G7"}},  // either case
        {"", "货物G2", "", {"G2"}},
        {"", "旧名称", "", {}},  // a line's old copy of the name is not the item's name
        {"", "", "配件", {"G5"}},
        {"", "", "C", {"G5"}},
        {"", "", "X", {}},
        {"%", "", "", {}},  // wildcards typed are taken literally
        {"G", "货物", "成品", {"G1", "G2", "G3", "G4", "G7"}},
    };
    for (const Case& k : cases) {
        InOutCriteria c;
        c.year = 2026;
        c.month = 5;
        c.today = kJune20;
        c.goodsNo = QString::fromUtf8(k.goodsNo);
        c.goodsName = QString::fromUtf8(k.goodsName);
        c.category = QString::fromUtf8(k.category);
        QStringList got;
        for (const InOutRow& r : InOutCount(db(), c))
            got << r.gno;
        EXPECT_EQ(got, k.expected) << k.goodsNo << "/" << k.goodsName << "/" << k.category;
    }
}

TEST_P(InOut, AMonthThatIsNoMonthIsRefused)
{
    InOutCriteria c;
    c.year = 2026;
    c.month = 13;
    try {
        InOutCount(db(), c);
        FAIL() << "no refusal";
    } catch (const Refusal& r) {
        EXPECT_EQ(r.message(), QStringLiteral("输入的年月不正确！"));
    }
    EXPECT_EQ(InOutPeriodText(2026, 5), QStringLiteral("月份：2026 年 5 月"));
}

INSTANTIATE_TEST_SUITE_P(Engines, InOut, testing::ValuesIn(qftest::kEngines));
