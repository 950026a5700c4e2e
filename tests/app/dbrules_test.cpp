// The rules the database keeps itself (app/dbposting.h, app/dbintegrity.h,
// app/dbaudit.h), tried with plain SQL as a workstation sends it: on
// PostgreSQL as the application role, on SQLite through the same triggers.
#include "app/dbaudit.h"
#include "app/dbposting.h"
#include "app/dbsession.h"
#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

namespace {

class DbRules : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        QF_REQUIRE_DB(*t);
        for (const char* g : {"A", "B"})
            gid[g[0]] = db().insertReturningId(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), QStringLiteral("GID"),
                                               {QLatin1String(g), QStringLiteral("货物") + QLatin1String(g)});
        t->setOpeningStock(gid['A'], 10);
    }
    Db& db() { return t->db(); }
    bool refused(const QString& sql, const QVariantList& params = {})
    {
        try {
            db().execute(sql, params);
            return false;
        } catch (const SqlError&) {
            return true;
        }
    }
    double stock(char g)
    {
        return roundQty(db().scalar(QStringLiteral("Select Stock from GoodsStock where GID=? and StockNo='01'"), {gid[g]})
                            .toDouble());
    }
    double journal(char g)
    {
        return roundQty(
            db().scalar(QStringLiteral("Select COALESCE(sum(Qty),0) from StockMove where GID=?"), {gid[g]}).toDouble());
    }
    // A saved document of the kind with (goods, quantity) lines.
    void document(const char* header, const char* lines, const QString& no,
                  const std::vector<std::pair<char, double>>& content, const char* count = "GCount")
    {
        db().execute(QStringLiteral("Insert into %1(OrderNo) values(?)").arg(QLatin1String(header)), {no});
        for (const auto& [g, n] : content)
            db().execute(QStringLiteral("Insert into %1(OrderNo,GID,GNo,GName,%2) values(?,?,?,?,?)")
                             .arg(QLatin1String(lines), QLatin1String(count)),
                         {no, gid[g], QString(QChar::fromLatin1(g)), QStringLiteral("货物") + QChar::fromLatin1(g), n});
    }
    std::unique_ptr<TestDb> t;
    std::map<char, qint64> gid;
};

}  // namespace

// A document's status change is its posting: the database writes the
// journal and moves the stock; un-posting and reversal take it back; no
// other change of status goes through.
TEST_P(DbRules, TheStatusChangeIsThePosting)
{
    document("OutOrder", "OutOrderSub", QStringLiteral("00000001"), {{'A', 3}, {'A', 2.5}});
    db().execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo='00000001'"));
    EXPECT_DOUBLE_EQ(stock('A'), 4.5);
    EXPECT_DOUBLE_EQ(journal('A'), 4.5);
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from StockMove where Kind=6 and OrderNo='00000001' and Action=1")).toInt(), 2);
    db().execute(QStringLiteral("Update OutOrder set Tag=0 where OrderNo='00000001'"));
    EXPECT_DOUBLE_EQ(stock('A'), 10);
    db().execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo='00000001'"));
    db().execute(QStringLiteral("Update OutOrder set Tag=2 where OrderNo='00000001'"));
    EXPECT_DOUBLE_EQ(stock('A'), 10);
    EXPECT_DOUBLE_EQ(journal('A'), 10);

    const struct {
        const char* what;
        const char* sql;
    } illegal[] = {
        {"reversed back to posted", "Update OutOrder set Tag=1 where OrderNo='00000001'"},
        {"a status that does not exist", "Update OutOrder set Tag=5 where OrderNo='00000001'"},
        {"no status", "Update OutOrder set Tag=NULL where OrderNo='00000001'"},
    };
    for (const auto& c : illegal)
        EXPECT_TRUE(refused(QString::fromUtf8(c.sql))) << c.what;

    // Kinds without un-posting or reversal have none.
    document("OutOrderC", "OutOrderCSub", QStringLiteral("00000001"), {{'A', 1}});
    db().execute(QStringLiteral("Update OutOrderC set Tag=1"));
    EXPECT_TRUE(refused(QStringLiteral("Update OutOrderC set Tag=0")));
    document("InvOrder", "InvOrderSub", QStringLiteral("00000001"), {{'B', 2}}, "NewStock");
    db().execute(QStringLiteral("Update InvOrder set Tag=1"));
    EXPECT_TRUE(refused(QStringLiteral("Update InvOrder set Tag=2")));
    EXPECT_DOUBLE_EQ(stock('B'), 2);
    EXPECT_DOUBLE_EQ(stock('A'), 9);
    // A saved document never jumps to reversed; a new one is never posted.
    document("BackOrder", "BackOrderSub", QStringLiteral("00000001"), {{'A', 1}});
    EXPECT_TRUE(refused(QStringLiteral("Update BackOrder set Tag=2")));
    EXPECT_TRUE(refused(QStringLiteral("Insert into OutOrder(OrderNo,Tag) values('00000002',1)")));
    EXPECT_TRUE(refused(QStringLiteral("Insert into Receipt(ThOrderNo,Flag) values('000001',1)")));
}

