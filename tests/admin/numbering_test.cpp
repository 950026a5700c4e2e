#include "admintest.h"
#include "app/schemaupgrade.h"
#include "common/documenttables.h"
#include "common/numbering.h"
#include "support/atonce.h"

#include <QSqlQuery>
#include <QThread>
#include <set>

using namespace qf;
using admintest::addGoods;
using admintest::addReceipt;
using admintest::avePrice;
using qftest::TestDb;

class NumberingTest : public admintest::EngineTest {};

TEST_P(NumberingTest, NextNumberFollowsTheLargestAllDigitNumber)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    struct Case {
        const char* what;
        QStringList stored;
        const char* next;
    };
    const Case cases[] = {
        {"empty table", {}, "00000001"},
        {"hand-typed short numbers only", {"12", "0000041", "9999999"}, "00000001"},
        {"largest 00000041", {"00000007", "00000041", "00000039"}, "00000042"},
        {"non-numeric long number present", {"00000041", "ZZZZZZZZZZ", "0000004A"}, "00000042"},
        {"past eight digits", {"99999999"}, "100000000"},
        {"nine digits beat eight", {"100000000", "99999999"}, "100000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.db().execute(QStringLiteral("Delete from OutOrder"));
        for (const QString& no : c.stored)
            t.db().execute(QStringLiteral("Insert into OutOrder(OrderNo) values(?)"), {no});
        EXPECT_EQ(GetOrderNo(t.db(), Kind::OutOrder).value_or(QStringLiteral("<none>")), QLatin1String(c.next));
    }
}

TEST_P(NumberingTest, EveryKindHasItsTableAndReceiptsTheirOwnSeries)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 100})
        EXPECT_EQ(GetOrderNo(t.db(), kind).value_or(QString()), QStringLiteral("00000001")) << kind;
    EXPECT_FALSE(GetOrderNo(t.db(), 42).has_value());
    EXPECT_EQ(OrderSeries(Kind::ZCOrder)->table, QStringLiteral("ZCOrder"));
    EXPECT_EQ(OrderSeries(Kind::JHOrder)->table, QStringLiteral("JHOrder"));

    EXPECT_EQ(GetReceiptNo(t.db()), QStringLiteral("000001"));
    for (const char* no : {"000009", "A-77", "3"})
        t.db().execute(QStringLiteral("Insert into Receipt(ThOrderNo) values(?)"), {QLatin1String(no)});
    EXPECT_EQ(GetReceiptNo(t.db()), QStringLiteral("000010"));
}

// Every number series has its number-order index, and SQLite's plan for the
// next number reads it instead of sorting the table.
TEST_P(NumberingTest, EverySeriesIsReadFromItsNumberOrderIndex)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    std::vector<const NumberSeries*> series{&ReceiptSeries()};
    for (const DocumentTables& d : documentTables())
        series.push_back(OrderSeries(d.kind));
    for (const NumberSeries* s : series) {
        SCOPED_TRACE(s->table.toStdString());
        const NumberedColumn* indexed = nullptr;
        for (const NumberedColumn& n : numberedColumns())
            if (s->table == QLatin1String(n.table) && s->column == QLatin1String(n.column))
                indexed = &n;
        ASSERT_NE(indexed, nullptr) << "a number series without its index";
        const QString name = numberOrderIndexName(*indexed);
        const bool exists = t.db().engine() == Engine::PostgreSQL
                                ? t.db().exists(QStringLiteral("select 1 from pg_indexes where indexname=?"), {name.toLower()})
                                : t.db().exists(QStringLiteral("select 1 from sqlite_master where type='index' and name=?"), {name});
        EXPECT_TRUE(exists) << name.toStdString();
        if (t.db().engine() != Engine::SQLite)
            continue;
        QString plan;
        QSqlQuery q = t.db().exec(QStringLiteral("EXPLAIN QUERY PLAN select %1 from %2 where length(%1) >= 8 and %1 NOT GLOB '*[^0-9]*' "
                                                 "order by length(ltrim(%1,'0')) desc, ltrim(%1,'0') desc limit 1")
                                      .arg(s->column, s->table));
        while (q.next())
            plan += q.value(3).toString() + u'\n';
        EXPECT_TRUE(plan.contains(name)) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    }
}

