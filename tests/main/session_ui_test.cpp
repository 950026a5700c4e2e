// The main window's part in the session: the online check of Timer2, the
// exit, and what showing the window does.

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "main/cashdefault.h"
#include "main/monthsnapshot.h"
#include "main/ui/frmbutton.h"
#include "main/ui/frmmain.h"
#include "loggedin.h"
#include "main/ui/screenregistry.h"
#include "session/currentoperator.h"
#include "session/login.h"
#include "session/loginsession.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;
using qftest::UiCapture;
using qftest::Workstation;

namespace {

// True when the last captured message's text part is exactly text. Matching on '|' plus the text
// keeps a caption from matching.
bool lastMessageIs(const char* text)
{
    return UiCapture::lastMessage().endsWith(u'|' + QString::fromUtf8(text));
}

// A workstation logged in as t01, with its main window.
class SessionUiTest : public qftest::LoggedInTest {
protected:
    // Counts the LoginUser rows of all operators, read through the main window's own connection.
    // After the fixture's login there is 1.
    int rows() const { return DM().AdoConn.scalar(QStringLiteral("select count(*) from LoginUser")).toInt(); }
};

TEST_P(SessionUiTest, TimerChecksEveryFiveSeconds)
{
    // Timer2 runs every 5000 ms from the window's construction. A tick while this workstation's
    // session is still the current one shows nothing and ends nothing.
    EXPECT_TRUE(main->Timer2()->isActive());
    EXPECT_EQ(main->Timer2()->interval(), 5000);
    main->Timer2Timer();
    EXPECT_TRUE(UiCapture::messages().isEmpty());
    EXPECT_TRUE(UiCapture::endedWith().empty());
}

TEST_P(SessionUiTest, LoginElsewhereForcesThisWorkstationOut)
{
    // A second connection logs t01 in again with a new session. The next tick shows the forced-out
    // message, ends with code 2 and stops Timer2, so a further tick adds no message.
    Db second = t->openSecond(QStringLiteral("workstation-2"));
    CurrentOperator other;
    ASSERT_TRUE(CheckUser(second, QStringLiteral("t01"), QStringLiteral("1"), other));
    StartLoginSession(second, other);

    main->Timer2Timer();
    EXPECT_TRUE(lastMessageIs("有其他用户登录你的账号，你将被迫退出！"));
    EXPECT_EQ(UiCapture::endedWith(), std::vector<int>{2});
    EXPECT_FALSE(main->Timer2()->isActive());
    main->Timer2Timer();  // no second message
    EXPECT_EQ(UiCapture::messages().size(), 1);

    // Ending this way asks nothing and leaves the other login's row.
    UiCapture::answer() = QMessageBox::No;
    // After a forced logout, close() returns true even though the answer is No. LoginUser keeps
    // the second login's session and not a deleted row.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(t->owner().scalar(QStringLiteral("select Session from LoginUser where UNo='t01'")).toString(), other.session);
    second.close();
}

TEST_P(SessionUiTest, NormalExitElsewhereForcesThisWorkstationOut)
{
    Db second = t->openSecond(QStringLiteral("workstation-2"));
    CurrentOperator other;
    ASSERT_TRUE(CheckUser(second, QStringLiteral("t01"), QStringLiteral("1"), other));
    StartLoginSession(second, other);
    // A login elsewhere that was started and then ended still counts as a login elsewhere. The
    // tick forces this workstation out with code 2.
    EndLoginSession(second, other);
    main->Timer2Timer();
    EXPECT_TRUE(lastMessageIs("有其他用户登录你的账号，你将被迫退出！"));
    EXPECT_EQ(UiCapture::endedWith(), std::vector<int>{2});
    second.close();
}

TEST_P(SessionUiTest, LostConnectionIsReopenedAndAnUnreachableDatabaseEndsTheProgram)
{
    // The connection drops: the server ends it, or the file's handle is closed.
    if (DM().AdoConn.engine() == Engine::PostgreSQL) {
        // On PostgreSQL this connection's backend is ended from another connection, and the next
        // query throwing shows it is gone. On SQLite the file handle is closed under the
        // connection. Either way, the first tick reconnects without a message and a second tick
        // does not end the program.
        Db admin = t->openSecond(QStringLiteral("workstation-2"));
        const QVariant pid = DM().AdoConn.scalar(QStringLiteral("select pg_backend_pid()"));
        admin.exec(QStringLiteral("select pg_terminate_backend(?)"), {pid.toInt()});
        admin.close();
        EXPECT_THROW(DM().AdoConn.exec(QStringLiteral("select 1 from LoginUser")), SqlError);
    } else {
        DM().AdoConn.handle().close();
    }
    main->Timer2Timer();
    EXPECT_TRUE(DM().isConnected());
    EXPECT_TRUE(UiCapture::messages().isEmpty());
    main->Timer2Timer();
    EXPECT_TRUE(UiCapture::endedWith().empty());

    // The connection is dropped and the SQLite path is pointed at a file that does not exist.
    // Server stays empty if it was empty and otherwise names a closed port. The tick cannot
    // reconnect, so it shows the connection failure and ends with code 3.
    DM().Disconnect();
    iniSettings().Logo = QStringLiteral("/nonexistent/qingfeng.db");
    iniSettings().Server = iniSettings().Server.isEmpty() ? QString() : QStringLiteral("127.0.0.1:1/none");
    main->Timer2Timer();
    EXPECT_TRUE(lastMessageIs("连结数据库失败，请检查网络是否正常！"));
    EXPECT_EQ(UiCapture::endedWith(), std::vector<int>{3});
}

TEST_P(SessionUiTest, ExitAsksAndRemovesOnlyItsOwnRow)
{
    // No to the exit question keeps the window and its LoginUser row. Yes removes the row and
    // stops Timer2, so no later tick checks the session.
    UiCapture::answer() = QMessageBox::No;
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(lastMessageIs("确定要退出系统吗？"));
    EXPECT_EQ(rows(), 1);

    UiCapture::answer() = QMessageBox::Yes;
    EXPECT_TRUE(main->close());
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(main->Timer2()->isActive());
}

TEST_P(SessionUiTest, ShowingTheMainWindowLoadsTheSessionValuesAndTakesTheSnapshot)
{
    // The title, XJTag, company name and one goods are set before show(). The checks that follow
    // prove show() loads them all itself, and that its snapshot writes one MonthRep row for this
    // month's snapshot month.
    iniSettings().Title = QStringLiteral("晴枫测试");
    DM().AdoConn.execute(QStringLiteral("update SysSet set XJTag=1"));
    DM().AdoConn.execute(QStringLiteral("update CompInfo set CompName=?"), {QStringLiteral("测试公司")});
    DM().AdoConn.execute(QStringLiteral("insert into Goods(GNo, GName) values(?, ?)"),
                         {QStringLiteral("G1"), QStringLiteral("螺丝")});
    main->show();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("晴枫测试"));
    EXPECT_EQ(companyHeader().CompName, QStringLiteral("测试公司"));
    EXPECT_EQ(CashDefault(), 1);
    // Panel 0 is empty, panel 1 names the operator as a full-rights user, and panel 2 holds some
    // text. The function panel is visible on page 2 in a frameless window.
    EXPECT_EQ(main->statusPanelText(0), QString());
    EXPECT_EQ(main->statusPanelText(1), QStringLiteral(" 操作员：系统管理员 [全权用户]"));
    EXPECT_FALSE(main->statusPanelText(2).isEmpty());
    ASSERT_TRUE(main->functionPanel());
    EXPECT_TRUE(main->functionPanel()->isVisible());
    EXPECT_EQ(main->functionPanel()->currentPage(), 2);
    EXPECT_TRUE(main->functionPanelWindow()->windowFlags() & Qt::FramelessWindowHint);
    const QDate month = SnapshotMonth(QDate::currentDate());
    EXPECT_EQ(DM().AdoConn.scalar(QStringLiteral("select count(*) from MonthRep where ") +
                                      Dialect::dateRangeCondition(QStringLiteral("RepDate")),
                                  Dialect::dateRangeParams({month, month}))
                  .toInt(),
              1);
    EXPECT_TRUE(UiCapture::messages().isEmpty());
    // CashDefault was loaded as 1 by show(), and it is put back to 0 so other tests start from the
    // default.
    CashDefault() = 0;
}

TEST_P(SessionUiTest, AFailedSnapshotIsReported)
{
    // With MonthRep dropped, the snapshot taken by show() fails. The failure is shown as a message
    // instead of leaving show().
    t->owner().exec(QStringLiteral("drop table MonthRep"));
    main->show();
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("上月库存快照没有保存")));
}

// Runs every SessionUiTest once per engine name in kEngines, which LoggedInTest passes to its
// TestDb.
INSTANTIATE_TEST_SUITE_P(Engines, SessionUiTest, ::testing::ValuesIn(qftest::kEngines));

}  // namespace