// A stocktake's counts replace the stock line by line; each line keeps the
// stock it replaced, so its difference is the movement.
TEST_P(DbRules, AStocktakeReplacesTheStockLineByLine)
{
    document("InvOrder", "InvOrderSub", QStringLiteral("00000001"), {{'A', 7}, {'B', 0}, {'A', 9}}, "NewStock");
    db().execute(QStringLiteral("Update InvOrder set Tag=1"));
    EXPECT_DOUBLE_EQ(stock('A'), 9);
    EXPECT_DOUBLE_EQ(stock('B'), 0);  // a row made for it, at zero
    QSqlQuery q = db().exec(QStringLiteral("Select OldStock from InvOrderSub order by rid"));
    QList<double> old;
    while (q.next())
        old << q.value(0).toDouble();
    EXPECT_EQ(old, (QList<double>{10, 0, 7}));
    EXPECT_DOUBLE_EQ(journal('A'), 9);
}

// Posted history stays as it is: only the names it copies follow a rename.
TEST_P(DbRules, PostedDocumentsAndTheJournalStayAsTheyAre)
{
    document("InOrderC", "InOrderCSub", QStringLiteral("00000001"), {{'A', 5}});
    db().execute(QStringLiteral("Update InOrderC set Tag=1"));
    const char* const refusedSql[] = {
        "Update InOrderC set AllMoney=1",
        "Update InOrderC set Tag=1, OrderDate='2020-01-01'",
        "Delete from InOrderC",
        "Insert into InOrderCSub(OrderNo,GNo,GCount) values('00000001','B',1)",
        "Update InOrderCSub set GCount=50",
        "Delete from InOrderCSub",
        "Delete from StockMove",
        "Update StockMove set Qty=0",
        "Delete from Goods where GNo='A'",  // its movements would go with it
    };
    for (const char* sql : refusedSql)
        EXPECT_TRUE(refused(QString::fromUtf8(sql))) << sql;
    EXPECT_FALSE(refused(QStringLiteral("Update InOrderC set Company='改名的供应商'")));
    EXPECT_FALSE(refused(QStringLiteral("Update InOrderCSub set GName='改名的货物'")));
    EXPECT_DOUBLE_EQ(stock('A'), 15);
    EXPECT_DOUBLE_EQ(journal('A'), 15);
    // A receipt once audited and a voucher once posted stay too.
    db().execute(QStringLiteral("Insert into Receipt(ThOrderNo,AllMoney) values('000001',5)"));
    db().execute(QStringLiteral("Update Receipt set Flag=1"));
    EXPECT_TRUE(refused(QStringLiteral("Update Receipt set AllMoney=1")));
    EXPECT_TRUE(refused(QStringLiteral("Update Receipt set Flag=0")));
    EXPECT_FALSE(refused(QStringLiteral("Update Receipt set Flag=2")));
}

TEST_P(DbRules, RowsBreakingARuleAreRefused)
{
    const char* const refusedSql[] = {
        "Insert into OutOrder(OrderNo,Tag) values('00000009',3)",
        "Insert into OutOrder(Company) values('没有单号')",
        "Insert into OutOrder(OrderNo,AllMoney) values('00000009',1e13)",
        "Insert into OutOrderSub(OrderNo,GNo,GCount) values('没有这张单','A',1)",
        "Insert into Goods(GName) values('没有编号')",
        "Insert into ZCOrderSub(OrderNo,KeMu,KMoney) values('没有这张单','运费',1)",
    };
    for (const char* sql : refusedSql)
        EXPECT_TRUE(refused(QString::fromUtf8(sql))) << sql;
    // A saved document takes its lines with it.
    document("OutOrder", "OutOrderSub", QStringLiteral("00000001"), {{'A', 1}, {'B', 1}});
    db().execute(QStringLiteral("Delete from OutOrder where OrderNo='00000001'"));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from OutOrderSub")).toInt(), 0);
    // Stock is never taken below zero; an older row below zero may only rise.
    document("OutOrder", "OutOrderSub", QStringLiteral("00000002"), {{'A', 10.0001}});
    EXPECT_TRUE(refused(QStringLiteral("Update OutOrder set Tag=1")));
    EXPECT_DOUBLE_EQ(stock('A'), 10);
    EXPECT_EQ(db().scalar(QStringLiteral("Select Tag from OutOrder")).toInt(), 0);
}