TEST_P(NumberingTest, CheckOrderNoReplacesATakenNumberSilently)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    t.db().execute(QStringLiteral("Insert into InOrderC(OrderNo) values('00000005')"));
    QString no = QStringLiteral("00000005");
    EXPECT_TRUE(CheckOrderNo(t.db(), Kind::InOrderC, no));
    EXPECT_EQ(no, QStringLiteral("00000006"));
    QString free = QStringLiteral("00000003");
    EXPECT_TRUE(CheckOrderNo(t.db(), Kind::InOrderC, free));
    EXPECT_EQ(free, QStringLiteral("00000003"));
}

namespace {
// Header and one line, as a document save writes them.
NumberedInsert salesOrder(const Db& db, const QString& company)
{
    return [&db, company](const QString& no) {
        db.execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values(?,?)"), {no, company});
        db.execute(QStringLiteral("Insert into OutOrderSub(OrderNo,GNo,GCount) values(?,?,1)"),
                   {no, QStringLiteral("G1")});
    };
}
}  // namespace

TEST_P(NumberingTest, SavingUnderANumberTakenMeanwhileUsesTheNextFreeOne)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db second = t.openSecond(QStringLiteral("second-workstation"));
    ASSERT_TRUE(second.isOpen());
    // Both workstations start a new order and are shown the same number.
    const QString shownFirst = GetOrderNo(t.db(), Kind::OutOrder).value();
    const QString shownSecond = GetOrderNo(second, Kind::OutOrder).value();
    ASSERT_EQ(shownFirst, shownSecond);

    EXPECT_EQ(InsertWithOrderNo(t.db(), Kind::OutOrder, shownFirst, salesOrder(t.db(), QStringLiteral("甲"))),
              QStringLiteral("00000001"));
    // The second save happens inside the caller's own transaction.
    QString stored;
    {
        Transaction tx(second);
        stored = InsertWithOrderNo(second, Kind::OutOrder, shownSecond, salesOrder(second, QStringLiteral("乙")));
        second.execute(QStringLiteral("Update OutOrder set Remark='saved' where OrderNo=?"), {stored});
        tx.commit();
    }
    EXPECT_EQ(stored, QStringLiteral("00000002"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select Company from OutOrder where OrderNo='00000002'")).toString(),
              QStringLiteral("乙"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from OutOrderSub")).toInt(), 2);
    // An empty number takes the next one; other failures are not retried.
    EXPECT_EQ(InsertWithOrderNo(t.db(), Kind::OutOrder, QString(), salesOrder(t.db(), QStringLiteral("丙"))),
              QStringLiteral("00000003"));
    EXPECT_THROW(InsertWithOrderNo(t.db(), Kind::OutOrder, QString(),
                                   [&](const QString&) { t.db().exec(QStringLiteral("Insert into NoSuchTable values(1)")); }),
                 SqlError);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from OutOrder")).toInt(), 3);
    EXPECT_FALSE(t.db().inTransaction());
    second.close();
}

namespace {
// Counts the warnings of Qt's PostgreSQL driver that a prepared statement
// could not be freed (it then stays on the server for the session).
int& unfreedStatements()
{
    static int n = 0;
    return n;
}
void countUnfreed(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("Unable to free statement")))
        ++unfreedStatements();
    else
        qt_message_output(type, context, text);
}
}  // namespace

// A clash on the number is taken back to a savepoint and the next number
// tried; the statement that clashed is freed, so a thousand clashes leave
// the session with the prepared statements it had (PostgreSQL keeps them
// per session until they are freed).
TEST_P(NumberingTest, AThousandClashesLeaveNoStatementBehind)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    auto voucher = [&](const QString& no) {
        db.execute(QStringLiteral("Insert into ZCOrder(OrderNo,OrderDate) values(?,?)"), {no, QDate(2026, 5, 1)});
    };
    const QString first = InsertWithOrderNo(db, Kind::ZCOrder, QString(), voucher);
    const bool pg = db.engine() == Engine::PostgreSQL;
    const QString prepared = QStringLiteral("select count(*) from pg_prepared_statements");
    const int before = pg ? db.scalar(prepared).toInt() : 0;
    unfreedStatements() = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countUnfreed);
    constexpr int kClashes = 1000;
    for (int i = 0; i < kClashes; ++i)
        InsertWithOrderNo(db, Kind::ZCOrder, first, voucher);  // always the taken first number
    qInstallMessageHandler(previous);
    EXPECT_EQ(unfreedStatements(), 0);
    if (pg)
        EXPECT_EQ(db.scalar(prepared).toInt(), before);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(distinct OrderNo) from ZCOrder")).toInt(), kClashes + 1);
    EXPECT_FALSE(db.inTransaction());
}

