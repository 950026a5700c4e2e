// What anyone holding a workstation's login may not do to a PostgreSQL
// database: each attempt is plain SQL, as an operator with psql and the
// application role of SystemSet.INI would type it, and each is refused,
// leaving the audit trail as it was.
#include "app/passwordhash.h"
#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "session/login.h"
#include "session/loginsession.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

namespace {

class ApplicationRole : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(t.db().handle().userName(), qftest::PgServer::appUser());
        // A sales clerk: a general operator with the sales order only.
        t.db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('e02','销售员')"));
        static const QString hash = HashPassword(QStringLiteral("pw"));  // a costly hash: once
        t.owner().execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel) values('e02',?,1)"), {hash});
        t.owner().execute(QStringLiteral("Insert into UserRight(UNo,RNo) values('e02',202)"));
        // He logs in as the program does; his token is his own.
        CurrentOperator me;
        ASSERT_TRUE(CheckUser(t.db(), QStringLiteral("e02"), QStringLiteral("pw"), me));
        proof = me.loginProof;
        StartLoginSession(t.db(), me);
        token = me.session;
        // A goods with stock and a posted sale of it.
        gid = t.db().insertReturningId(QStringLiteral("Insert into Goods(GNo,GName) values('A','螺丝')"), QStringLiteral("GID"));
        t.setOpeningStock(gid, 10);
        t.db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values('00000001','城南商店')"));
        t.db().execute(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GCount,GPrice) "
                                      "values('00000001',?,'A','螺丝',4,2)"),
                       {gid});
        t.db().execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo='00000001'"));
        trailBefore = trail();
    }

    // Runs the statement as the application role; true when refused.
    bool refused(const QString& sql, const QVariantList& params = {})
    {
        try {
            t.db().exec(sql, params);
            return false;
        } catch (const SqlError&) {
            return true;
        }
    }
    QVariant call(const QString& sql, const QVariantList& params)
    {
        return t.db().scalar(sql, params);
    }
    // The trail's rows, as the owner sees them.
    QStringList trail()
    {
        QStringList rows;
        QSqlQuery q = t.owner().exec(QStringLiteral("Select rid,TableName,Action,Changes from AuditLog order by rid"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                      q.value(3).toString());
        return rows;
    }
    void expectAllRefused(const std::vector<const char*>& statements)
    {
        for (const char* sql : statements)
            EXPECT_TRUE(refused(QString::fromUtf8(sql))) << sql;
    }

    TestDb t{QStringLiteral("pg")};
    QString token;
    QString proof;
    qint64 gid = 0;
    QStringList trailBefore;
};

}  // namespace

TEST_F(ApplicationRole, CannotReadPasswordHashesOrSessionTokens)
{
    expectAllRefused({"Select UPassword from TUser", "Select * from TUser", "Select Session from LoginUser",
                      "Select * from LoginUser"});
    // What the screens need stays readable.
    EXPECT_FALSE(refused(QStringLiteral("Select rid,UNo,ULevel,Remark from TUser")));
    EXPECT_FALSE(refused(QStringLiteral("Select UNo,LoginTime from LoginUser")));
    EXPECT_EQ(trail(), trailBefore);
}

