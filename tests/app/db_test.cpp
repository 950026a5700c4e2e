#include "app/db.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

class DbTest : public testing::TestWithParam<const char*> {};

TEST_P(DbTest, QuotesAndWildcardsRoundTripAndSearchLiterally)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    const QString tricky = QStringLiteral("O'Brien \"5%\" a_b; drop table Goods;--");
    db.execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("X1"), tricky});
    db.execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("X2"), QStringLiteral("55 abcb")});
    EXPECT_EQ(db.scalar(QStringLiteral("Select GName from Goods where GNo=?"), {QStringLiteral("X1")}).toString(), tricky);
    const QString like = QStringLiteral("Select GNo from Goods where ") + db.dialect().likeCondition(QStringLiteral("GName"));
    auto found = [&](const QString& text) {
        QStringList nos;
        QSqlQuery q = db.exec(like, {Dialect::containsPattern(text)});
        while (q.next())
            nos << q.value(0).toString();
        return nos;
    };
    EXPECT_EQ(found(QStringLiteral("5%")), QStringList{QStringLiteral("X1")});
    EXPECT_EQ(found(QStringLiteral("a_b")), QStringList{QStringLiteral("X1")});
    EXPECT_EQ(found(QStringLiteral("o'brien")), QStringList{QStringLiteral("X1")});  // case-insensitive
    EXPECT_EQ(found(QStringLiteral("%")).size(), 1);
}

TEST_P(DbTest, TextWithANulCharacterIsRefusedAlikeBeforeAnyStatement)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    try {
        db.execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("N1"), withNul});
        FAIL() << "a NUL character reached the engine";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.engineMessage(), QStringLiteral("文本中含有不能保存的空字符（NUL）。"));
        EXPECT_TRUE(e.sql().startsWith(QStringLiteral("Insert into Goods")));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Goods")).toInt(), 0);
    // A read with one finds nothing, as no stored text can hold a NUL, and
    // has the columns of its statement.
    db.execute(QStringLiteral("Insert into Goods(GNo,GName) values('N2','ab')"));
    for (const QString& text : {withNul, QString(QChar(0)), QStringLiteral("%") + QChar(0)}) {
        QSqlQuery q = db.exec(QStringLiteral("Select GNo, GName from Goods where ") + db.dialect().likeCondition("GName") +
                                  QStringLiteral(" or GNo<>? order by GNo") + db.dialect().limit(5),
                              {Dialect::containsPattern(text), text});
        EXPECT_FALSE(q.next());
        EXPECT_EQ(q.record().count(), 2);
        EXPECT_EQ(q.record().fieldName(1).toLower(), QStringLiteral("gname"));
    }
    EXPECT_FALSE(db.scalar(QStringLiteral("Select count(*) from Goods where GNo=?"), {withNul}).isValid());
    EXPECT_THROW(db.execute(QStringLiteral("Update Goods set GName=? where GNo='N2'"), {withNul}), SqlError);
    EXPECT_EQ(db.scalar(QStringLiteral("Select GName from Goods where GNo='N2'")).toString(), QStringLiteral("ab"));
    // The connection is unharmed and a blob may still hold zero bytes.
    db.execute(QStringLiteral("Insert into CompInfo(CompName,Logo) values(?,?)"),
               {QStringLiteral("公司"), QByteArray("a\0b", 3)});
    EXPECT_EQ(db.scalar(QStringLiteral("Select Logo from CompInfo where CompName=?"), {QStringLiteral("公司")}).toByteArray(),
              QByteArray("a\0b", 3));
}

// A scanner's look-ups: one statement run again and again with other codes.
TEST_P(DbTest, APreparedStatementRunsWithOtherValuesAndAfterItsConnectionIsOpenedAnew)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    t.db().execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("P1"), QStringLiteral("甲")});
    t.db().execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("P2"), QStringLiteral("乙")});
    Db second = t.openSecond(QStringLiteral("prepared"));
    PreparedQuery q(second, QStringLiteral("Select GName from Goods where GNo = ?"));
    auto name = [&q](const QString& no) {
        QSqlQuery& r = q.run({no});
        const QString n = r.next() ? r.value(0).toString() : QStringLiteral("-");
        r.finish();
        return n;
    };
    EXPECT_EQ(name(QStringLiteral("P1")), QStringLiteral("甲"));
    EXPECT_EQ(name(QStringLiteral("P2")), QStringLiteral("乙"));
    EXPECT_EQ(name(QStringLiteral("P3")), QStringLiteral("-"));
    EXPECT_EQ(name(QStringLiteral("P") + QChar(0)), QStringLiteral("-")) << "a NUL finds nothing, as in every read";
    EXPECT_EQ(name(QStringLiteral("P1")), QStringLiteral("甲"));
    // Closed and opened again under the same name (a lost server found again).
    second.close();
    second = t.openSecond(QStringLiteral("prepared"));
    EXPECT_EQ(name(QStringLiteral("P2")), QStringLiteral("乙"));
    second.close();
}

