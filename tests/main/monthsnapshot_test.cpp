/*
 * Tests the monthly stock snapshot on each engine in kEngines. SnapshotMonth gives the first day
 * of the month before a date, and TakeMonthlySnapshot writes MonthRep rows dated that month and
 * returns how many it wrote. It writes one row per goods and warehouse stock, plus a row for goods
 * with no stock at all. Each TEST_P builds its own TestDb, guarded by QF_REQUIRE_DB, and seeds it
 * with addGoods. The tests cover a repeated start, a month already present, a failed write tried
 * again, two connections at once and the cash default read from SysSet.
 */
#include "main/cashdefault.h"
#include "main/monthsnapshot.h"
#include "support/testdb.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

namespace {

class SnapshotTest : public ::testing::TestWithParam<const char*> {
protected:
    QString engine() const { return QString::fromLatin1(GetParam()); }

    // Two goods: G1 with 5 in warehouse 01 and 2 in 02, G2 without any stock.
    static void addGoods(qftest::TestDb& t)
    {
        const Db& db = t.db();
        const qint64 g1 = db.insertReturningId(
            QStringLiteral("insert into Goods(GNo, GName, GColor, GUnit) values(?, ?, ?, ?)"), QStringLiteral("GID"),
            {QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("黑"), QStringLiteral("个")});
        db.insertReturningId(QStringLiteral("insert into Goods(GNo, GName) values(?, ?)"), QStringLiteral("GID"),
                             {QStringLiteral("G2"), QStringLiteral("螺母")});
        t.setOpeningStock(g1, 5.5, QStringLiteral("01"));
        t.setOpeningStock(g1, 2, QStringLiteral("02"));
    }

    static int rowsDated(const Db& db, const QDate& d)
    {
        // A range from d to d, so only rows dated that day are counted. Dialect builds both the
        // condition and its parameters for the engine in use.
        const DateRange r{d, d};
        return db.scalar(QStringLiteral("select count(*) from MonthRep where ") +
                             Dialect::dateRangeCondition(QStringLiteral("RepDate")),
                         Dialect::dateRangeParams(r))
            .toInt();
    }
};

TEST(SnapshotMonthTest, IsTheFirstDayOfThePreviousMonth)
{
    // Each pair is a today and its expected month. The cases are mid-month, the first of a month,
    // the last of a month and late December, each giving the first of the previous month. January
    // crosses the year: 2025-01-15 gives 2024-12-01.
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2025, 1, 15), QDate(2024, 12, 1)}, {QDate(2025, 1, 1), QDate(2024, 12, 1)},
        {QDate(2025, 3, 31), QDate(2025, 2, 1)},  {QDate(2024, 12, 31), QDate(2024, 11, 1)},
    };
    for (const auto& [today, month] : cases)
        EXPECT_EQ(SnapshotMonth(today), month) << today.toString(Qt::ISODate).toStdString();
}

TEST_P(SnapshotTest, FirstStartInAMonthWritesEveryGoodsStockOnce)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    addGoods(t);
    // G1 has two warehouse rows (5.5 in 01 and 2 in 02) and G2 has none. That makes 3 rows, all
    // dated 2024-12-01 for a start on 2025-01-20.
    EXPECT_EQ(TakeMonthlySnapshot(t.db(), QDate(2025, 1, 20)), 3);
    EXPECT_EQ(rowsDated(t.db(), QDate(2024, 12, 1)), 3);
    const auto recs = t.db().records(QStringLiteral(
        "select GNo, GName, GColor, GUnit, LMStock, RepDate from MonthRep order by GNo, LMStock"));
    // Ordered by GNo then LMStock: G1 with 2, then G1 with 5.5, then G2. G2's row still has a
    // non-null LMStock.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].value(QStringLiteral("GName")).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(recs[0].value(QStringLiteral("GUnit")).toString(), QStringLiteral("个"));
    EXPECT_DOUBLE_EQ(recs[0].value(QStringLiteral("LMStock")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(recs[1].value(QStringLiteral("LMStock")).toDouble(), 5.5);
    EXPECT_EQ(recs[2].value(QStringLiteral("GNo")).toString(), QStringLiteral("G2"));
    EXPECT_FALSE(recs[2].value(QStringLiteral("LMStock")).isNull());
    EXPECT_EQ(toDate(recs[2].value(QStringLiteral("RepDate"))), QDate(2024, 12, 1));

    // A second start that month adds nothing, the next month takes its own.
    EXPECT_EQ(TakeMonthlySnapshot(t.db(), QDate(2025, 1, 31)), 0);
    // The 2025-01-31 call wrote nothing, so the total stays at 3. The 2025-02-01 call targets
    // January, a month with no rows yet, and writes another 3.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from MonthRep")).toInt(), 3);
    EXPECT_EQ(TakeMonthlySnapshot(t.db(), QDate(2025, 2, 1)), 3);
    EXPECT_EQ(rowsDated(t.db(), QDate(2025, 1, 1)), 3);
}

TEST_P(SnapshotTest, AMonthWithRowsAlreadyIsNotTakenAgain)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    addGoods(t);
    // One December row already exists before the 2025-01-05 call. That call returns 0 and leaves
    // the table at that single row, although G1's other warehouse and G2 have no row.
    t.db().execute(QStringLiteral("insert into MonthRep(RepDate, GNo, LMStock) values(?, ?, ?)"),
                   {QDate(2024, 12, 1), QStringLiteral("G1"), 1});
    EXPECT_EQ(TakeMonthlySnapshot(t.db(), QDate(2025, 1, 5)), 0);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from MonthRep")).toInt(), 1);
}