TEST_P(NumberingTest, TwoWorkstationsSavingAtOnceStoreDifferentNumbers)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    constexpr int kWorkstations = 2;
    constexpr int kOrdersEach = 15;
    std::vector<QStringList> numbers(kWorkstations);
    const int failures = qftest::RunAtOnce(t, kWorkstations, kOrdersEach, QStringLiteral("workstation"), [&](const Db& db, int w, int) {
        numbers[w] << InsertWithOrderNo(db, Kind::OutOrder, QString(), [&](const QString& no) {
            QThread::msleep(2);  // widen the window between reading and writing
            salesOrder(db, QStringLiteral("WS%1").arg(w))(no);
        });
    });
    EXPECT_EQ(failures, 0);
    std::set<QString> distinct;
    for (const QStringList& l : numbers)
        distinct.insert(l.begin(), l.end());
    EXPECT_EQ(int(distinct.size()), kWorkstations * kOrdersEach);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(distinct OrderNo) from OutOrder")).toInt(),
              kWorkstations * kOrdersEach);
    EXPECT_EQ(GetOrderNo(t.db(), Kind::OutOrder).value(), QStringLiteral("%1").arg(kWorkstations * kOrdersEach + 1, 8, 10, QChar(u'0')));
}

TEST_P(NumberingTest, AveragePriceIsWeightedOverTheDayWindow)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    const QDate last(2026, 3, 31);
    addGoods(db, QStringLiteral("G1"), 1.0, 1.5);
    addReceipt(t, QStringLiteral("00000001"), last, QStringLiteral("供应商甲"),
               {{QStringLiteral("G1"), 10, 2.0}, {QStringLiteral("G1"), 30, 3.0}});
    EXPECT_EQ(CalcAvePrice(db, 90, QStringLiteral("G1")).value_or(-1), 2.75);
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), 2.75);

    // Window edges: 90 days before the latest purchase counts, 91 does not;
    // unposted receipts and lines without a price never count.
    addReceipt(t, QStringLiteral("00000002"), last.addDays(-90), QStringLiteral("供应商甲"), {{QStringLiteral("G1"), 40, 1.0}});
    addReceipt(t, QStringLiteral("00000003"), last.addDays(-91), QStringLiteral("供应商甲"), {{QStringLiteral("G1"), 1000, 9.0}});
    addReceipt(t, QStringLiteral("00000004"), last, QStringLiteral("供应商甲"), {{QStringLiteral("G1"), 1000, 9.0}}, 0);
    addReceipt(t, QStringLiteral("00000005"), last, QStringLiteral("供应商甲"), {{QStringLiteral("G1"), 1000, 0.0}});
    struct Case {
        int days;
        double expected;
    };
    for (const Case& c : {Case{90, 1.875}, Case{89, 2.75}, Case{0, 2.75}, Case{91, 9150.0 / 1080}}) {
        SCOPED_TRACE(c.days);
        CalcAvePrice(db, c.days, QStringLiteral("G1"));
        EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), roundQty(c.expected));
    }
}

