// 操作日志 and 数据检查: reading the trail the database writes, by date,
// operator, table and number; stock compared with its journal.
#include "app/datamodule.h"
#include "app/dbsession.h"
#include "common/ui/resultswindow.h"
#include "main/auditlog.h"
#include "main/databasecheck.h"
#include "main/menutree.h"
#include "main/ui/frmauditlog.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "support/testdb.h"
#include "support/uicapture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

namespace {

// Runs once per engine on a fresh test database. It adds one good with opening stock 10, then two
// sales of 2 and 3: the first with t01's identity applied, the second with an empty identity. Each
// sale inserts a header and a line, then sets Tag to 1 in its own update.
class AuditLogTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        QF_REQUIRE_DB(*t);
        gid = t->db().insertReturningId(QStringLiteral("Insert into Goods(GNo,GName) values('A','螺丝')"),
                                        QStringLiteral("GID"));
        // 10 - 2 - 3 leaves the journal at 5, which the check test compares with the stock.
        t->setOpeningStock(gid, 10);
        // Two documents, by t01 and by nobody logged in.
        actAs(QStringLiteral("t01"));
        sale(QStringLiteral("00000001"), 2);
        actAs(QString());
        sale(QStringLiteral("00000002"), 3);
    }
    // Clears the session identity so a later test does not inherit t01.
    void TearDown() override { SetSessionIdentity({}); }
    void actAs(const QString& uno)
    {
        // An empty number starts no session. The identity is stored first and then applied to the
        // connection, so the database's own trail records whoever made the following writes.
        SetSessionIdentity({uno, QString(), uno.isEmpty() ? QString() : t->startSession(uno)});
        ApplySessionIdentity(t->db());
    }
    void sale(const QString& no, double count)
    {
        t->db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values(?,'城南商店')"), {no});
        t->db().execute(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GCount) values(?,?,'A','螺丝',?)"),
                        {no, gid, count});
        // Tag is set in a separate update, so the trail holds a change entry reading "Tag: 0 → 1".
        t->db().execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo=?"), {no});
    }
    static int count(const Db& db, const AuditCriteria& c) { return int(ReadAuditLog(db, c).size()); }
    std::unique_ptr<TestDb> t;
    qint64 gid = 0;
};

}  // namespace

TEST_P(AuditLogTest, EntriesAreFoundByDateOperatorTableAndNumberNewestFirst)
{
    const Db& db = t->db();
    const DateRange today{QDate::currentDate(), QDate::currentDate()};
    // Only the date range is set, so this reads everything written today.
    const std::vector<AuditEntry> all = ReadAuditLog(db, {today, {}, {}, {}});
    // At least 9 entries: the opening stock, plus four per sale (header, line, stock, status).
    ASSERT_GE(all.size(), 9u);
    EXPECT_GE(all.front().at, all.back().at);
    // The newest entry is the second sale's status update, since that was the last write in SetUp.
    EXPECT_EQ(all.front().table, QStringLiteral("OutOrder"));  // the last posting
    EXPECT_EQ(all.front().changes, QStringLiteral("Tag: 0 → 1"));
    EXPECT_EQ(all.front().orderNo, QStringLiteral("00000002"));

    EXPECT_EQ(count(db, {today, QStringLiteral("t01"), {}, {}}), 4);  // header, line, stock, status
    EXPECT_EQ(ReadAuditLog(db, {today, QStringLiteral("t01"), {}, {}}).front().operatorName, QStringLiteral("系统管理员"));
    EXPECT_EQ(count(db, {today, {}, QStringLiteral("OutOrderSub"), {}}), 2);
    // Only three of the first sale's four entries match by number, so one of them carries no order
    // number.
    EXPECT_EQ(count(db, {today, {}, {}, QStringLiteral("00000001")}), 3);
    EXPECT_EQ(count(db, {today, {}, QStringLiteral("GoodsStock"), {}}), 3);  // opening, two sales
    // A range that ends yesterday finds nothing.
    EXPECT_EQ(count(db, {{today.from.addDays(-3), today.from.addDays(-1)}, {}, {}, {}}), 0);
    // Only t01 is listed; the sale made without an identity adds no operator.
    EXPECT_EQ(AuditOperators(db), QStringList{QStringLiteral("t01")});
    EXPECT_EQ(AuditTableCaption(QStringLiteral("OutOrder")), QStringLiteral("销售单"));
}