TEST_P(DbRules, GoodsAndWarehousesTakeTheirStockAndJournalWithThem)
{
    db().execute(QStringLiteral("Insert into Stock(StockNo,StockName) values('02','二号仓')"));
    t->setOpeningStock(gid['B'], 4, QStringLiteral("02"));
    db().execute(QStringLiteral("Update Stock set StockNo='05' where StockNo='02'"));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from StockMove where StockNo='05'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("Select Stock from GoodsStock where StockNo='05'")).toDouble(), 4.0);
    EXPECT_TRUE(refused(QStringLiteral("Delete from Stock where StockNo='05'")));  // it holds stock
    // Goods without document movements go with their opening stock.
    db().execute(QStringLiteral("Delete from Goods where GNo='B'"));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from StockMove where GID=?"), {gid['B']}).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from GoodsStock where GID=?"), {gid['B']}).toInt(), 0);
    db().execute(QStringLiteral("Delete from Stock where StockNo='05'"));
}

// The trail records who changed what, old and new, and only grows.
TEST_P(DbRules, TheAuditTrailRecordsEveryChangeAndOnlyGrows)
{
    const qint64 from = db().scalar(QStringLiteral("Select COALESCE(max(rid),0) from AuditLog")).toLongLong();
    const QString token = t->startSession(QStringLiteral("t01"));
    SetSessionIdentity({QStringLiteral("t01"), QStringLiteral("系统管理员"), token});
    ApplySessionIdentity(db());
    document("OutOrder", "OutOrderSub", QStringLiteral("00000001"), {{'A', 3}});
    db().execute(QStringLiteral("Update OutOrder set Remark='急' where OrderNo='00000001'"));
    db().execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo='00000001'"));
    SetSessionIdentity({});
    ApplySessionIdentity(db());

    QSqlQuery q = db().exec(QStringLiteral("Select TableName,Action,OrderNo,Changes,Operator,DbRole from AuditLog "
                                           "where TableName in ('OutOrder','GoodsStock') and rid>? order by rid"),
                            {from});
    QStringList rows;
    while (q.next()) {
        rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("t01")) << rows.last().toStdString();
        EXPECT_FALSE(q.value(5).toString().isEmpty());
    }
    ASSERT_EQ(rows.size(), 4) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("OutOrder 新增 00000001 rid="))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("; OrderNo=00000001; Tag=0"))) << rows[0].toStdString();
    EXPECT_EQ(rows[1], QStringLiteral("OutOrder 修改 00000001 Remark: 空 → 急"));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("GoodsStock 修改  Stock: 10"))) << rows[2].toStdString();
    EXPECT_EQ(rows[3], QStringLiteral("OutOrder 修改 00000001 Tag: 0 → 1"));

    // A changed password shows as changed, never as a hash.
    t->owner().execute(QStringLiteral("Update TUser set UPassword='pbkdf2-sha256$1$c2FsdA==$aGFzaA==' where UNo='t01'"));
    EXPECT_EQ(db().scalar(QStringLiteral("Select Changes from AuditLog where TableName='TUser'")).toString(),
              QStringLiteral("UPassword: （已更改）"));

    const int before = db().scalar(QStringLiteral("Select count(*) from AuditLog")).toInt();
    EXPECT_TRUE(refused(QStringLiteral("Delete from AuditLog")));
    EXPECT_TRUE(refused(QStringLiteral("Update AuditLog set Changes=''")));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from AuditLog")).toInt(), before);
    EXPECT_TRUE(AuditedTables().contains(QStringLiteral("UserRight")));
}

// An older database with rows that break a rule is upgraded: the rows are
// listed and kept.
TEST_P(DbRules, TheUpgradeListsTheRowsBreakingARuleAndKeepsThem)
{
    TestDb old(QString::fromLatin1(GetParam()), 4);
    QF_REQUIRE_DB(old);
    old.db().execute(QStringLiteral("Insert into InOrderC(OrderNo,Tag) values('00000007',7)"));
    old.db().execute(QStringLiteral("Insert into InOrderCSub(OrderNo,GNo,GCount) values('无此单','A',1)"));
    QString message;
    ASSERT_EQ(UpgradeSchemaAsAdministrator(old.db(), &message), UpgradeOutcome::Upgraded);
    EXPECT_TRUE(message.contains(QStringLiteral("表 InOrderC 有 1 行不合规则“Tag 只能是 0、1、2”（OrderNo：00000007）")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("表 InOrderCSub 有 1 行不合规则“明细须属于 InOrderC 中存在的单据”")))
        << message.toStdString();
    EXPECT_EQ(old.db().scalar(QStringLiteral("Select Tag from InOrderC")).toInt(), 7);
    EXPECT_EQ(old.db().scalar(QStringLiteral("Select count(*) from InOrderCSub")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DbRules, testing::ValuesIn(qftest::kEngines));

// The rules the database posts by agree with the kinds the screens know.
TEST(PostingRules, EachStockKindIsDescribedOnce)
{
    EXPECT_EQ(stockPostingRules().size(), 7u);
    EXPECT_EQ(stockPostingRule(6)->postSign, -1);
    EXPECT_TRUE(stockPostingRule(8)->setsCounted);
    EXPECT_FALSE(stockPostingRule(2)->unpostable);
    EXPECT_EQ(stockPostingRule(9), nullptr);
}