TEST_P(NumberingTest, AveragePriceKeepsItsValueWithoutAUsablePurchase)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    const QDate day(2026, 5, 10);
    addGoods(db, QStringLiteral("R1"), 1.0, 1.5);
    addGoods(db, QStringLiteral("Z1"), 1.0, 1.5);
    addGoods(db, QStringLiteral("N1"), 1.0, 1.5);
    // Returns to a "退货" supplier never make the latest purchase.
    addReceipt(t, QStringLiteral("00000001"), day, QStringLiteral("退货供应商"), {{QStringLiteral("R1"), 10, 5.0}});
    // A quantity sum of zero leaves the price alone instead of failing.
    addReceipt(t, QStringLiteral("00000002"), day, QStringLiteral("供应商甲"),
               {{QStringLiteral("Z1"), 5, 2.0}, {QStringLiteral("Z1"), -5, 3.0}});
    for (const char* g : {"R1", "Z1", "N1"}) {
        SCOPED_TRACE(g);
        std::optional<double> stored;
        EXPECT_NO_THROW(stored = CalcAvePrice(db, 90, QLatin1String(g)));
        EXPECT_FALSE(stored.has_value());
        EXPECT_DOUBLE_EQ(avePrice(db, QLatin1String(g)), 1.5);
    }
    // A "退货" receipt dated after the latest purchase still counts in the average.
    addReceipt(t, QStringLiteral("00000003"), day.addDays(-1), QStringLiteral("供应商甲"), {{QStringLiteral("R1"), 10, 1.0}});
    EXPECT_DOUBLE_EQ(CalcAvePrice(db, 0, QStringLiteral("R1")).value_or(-1), 3.0);
    EXPECT_EQ(AvePriceDays(db), 90);
}

TEST_P(NumberingTest, AllGoodsAtOnceGiveWhatEachGoodsGivesAlone)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    const QDate day(2026, 6, 30);
    const QString a = QStringLiteral("供应商甲");
    const QString back = QStringLiteral("退货供应商");
    const QStringList goods{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"), QStringLiteral("D1"),
                            QStringLiteral("E1"), QStringLiteral("F1")};
    for (const QString& g : goods)
        addGoods(db, g, 1.25, 0);
    // A1: purchases spread over several windows, a third that does not round evenly.
    addReceipt(t, QStringLiteral("00000001"), day, a, {{goods[0], 3, 2.0}, {goods[0], 4, 3.0}});
    addReceipt(t, QStringLiteral("00000002"), day.addDays(-20), a, {{goods[0], 5, 7.0}, {goods[1], 2, 4.0}});
    addReceipt(t, QStringLiteral("00000003"), day.addDays(-60), a, {{goods[0], 11, 1.3}});
    // B1: its latest purchase is older; a later "退货" receipt does not move
    // the window but falls inside it.
    addReceipt(t, QStringLiteral("00000004"), day.addDays(-5), back, {{goods[1], 6, 9.0}, {goods[2], 1, 5.0}});
    addReceipt(t, QStringLiteral("00000005"), day.addDays(-40), a, {{goods[1], 1, 1.0}});
    // C1: only "退货" receipts: unchanged.  D1: quantities cancelling out: unchanged.
    addReceipt(t, QStringLiteral("00000006"), day, a, {{goods[3], 5, 2.0}, {goods[3], -5, 3.0}});
    // E1: not posted, or without a price: unchanged.  F1: no receipt at all.
    addReceipt(t, QStringLiteral("00000007"), day, a, {{goods[4], 5, 2.0}}, 0);
    addReceipt(t, QStringLiteral("00000008"), day, a, {{goods[4], 5, 0.0}});

    auto prices = [&] {
        QStringList out;
        for (const QString& g : goods)
            out << QString::number(avePrice(db, g), 'f', 6);
        return out;
    };
    auto reset = [&] { db.execute(QStringLiteral("Update Goods Set AvePrice=InPrice")); };
    for (int days : {0, 10, 30, 59, 60, 90}) {
        SCOPED_TRACE(days);
        reset();
        for (const QString& g : goods)
            CalcAvePrice(db, days, g);
        const QStringList oneByOne = prices();
        reset();
        CalcAllAvePrices(db, days);
        EXPECT_EQ(prices(), oneByOne);
    }
    // The fixture reaches every branch: A1 over three windows, B1's window
    // from its older purchase, the others left at the purchase price.
    EXPECT_EQ(prices(), (QStringList{QString::number(roundQty((6 + 12 + 35 + 14.3) / 23), 'f', 6),
                                     QString::number(roundQty((8 + 54 + 1) / 9.0), 'f', 6), QStringLiteral("1.250000"),
                                     QStringLiteral("1.250000"), QStringLiteral("1.250000"), QStringLiteral("1.250000")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberingTest, testing::ValuesIn(qftest::kEngines));