TEST_P(DbTest, TransactionRollsBackUnlessCommitted)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    try {
        Transaction tx(db);
        db.execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values(?,?)"), {QStringLiteral("01"), QStringLiteral("房租")});
        db.execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values(?,?)"), {QStringLiteral("01"), QStringLiteral("重复")});
        tx.commit();
        FAIL() << "duplicate accepted";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.sql().contains(QStringLiteral("Insert into KeMu")));
        EXPECT_FALSE(e.engineMessage().isEmpty());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from KeMu")).toInt(), 0);
    EXPECT_FALSE(db.inTransaction());
    {
        Transaction outer(db);
        {
            Transaction inner(db);  // joins the outer one
            db.execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values(?,?)"), {QStringLiteral("02"), QStringLiteral("水电")});
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from KeMu")).toInt(), 1);
}

TEST_P(DbTest, MonthRangeCoversTimesOfTheLastDay)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    const QVariantList dates{QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)), QDate(2026, 2, 1),
                             QDateTime(QDate(2026, 2, 28), QTime(18, 0)), QDate(2026, 3, 1)};
    int n = 0;
    for (const QVariant& d : dates)
        db.execute(QStringLiteral("Insert into ZCOrder(OrderNo,OrderDate) values(?,?)"), {QString::number(++n), d});
    const QString sql = QStringLiteral("Select count(*) from ZCOrder where ") + Dialect::dateRangeCondition(QStringLiteral("OrderDate"));
    EXPECT_EQ(db.scalar(sql, Dialect::dateRangeParams(Dialect::monthRange(2026, 2))).toInt(), 2);
    EXPECT_EQ(db.scalar(sql, Dialect::dateRangeParams(Dialect::yearRange(2026))).toInt(), 4);
    EXPECT_EQ(db.scalar(sql, Dialect::dateRangeParams({QDate(2026, 1, 31), QDate(2026, 1, 31)})).toInt(), 1);
    const QString days = QStringLiteral("Select ") + db.dialect().daysBetween(QStringLiteral("?"), QStringLiteral("OrderDate")) +
                         QStringLiteral(" from ZCOrder where OrderNo='4'");
    EXPECT_EQ(db.scalar(days, {QDate(2026, 2, 1)}).toInt(), 28);
}

TEST_P(DbTest, UpdateOverADerivedTable)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('K1','甲',0)"));
    db.execute(QStringLiteral("Insert into MonthRep(GNo,LMStock) values('G1',0)"));
    db.execute(QStringLiteral("Insert into Goods(GNo,GName) values('G1','x')"));
    t.owner().execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) Select GID,'01',7 from Goods"));
    db.execute(QStringLiteral("Update MonthRep AS a SET TMStock = b.Stock FROM (Select c.GNo, d.Stock from Goods c "
                              "Left join GoodsStock d on c.GID = d.GID) AS b WHERE a.GNo = b.GNo"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select TMStock from MonthRep")).toDouble(), 7.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DbTest, testing::ValuesIn(qftest::kEngines));

TEST(Rounding, MoneyAndQuantities)
{
    EXPECT_DOUBLE_EQ(roundMoney(2.675 + 1e-9), 2.68);
    EXPECT_DOUBLE_EQ(roundMoney(-1.005 - 1e-9), -1.01);
    EXPECT_DOUBLE_EQ(roundQty(2.74999), 2.75);
    EXPECT_TRUE(sameMoney(0.1 + 0.2, 0.3));
    EXPECT_FALSE(sameMoney(0.3, 0.31));
}

// Stored dates come back as texts of either engine's forms, as dates or as
// date-times; each reads as its day, and anything else as no date.
TEST(StoredDates, ReadAsTheirDay)
{
    const QDate day(2024, 3, 1);
    const struct {
        QVariant stored;
        QDate expected;
    } cases[] = {
        {QStringLiteral("2024-03-01"), day},
        {QStringLiteral(" 2024-03-01 "), day},
        {QStringLiteral("2024-03-01 23:59:59"), day},
        {QStringLiteral("2024-03-01T08:15:00.250"), day},
        {QStringLiteral("2024-03-01 08:15"), day},
        {QVariant(day), day},
        {QVariant(QDateTime(day, QTime(12, 0))), day},
        {QStringLiteral("2024-02-30"), QDate()},
        {QStringLiteral("2024-03-01x"), QDate()},
        {QStringLiteral("24-03-01"), QDate()},
        {QVariant(), QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toDate(c.stored), c.expected) << c.stored.toString().toStdString();
}
