/*
 * Each test runs once for every engine named in qftest::kEngines and builds its own TestDb from
 * that name, checked with QF_REQUIRE_DB before use. Together they check that a new database reads
 * column defaults back as zero, refuses duplicate keys, and carries its seed rows, hashed initial
 * password and the vGoods view. They also check that the schema cannot be created twice, that work
 * tables stay private to each connection, and that older databases upgrade while newer or unmarked
 * ones are refused. Writes to stock, rights, passwords and SchemaInfo go through t.owner() rather
 * than t.db().
 */
#include "app/schema.h"
#include "app/passwordhash.h"
#include "app/schemaupgrade.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

// The parameter is the engine name as a Latin-1 C string, turned into a QString for TestDb in
// every test below.
class SchemaTest : public testing::TestWithParam<const char*> {};

TEST_P(SchemaTest, DefaultsReadBackAsZero)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    // Only three columns are given, so Tag, XJTag and AllMoney come from their defaults and must
    // read back as 0, while the date must survive the round trip through toDate.
    db.execute(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company) values(?,?,?)"),
               {QStringLiteral("00000001"), QDate(2026, 3, 4), QStringLiteral("甲")});
    QSqlQuery q = db.exec(QStringLiteral("Select Tag,XJTag,AllMoney,OrderDate from OutOrder"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toDouble(), 0.0);
    EXPECT_EQ(toDate(q.value(3)), QDate(2026, 3, 4));
    db.execute(QStringLiteral("Insert into Receipt(ThOrderNo,Customer) values(?,?)"),
               {QStringLiteral("000001"), QStringLiteral("甲")});
    EXPECT_EQ(db.scalar(QStringLiteral("Select Flag from Receipt")).toInt(), 0);
}

TEST_P(SchemaTest, UniqueKeysRefuseDuplicates)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.owner();  // stock and rights are the owner's to write directly
    struct Case {
        const char* insert;
        QVariantList values;
    } cases[] = {
        {"Insert into Goods(GNo,GName) values(?,?)", {QStringLiteral("G1"), QStringLiteral("a")}},
        {"Insert into Company(CNo,CName,CTag) values(?,?,?)", {QStringLiteral("C1"), QStringLiteral("a"), 0}},
        {"Insert into InOrderC(OrderNo) values(?)", {QStringLiteral("00000001")}},
        {"Insert into UserRight(UNo,RNo) values(?,?)", {QStringLiteral("e1"), 101}},
        {"Insert into GoodsStock(GID,StockNo,Stock) values(?,?,?)", {1, QStringLiteral("01"), 5}},
        {"Insert into Receipt(ThOrderNo) values(?)", {QStringLiteral("000001")}},
    };
    // Each insert first succeeds and then must throw SqlError when repeated. A third attempt is
    // caught so Db::isUniqueViolation can confirm the failure is a duplicate key and not some
    // other error.
    for (const Case& c : cases) {
        const QString sql = QString::fromLatin1(c.insert);
        db.execute(sql, c.values);
        EXPECT_THROW(db.execute(sql, c.values), SqlError) << c.insert;
        try {
            db.execute(sql, c.values);
        } catch (const SqlError& e) {
            EXPECT_TRUE(Db::isUniqueViolation(e)) << e.engineMessage().toStdString();
        }
    }
    // Company numbers are unique over customers and suppliers together.
    EXPECT_THROW(db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values(?,?,?)"),
                            {QStringLiteral("C1"), QStringLiteral("b"), 1}),
                 SqlError);
}

TEST_P(SchemaTest, SeedRowsAndView)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    EXPECT_EQ(db.scalar(QStringLiteral("Select AvePriceDays from SysSet")).toInt(), 90);
    // "产品编号自动生成" starts ticked.
    EXPECT_EQ(db.scalar(QStringLiteral("Select AutoNo from SysSet")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CSJieCun")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select StockNo from Stock")).toString(), QStringLiteral("01"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select ANo from Area")).toString(), QStringLiteral("01"));
    // Each count equals the width of its range: 101 to 111 is 11 numbers, 201 to 218 is 18, and
    // 301 to 321 is 21.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from RightKind where RNo between 101 and 111")).toInt(), 11);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from RightKind where RNo between 201 and 218")).toInt(), 18);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from RightKind where RNo between 301 and 321")).toInt(), 21);
    EXPECT_EQ(SchemaVersion(db), kSchemaVersion);
    // The initial operator's stored password must differ from kInitialPassword yet verify against
    // it, so the password is kept hashed rather than as plain text.
    const QString stored =
        t.owner().scalar(QStringLiteral("Select UPassword from TUser where UNo=?"), {QStringLiteral("t01")}).toString();
    EXPECT_NE(stored, QLatin1String(kInitialPassword));
    EXPECT_TRUE(VerifyPassword(QLatin1String(kInitialPassword), stored));
    EXPECT_TRUE(db.exists(QStringLiteral("Select 1 from Employee where ENo=?"), {QStringLiteral("t01")}));

    db.execute(QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo) values(?,?,?,?)"),
               {QStringLiteral("B001"), QStringLiteral("螺丝"), QStringLiteral("个"), QStringLiteral("01")});
    db.execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("B002"), QStringLiteral("无库存")});
    const qint64 gid = db.scalar(QStringLiteral("Select GID from Goods where GNo=?"), {QStringLiteral("B001")}).toLongLong();
    // B001 gets an opening stock of 12.5. B002 gets none, yet it must still appear in vGoods with
    // a stock of 0, after B001 in GNo order.
    t.setOpeningStock(gid, 12.5);
    QSqlQuery q = db.exec(QStringLiteral("Select GNo,GName,GUnit,GSpec,Stock,TypeNo,GID from vGoods order by GNo"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(4).toDouble(), 12.5);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("B002"));
    EXPECT_EQ(q.value(4).toDouble(), 0.0);
}