TEST_F(ApplicationRole, CannotGrantRights)
{
    expectAllRefused({"Insert into UserRight(UNo,RNo) values('e02',102)", "Update UserRight set RNo=102",
                      "Delete from UserRight", "Update TUser set ULevel=0 where UNo='e02'",
                      "Insert into RightKind(RNo,RName) values(199,'x')"});
    // Through the operator functions his own rights are not his to set.
    EXPECT_EQ(call(QStringLiteral("select qf_save_rights('e02', ?, 'e02', '{101,102,201}')"), {token}).toInt(), 1);
    EXPECT_EQ(call(QStringLiteral("select qf_modify_operator('e02', ?, 'e02', ?, 0, '')"), {token, QStringLiteral("pbkdf2-sha256$1$c2FsdHNhbHQ=$aGFzaGhhc2g=")}).toInt(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from UserRight where UNo='e02'")).toInt(), 1);
    EXPECT_EQ(trail(), trailBefore);
}

TEST_F(ApplicationRole, CannotTakeOverAnotherAccount)
{
    expectAllRefused({"Update TUser set UPassword=(Select UPassword from TUser where UNo='e02') where UNo='t01'",
                      "Insert into LoginUser(UNo,LoginTime,Session) values('t01',now(),'mine')",
                      "Update LoginUser set UNo='t01'", "Delete from TUser where UNo='t01'"});
    // His own hash is no key to t01, nor his session to t01's functions.
    EXPECT_TRUE(call(QStringLiteral("select qf_login('t01', ?, 'abcdefghijklmnopqrstuvwxyz', now()::timestamp, null, null)"),
                     {proof})
                    .isNull());
    EXPECT_EQ(call(QStringLiteral("select qf_modify_operator('t01', ?, 't01', ?, 0, '')"), {token, QStringLiteral("pbkdf2-sha256$1$c2FsdHNhbHQ=$aGFzaGhhc2g=")}).toInt(),
              4);
    EXPECT_EQ(call(QStringLiteral("select qf_change_password('t01', ?, ?, ?)"), {token, proof, QStringLiteral("pbkdf2-sha256$1$c2FsdHNhbHQ=$aGFzaGhhc2g=")}).toInt(), 4);
    // Posing as t01 in the session setting finds no session of t01's.
    t.db().exec(QStringLiteral("select set_config('qf.session', 't01', false)"));
    EXPECT_TRUE(call(QStringLiteral("select qf_session_operator()"), {}).isNull());
    EXPECT_TRUE(InitialPasswordUnchanged(t.db()));
    EXPECT_EQ(trail(), trailBefore);
}

TEST_F(ApplicationRole, CannotSetStockBelowZero)
{
    expectAllRefused({"Update GoodsStock set Stock=-50", "Insert into GoodsStock(GID,StockNo,Stock) values(999,'01',-1)",
                      "Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty) values(1,'01',0,'',0,-1000)"});
    // Nor by posting more than there is.
    t.db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values('00000002','城南商店')"));
    t.db().execute(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GCount) values('00000002',?,'A','螺丝',7)"),
                   {gid});
    const QStringList before = trail();
    EXPECT_TRUE(refused(QStringLiteral("Update OutOrder set Tag=1 where OrderNo='00000002'")));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select Stock from GoodsStock")).toDouble(), 6.0);
    EXPECT_EQ(trail(), before);
}

TEST_F(ApplicationRole, CannotPostWithoutMovements)
{
    expectAllRefused({"Insert into OutOrder(OrderNo,Company,Tag) values('00000003','城南商店',1)",
                      "Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty) values(1,'01',6,'00000003',1,-1)",
                      "Update OutOrder set Tag=2, AllMoney=0 where OrderNo='00000001'"});
    // A status change writes its movements itself: there is no posting without them.
    t.db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values('00000004','城南商店')"));
    t.db().execute(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GCount) values('00000004',?,'A','螺丝',1)"),
                   {gid});
    t.db().execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo='00000004'"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select sum(Qty) from StockMove where Kind=6 and OrderNo='00000004'")).toDouble(), -1.0);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select Stock from GoodsStock")).toDouble(), 5.0);
}

TEST_F(ApplicationRole, CannotDeletePostedHistory)
{
    expectAllRefused({"Delete from OutOrder where OrderNo='00000001'", "Delete from OutOrderSub where OrderNo='00000001'",
                      "Update OutOrderSub set GCount=0", "Delete from StockMove", "Update StockMove set Qty=0",
                      "Truncate StockMove", "Truncate OutOrder cascade", "Delete from AuditLog", "Update AuditLog set Changes=''",
                      "Truncate AuditLog", "Delete from Goods where GNo='A'"});
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from StockMove")).toInt(), 2);
    EXPECT_EQ(trail(), trailBefore);
}

TEST_F(ApplicationRole, CannotChangeTheSchema)
{
    expectAllRefused({"Create table Intruder(a integer)", "Alter table Goods add column Spare integer", "Drop table Goods",
                      "Drop view vGoods", "Truncate Goods", "Create index ix_spare on Goods (GName)",
                      "Alter table OutOrder disable trigger all", "Drop trigger trg_outorder_status on OutOrder",
                      "Drop function qf_login(text, text, text, timestamp, text, text)",
                      "Create or replace function qf_session_operator() returns text language sql as $$ select 't01' $$",
                      "Alter table Goods owner to qftest_app", "Grant select on TUser to public", "Set role qftest_owner"});
    // It owns nothing and may act for nobody.
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from pg_class where relowner=(Select oid from pg_roles "
                                           "where rolname=current_user)")).toInt(),
              0);
    EXPECT_FALSE(t.db().scalar(QStringLiteral("Select pg_has_role(current_user, ?, 'MEMBER')"),
                               {qftest::PgServer::roles().owner}).toBool());
    EXPECT_FALSE(MayChangeSchema(t.db()));
    EXPECT_EQ(trail(), trailBefore);
}

// A workstation whose database is of an older version learns what the
// administrator must run; it never changes the schema itself.
TEST(ApplicationRoleUpgrade, AnOlderDatabaseNamesTheCommandAndStaysAsItIs)
{
    TestDb old(QStringLiteral("pg"), 4);
    QF_REQUIRE_DB(old);
    for (const QString& role : {QString(), qftest::PgServer::appUser()}) {
        if (!role.isEmpty())  // the role may not even read it
            old.db().exec(QStringLiteral("GRANT SELECT ON SchemaInfo TO ") + role);
        QString error;
        Db workstation = Db::openPostgres(qftest::PgServer::host(), qftest::PgServer::port(), old.pgDatabase(),
                                          qftest::PgServer::appUser(), QString(), QStringLiteral("old-workstation"), &error);
        ASSERT_TRUE(workstation.isOpen()) << error.toStdString();
        QString message;
        EXPECT_EQ(UpgradeSchema(workstation, &message), UpgradeOutcome::NeedsAdministrator);
        EXPECT_TRUE(message.contains(QStringLiteral("qingfeng --upgrade-db postgresql://%1_owner@").arg(old.pgDatabase())))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("不是本系统的数据库")));
        workstation.close();
        EXPECT_EQ(SchemaVersion(old.db()), 4);
    }
}