TEST_P(AuditLogTest, TheCheckFindsStockThatIsNotItsJournal)
{
    // A database built only through its rules gives an empty report.
    EXPECT_EQ(DatabaseCheckReport(t->db()), QStringList());
    // Raises the stock to 6 without the rules, while the journal stays at 5 (10 - 2 - 3).
    t->withoutRules(QStringLiteral("Update GoodsStock set Stock=Stock+1"));
    {
        // Inside the RulesOff scope a Tag of 7, which the rules forbid, can be stored. It is
        // committed before the scope ends.
        qftest::RulesOff off(*t);
        off.admitBrokenRows(QStringLiteral("OutOrder"));
        off.db().execute(QStringLiteral("Update OutOrder set Tag=7 where OrderNo='00000001'"));
        off.commit();
    }
    const QStringList found = DatabaseCheckReport(t->db());
    // The stock mismatch is reported first and the rule violation second.
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    EXPECT_EQ(found[0], QStringLiteral("库存与出入库流水不符：货物 A 螺丝（仓库 01）库存 6，流水合计 5，相差 1"));
    EXPECT_TRUE(found[1].startsWith(QStringLiteral("表 OutOrder 有 1 行不合规则“Tag 只能是 0、1、2”"))) << found[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, AuditLogTest, testing::ValuesIn(qftest::kEngines));

// The window shows the trail with its criteria; full-rights operators have
// its right, which the menu and the rights dialog list at the end of the
// system group.
TEST(AuditLogWindow, ShowsTheEntriesTheCriteriaSelect)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    qftest::UiCapture capture;
    // The window reads through the shared DM().AdoConn, so the connection is set before the window
    // is built. It is cleared afterwards so the global does not outlive the test database.
    DM().AdoConn = t.db();
    t.db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values('00000001','城南商店')"));
    t.db().execute(QStringLiteral("Insert into ZCOrder(OrderNo,Company) values('00000001','华东供应')"));
    {
        TfrmAuditLog w;
        w.show();
        auto* table = w.findChild<QComboBox*>(QStringLiteral("cboTable"));
        // The table is picked by its item data, not its position in the list.
        table->setCurrentIndex(table->findData(QStringLiteral("ZCOrder")));
        w.findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        // The query finishes on its own schedule. The test waits for it and then processes events,
        // so the model holds the rows before they are read.
        w.results()->waitForRun();
        QCoreApplication::processEvents();
        ASSERT_EQ(w.results()->model()->rowCount(), 1);
        EXPECT_EQ(w.results()->model()->rows()[0][5].toString(), QStringLiteral("支出单"));
        EXPECT_EQ(w.results()->model()->rows()[0][6].toString(), QStringLiteral("新增"));
        // A number that has no entries gives an empty result and a not-found message.
        w.findChild<QLineEdit*>(QStringLiteral("edOrderNo"))->setText(QStringLiteral("00000009"));
        w.findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        w.results()->waitForRun();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.results()->model()->rowCount(), 0);
        EXPECT_TRUE(qftest::UiCapture::lastMessage().endsWith(QStringLiteral("没有找到记录！")));
    }
    DM().AdoConn = Db();

    const MenuItemDef* item = findMenuItem("mnuAuditLog");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->right, Right::AuditLog);
    // The database check menu item shares the audit-log right.
    EXPECT_EQ(findMenuItem("mnuCheckDb")->right, Right::AuditLog);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select RName from RightKind where RNo=?"), {Right::AuditLog}).toString(),
              QStringLiteral("操作日志、数据检查"));
    CurrentOperator full;
    // ULevel 0 marks a full-rights operator.
    full.ULevel = 0;
    EXPECT_TRUE(operatorHasRight(full, Right::AuditLog));
}