TEST_P(SchemaTest, InitRefusesExistingDatabase)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    QString message;
    EXPECT_FALSE(CreateSchema(t.db(), &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST_P(SchemaTest, WorkTablesArePrivateToAConnection)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    // A second connection to the same database stands in for another workstation, and both prepare
    // a CountTemp of their own.
    Db other = t.openSecond(QStringLiteral("second-workstation"));
    ASSERT_TRUE(other.isOpen());
    PrepareWorkTable(t.db(), QStringLiteral("CountTemp"));
    PrepareWorkTable(other, QStringLiteral("CountTemp"));
    t.db().execute(QStringLiteral("Insert into CountTemp(CName,Money1) values(?,?)"), {QStringLiteral("甲"), 5});
    // The row inserted through t.db() must not be visible through the other connection, and its
    // unset Money2 reads 0.
    EXPECT_EQ(other.scalar(QStringLiteral("Select count(*) from CountTemp")).toInt(), 0);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select Money2 from CountTemp")).toDouble(), 0.0);
    PrepareWorkTable(t.db(), QStringLiteral("CountTemp"));  // a second run starts empty
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from CountTemp")).toInt(), 0);
    other.close();
}

TEST_P(SchemaTest, VersionOneDatabaseUpgradesOnOpen)
{
    // The 1 builds the database at schema version 1, so the GoodsStock row holding 7.25 exists
    // before the stock journal does.
    TestDb t(QString::fromLatin1(GetParam()), 1);
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    ASSERT_EQ(SchemaVersion(db), 1);
    db.execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("B001"), QStringLiteral("螺丝")});
    const qint64 gid = db.scalar(QStringLiteral("Select GID from Goods")).toLongLong();
    db.execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) values(?,?,?)"), {gid, QStringLiteral("01"), 7.25});

    QString message;
    // On PostgreSQL, an ordinary upgrade must stop with NeedsAdministrator, leave the version at 1
    // and name the administrator command. Only UpgradeSchemaAsAdministrator then upgrades.
    if (db.engine() == Engine::PostgreSQL) {
        // A workstation never changes the schema of a server's database.
        EXPECT_EQ(UpgradeSchema(db, &message), UpgradeOutcome::NeedsAdministrator);
        EXPECT_TRUE(message.contains(QStringLiteral("qingfeng --upgrade-db postgresql://"))) << message.toStdString();
        EXPECT_EQ(SchemaVersion(db), 1);
        EXPECT_EQ(UpgradeSchemaAsAdministrator(db, &message), UpgradeOutcome::Upgraded);
    } else {
        EXPECT_EQ(UpgradeSchema(db, &message), UpgradeOutcome::Upgraded);
    }
    EXPECT_EQ(SchemaVersion(db), kSchemaVersion);
    // Stock on hand before the journal existed becomes its opening movement.
    EXPECT_EQ(db.scalar(QStringLiteral("Select sum(Qty) from StockMove where GID=?"), {gid}).toDouble(), 7.25);
    EXPECT_EQ(UpgradeSchema(db, &message), UpgradeOutcome::Current);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from StockMove")).toInt(), 1);
}

TEST_P(SchemaTest, NewerOrForeignDatabaseIsRefused)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    Db& db = t.db();
    // Setting the version to kSchemaVersion + 1 must yield TooNew, with the message naming that
    // number and the stored version left as it was. Deleting the SchemaInfo row then makes the
    // database NotOurs.
    t.owner().execute(QStringLiteral("Update SchemaInfo set Version=?"), {kSchemaVersion + 1});
    QString message;
    EXPECT_EQ(UpgradeSchema(db, &message), UpgradeOutcome::TooNew);
    EXPECT_TRUE(message.contains(QString::number(kSchemaVersion + 1))) << message.toStdString();
    EXPECT_EQ(SchemaVersion(db), kSchemaVersion + 1);
    t.owner().execute(QStringLiteral("Delete from SchemaInfo"));
    EXPECT_EQ(UpgradeSchema(db, &message), UpgradeOutcome::NotOurs);
}

// This creates one instance of every SchemaTest for each engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, testing::ValuesIn(qftest::kEngines));