TEST_P(SnapshotTest, AFailedSnapshotIsReportedAndTriedAgainNextStart)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    addGoods(t);
    // Renaming the table through the owner connection makes the write fail with SqlError. Once the
    // name is restored, MonthRepLog is still empty, and the next call for the same date writes all
    // 3 rows.
    t.owner().exec(QStringLiteral("alter table MonthRep rename to MonthRepAway"));
    EXPECT_THROW(TakeMonthlySnapshot(t.db(), QDate(2025, 1, 5)), SqlError);
    t.owner().exec(QStringLiteral("alter table MonthRepAway rename to MonthRep"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from MonthRepLog")).toInt(), 0);
    EXPECT_EQ(TakeMonthlySnapshot(t.db(), QDate(2025, 1, 5)), 3);
}

TEST_P(SnapshotTest, TwoWorkstationsStartingTogetherWriteOneSet)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    addGoods(t);
    std::atomic<int> ready{0};
    std::atomic<int> written{0};
    std::atomic<int> failures{0};
    // Each thread opens its own named connection to the same database: the SQLite file, or the
    // PostgreSQL database when pgDatabase is set. It spins on ready until both connections are
    // open, so the two snapshots start as close together as possible. An SqlError is counted as a
    // failure instead of leaving the thread.
    auto workstation = [&](int n) {
        const QString name = QStringLiteral("snapshot-%1").arg(n);
        {
            QString error;
            Db db = t.pgDatabase().isEmpty()
                        ? Db::openSqlite(t.sqlitePath(), name, &error)
                        : Db::openPostgres(qftest::PgServer::host(), qftest::PgServer::port(), t.pgDatabase(),
                                           qftest::PgServer::appUser(), QString(), name, &error);
            ++ready;
            while (ready < 2)
                QThread::yieldCurrentThread();
            try {
                written += TakeMonthlySnapshot(db, QDate(2025, 1, 2));
            } catch (const SqlError&) {
                ++failures;
            }
            db.close();
        }
    };
    // Each of three rounds starts from empty MonthRep and MonthRepLog tables and resets ready and
    // written. failures is never reset, so a failure in any round fails every later round. Between
    // them the two threads must write exactly 3 rows, so one writes the set and the other writes
    // 0.
    for (int round = 0; round < 3; ++round) {
        t.db().execute(QStringLiteral("delete from MonthRep"));
        t.db().execute(QStringLiteral("delete from MonthRepLog"));
        ready = 0;
        written = 0;
        QThread* a = QThread::create(workstation, 1);
        QThread* b = QThread::create(workstation, 2);
        a->start();
        b->start();
        a->wait();
        b->wait();
        delete a;
        delete b;
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(written, 3);
        EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from MonthRep")).toInt(), 3);
    }
}

TEST_P(SnapshotTest, CashDefaultIsReadFromSysSet)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    // LoadCashDefault takes SysSet's XJTag into the value CashDefault() returns. A fresh database
    // gives 0, and after XJTag=1 a second load gives 1.
    LoadCashDefault(t.db());
    EXPECT_EQ(CashDefault(), 0);
    t.db().execute(QStringLiteral("update SysSet set XJTag=1"));
    LoadCashDefault(t.db());
    EXPECT_EQ(CashDefault(), 1);
    // CashDefault() returns an assignable value that outlives the test, so it is set back to 0 for
    // the tests that follow.
    CashDefault() = 0;
}

// Runs every TEST_P of SnapshotTest once for each engine name in kEngines, which engine() reads
// back through GetParam.
INSTANTIATE_TEST_SUITE_P(Engines, SnapshotTest, ::testing::ValuesIn(qftest::kEngines));

}  // namespace
