/*
 * Drives the login dialog TfrmLogin through its fields, buttons and keys, then checks what it left
 * behind: messages and program exit codes recorded by UiCapture, the process-wide failed-attempt
 * counter, currentOperator(), LoginUser rows and the main window's status panel. LoginDialogTest
 * runs once per engine in qftest::kEngines, with a TestDb and Workstation set up inside each test.
 * LoginDialogSqliteTest holds a default-constructed TestDb as a member. Both fixtures reset
 * currentOperator() and failedLoginAttempts() before each test, because these globals outlive any
 * single dialog. The placement test shows real message boxes, with no UiCapture, so it can measure
 * where they open.
 */
#include "sessiontest.h"

#include "app/datamodule.h"
#include "app/passwordhash.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "session/login.h"
#include "session/ui/frmlogin.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace qf;
using qftest::TestDb;
using qftest::UiCapture;
using qftest::Workstation;

namespace {

// lastMessageIs matches these texts against the end of the last captured message. kRefused follows
// the third wrong password, kCancelled follows a cancelled start-up login, and kWrong follows each
// earlier wrong password. kRefused and kCancelled differ in a single character, so an assertion on
// either one tells the two paths apart.
const char* const kRefused = "对不起，你不能进入本系统！";
const char* const kCancelled = "对不起，您不能进入本系统！";
const char* const kWrong = "用户名或密码错误，请重输！";

// Looks the control up by objectName. Callers use the pointer without checking it, so these names
// must stay equal to the ones the dialog gives its controls.
QLineEdit* edit(QWidget* d, const char* name)
{
    return d->findChild<QLineEdit*>(QLatin1String(name));
}

// Fills both fields and presses OK the way a user would. click() emits the button's clicked signal
// before it returns, so the test can read the dialog's reaction on the next line.
void tryLogin(TfrmLogin& d, const QString& number, const QString& password)
{
    edit(&d, "edUserNo")->setText(number);
    edit(&d, "edPassword")->setText(password);
    d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
}

// Requires '|' followed by the whole text at the end of the message, so a message whose text
// merely ends with the same words does not match.
bool lastMessageIs(const char* text)
{
    return UiCapture::lastMessage().endsWith(u'|' + QString::fromUtf8(text));
}

// Counts an operator's LoginUser rows over the application connection DM().AdoConn, with the
// number bound as a parameter.
int loginRows(const QString& no)
{
    return DM().AdoConn.scalar(QStringLiteral("select count(*) from LoginUser where UNo=?"), {no}).toInt();
}

class LoginDialogTest : public sessiontest::EngineTest {
protected:
    void SetUp() override
    {
        // A login made by an earlier test would otherwise carry into this one, and so would its
        // failed-attempt count.
        currentOperator() = CurrentOperator{};
        failedLoginAttempts() = 0;
    }
    // Logs the operator out again, so later tests, including ones outside this fixture, start with
    // nobody logged in.
    void TearDown() override { currentOperator() = CurrentOperator{}; }
    // While this member exists, message boxes and program ends are recorded instead of happening
    // for real.
    UiCapture capture;
};

TEST_P(LoginDialogTest, TwoWrongPasswordsThenTheRightOne)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Workstation ws(t);
    ASSERT_TRUE(ws.ok());
    TfrmLogin d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("晴枫进销存管理系统--用户登录"));

    tryLogin(d, QString(), QStringLiteral("1"));
    EXPECT_TRUE(lastMessageIs("用户编号和密码不能为空!"));
    tryLogin(d, QStringLiteral("t01"), QString());
    EXPECT_TRUE(lastMessageIs("用户编号和密码不能为空!"));
    EXPECT_EQ(failedLoginAttempts(), 0);

    // Each wrong password raises the count by one (1, then 2) and leaves the dialog open.
    for (int i = 1; i <= 2; ++i) {
        tryLogin(d, QStringLiteral("t01"), QStringLiteral("wrong"));
        EXPECT_TRUE(lastMessageIs(kWrong));
        EXPECT_EQ(failedLoginAttempts(), i);
        EXPECT_TRUE(d.isVisible());
        // The whole wrong password is left selected, so the next thing the user types replaces it.
        EXPECT_EQ(edit(&d, "edPassword")->selectedText(), QStringLiteral("wrong"));
    }
    tryLogin(d, QStringLiteral("t01"), QStringLiteral("1"));
    EXPECT_TRUE(d.loggedIn());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(failedLoginAttempts(), 0);
    // An empty endedWith() means no program exit was asked for.
    EXPECT_TRUE(UiCapture::endedWith().empty());
    EXPECT_EQ(currentOperator().UNo, QStringLiteral("t01"));
    EXPECT_EQ(currentOperator().EName, QStringLiteral("系统管理员"));
    EXPECT_EQ(currentOperator().ULevel, 0);
    // Session tokens are the owner's to read.
    EXPECT_EQ(t.owner().scalar(QStringLiteral("select Session from LoginUser where UNo='t01'")).toString(),
              currentOperator().session);
    // The typed password is not kept anywhere in the dialog.
    EXPECT_TRUE(edit(&d, "edPassword")->text().isEmpty());
}

// Three wrong passwords in a row end the program with code 1, and nobody is logged in.
TEST_P(LoginDialogTest, TheThirdWrongPasswordEndsTheProgram)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Workstation ws(t);
    TfrmLogin d;
    d.show();
    for (int i = 0; i < 3; ++i)
        tryLogin(d, QStringLiteral("t01"), QStringLiteral("x"));
    EXPECT_TRUE(lastMessageIs(kRefused));
    // Three messages in total: the first two attempts warn, and the third shows only the refusal,
    // without a third warning.
    EXPECT_EQ(UiCapture::messages().size(), 3);  // two warnings, then the refusal only
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.loggedIn());
    // Exit code 1 for a refusal, where a cancelled start-up login ends with 0.
    EXPECT_EQ(UiCapture::endedWith(), std::vector<int>{1});
    // A refused operator gets no LoginUser row.
    EXPECT_EQ(loginRows(QStringLiteral("t01")), 0);
}

// The stored password holds quotes and an SQL-like tail. Typing only the tail fails, and typing
// the exact password succeeds, so the password is compared as a value and is not spliced into SQL
// text.
TEST_P(LoginDialogTest, PasswordWithQuotesLogsIn)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const QString password = QStringLiteral("a'b\"c' or '1'='1");
    sessiontest::addOperator(t, QStringLiteral("e02"), QStringLiteral("王五"), password, 1, {201});
    Workstation ws(t);
    TfrmLogin d;
    d.show();
    tryLogin(d, QStringLiteral("e02"), QStringLiteral("' or '1'='1"));
    EXPECT_TRUE(lastMessageIs(kWrong));
    tryLogin(d, QStringLiteral("e02"), password);
    EXPECT_TRUE(d.loggedIn());
    // The operator's rights are exactly the UserRight rows given to addOperator.
    EXPECT_EQ(currentOperator().rights, QSet<int>{201});
    EXPECT_EQ(loginRows(QStringLiteral("e02")), 1);
}

// A switch made from the main window replaces t01's LoginUser row with e02's and rewrites status
// panel 1. A switch that is cancelled changes nothing.
TEST_P(LoginDialogTest, SwitchOperatorReplacesTheRowAndTheStatusPanel)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    sessiontest::addOperator(t, QStringLiteral("e02"), QStringLiteral("王五"), QStringLiteral("pw"), 1);
    Workstation ws(t);
    ScreenRegistry registry;
    TfrmMain main(registry);
    {
        TfrmLogin start;
        start.show();
        tryLogin(start, QStringLiteral("t01"), QStringLiteral("1"));
        ASSERT_TRUE(start.loggedIn());
    }
    // Writes the current operator's name and level text into status panel 1.
    main.ShowOperator();
    EXPECT_EQ(main.statusPanelText(1), QStringLiteral(" 操作员：系统管理员 [全权用户]"));

    // The zero-delay timer can fire only once an event loop runs, which here is inside
    // SwitchOperator. At that point the lambda expects the switch dialog, titled for switching
    // operators, to be a child of main.
    auto switchTo = [&](const QString& no, const QString& pw) {
        QTimer::singleShot(0, &main, [&main, no, pw] {
            auto* d = main.findChild<TfrmLogin*>();
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("转换操作员"));
            tryLogin(*d, no, pw);
            // After a wrong password the dialog is still open. reject() closes it as a cancel so
            // that SwitchOperator returns.
            if (d->isVisible())
                d->reject();
        });
        main.SwitchOperator();
    };
    // Cancelling a switch keeps the operator logged in.
    switchTo(QStringLiteral("e02"), QStringLiteral("bad"));
    // The wrong password was reported, but the operator stays t01 and the program goes on.
    EXPECT_TRUE(lastMessageIs(kWrong));
    EXPECT_EQ(currentOperator().UNo, QStringLiteral("t01"));
    EXPECT_TRUE(UiCapture::endedWith().empty());

    switchTo(QStringLiteral("e02"), QStringLiteral("pw"));
    EXPECT_EQ(currentOperator().UNo, QStringLiteral("e02"));
    // The switch removed t01's row and left exactly one row for e02.
    EXPECT_EQ(loginRows(QStringLiteral("t01")), 0);
    EXPECT_EQ(loginRows(QStringLiteral("e02")), 1);
    // e02's level 1 is shown as a general user in the panel.
    EXPECT_EQ(main.statusPanelText(1), QStringLiteral(" 操作员：王五 [一般用户]"));
    // The earlier wrong switch counted one failed attempt, and the successful switch reset the
    // count to 0.
    EXPECT_EQ(failedLoginAttempts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginDialogTest, ::testing::ValuesIn(qftest::kEngines));

class LoginDialogSqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        currentOperator() = CurrentOperator{};
        failedLoginAttempts() = 0;
    }
    void TearDown() override { currentOperator() = CurrentOperator{}; }
    UiCapture capture;
    TestDb t;
};

// The cancel button, Escape and closing the window each cancel the start-up login: the
// cancellation message is shown, the program ends with code 0 and the dialog hides. A cancelled
// switch does neither.
TEST_F(LoginDialogSqliteTest, CancellingTheStartUpLoginEndsTheProgramEveryWay)
{
    Workstation ws(t);
    const std::function<void(TfrmLogin&)> ways[] = {
        [](TfrmLogin& d) { d.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); },
        [](TfrmLogin& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TfrmLogin& d) { d.close(); },
    };
    for (const auto& way : ways) {
        // Cleared on each pass so that every way is checked for its own single exit code.
        UiCapture::endedWith().clear();
        TfrmLogin d;
        d.show();
        way(d);
        EXPECT_TRUE(lastMessageIs(kCancelled));
        EXPECT_EQ(UiCapture::endedWith(), std::vector<int>{0});
        EXPECT_FALSE(d.isVisible());
    }
    // In Switch mode, cancelling only closes the dialog.
    TfrmLogin sw(TfrmLogin::Mode::Switch);
    sw.show();
    // Clears what was recorded before, so only the cancel's effects are checked.
    UiCapture::messages().clear();
    UiCapture::endedWith().clear();
    sw.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    EXPECT_TRUE(UiCapture::messages().isEmpty());
    EXPECT_TRUE(UiCapture::endedWith().empty());
}

TEST_F(LoginDialogSqliteTest, EnterMovesToThePasswordAndThenLogsIn)
{
    Workstation ws(t);
    TfrmLogin d;
    d.show();
    // Keyboard focus is only given to an active window, so the test waits for the window system
    // before checking where the focus is.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QLineEdit* no = edit(&d, "edUserNo");
    // The number field has the focus when the dialog opens.
    EXPECT_TRUE(no->hasFocus());
    QTest::keyClicks(no, QStringLiteral("t01"));
    // Return in the number field moves the focus to the password field without trying to log in.
    QTest::keyClick(no, Qt::Key_Return);
    QLineEdit* pw = edit(&d, "edPassword");
    EXPECT_TRUE(pw->hasFocus());
    EXPECT_FALSE(d.loggedIn());
    QTest::keyClicks(pw, QStringLiteral("1"));
    // Return in the password field logs in, like pressing OK.
    QTest::keyClick(pw, Qt::Key_Return);
    EXPECT_TRUE(d.loggedIn());
}

TEST_F(LoginDialogSqliteTest, ControlsAcceleratorsDatabaseFieldsAndInitialPasswordNote)
{
    Workstation ws(t);
    // The database user and password from the settings are shown in ledDBUser and ledDBPass.
    iniSettings().UID = QStringLiteral("dbuser");
    iniSettings().PWD = QStringLiteral("dbpass");
    // The note's comparison runs on a thread; wait for its answer.
    auto noteShown = [](TfrmLogin& d) {
        QSignalSpy checked(&d, &TfrmLogin::initialPasswordChecked);
        d.show();
        EXPECT_TRUE(checked.wait(10000));
        return d.findChild<QLabel*>(QStringLiteral("labInfo"))->isVisible();
    };
    {
        TfrmLogin d;
        EXPECT_TRUE(noteShown(d));
        // '&' before U marks the accelerator key, and the buddy links send it to the number field.
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("用户编号&U"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label1"))->buddy(), edit(&d, "edUserNo"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label3"))->buddy(), edit(&d, "edPassword"));
        EXPECT_EQ(edit(&d, "edPassword")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit(&d, "ledDBPass")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit(&d, "ledDBUser")->text(), QStringLiteral("dbuser"));
        EXPECT_EQ(edit(&d, "ledDBPass")->text(), QStringLiteral("dbpass"));

        // BitBtn2 shows and hides the database fields. The arrow flips, and the dialog grows from
        // 285 to 388 pixels (103 more) and back.
        auto* more = d.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
        EXPECT_EQ(more->text(), QStringLiteral("↓"));
        EXPECT_FALSE(edit(&d, "ledDBUser")->isVisible());
        EXPECT_EQ(d.height(), 285);
        more->click();
        EXPECT_EQ(more->text(), QStringLiteral("↑"));
        EXPECT_TRUE(edit(&d, "ledDBUser")->isVisible());
        EXPECT_EQ(d.height(), 388);
        more->click();
        EXPECT_EQ(d.height(), 285);
    }
    // Once t01's stored hash is the hash of "2" and no longer that of the initial password, the
    // note stays hidden.
    t.owner().execute(QStringLiteral("update TUser set UPassword=? where UNo='t01'"), {HashPassword(QStringLiteral("2"))});
    TfrmLogin changed;
    EXPECT_FALSE(noteShown(changed));
}

// With TUser renamed, reading the operators fails. The dialog reports this with the driver's error
// text and keeps the initial-password note hidden.
TEST_F(LoginDialogSqliteTest, AnUnreadableOperatorTableIsShownNotHidden)
{
    Workstation ws(t);
    t.db().exec(QStringLiteral("ALTER TABLE TUser RENAME TO TUserGone"));
    // Cleared so that the message checked below can only come from this dialog.
    UiCapture::messages().clear();
    TfrmLogin d;
    d.show();
    EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("labInfo"))->isVisible());
    ASSERT_FALSE(UiCapture::messages().isEmpty());
    // The title, the dialog's own text and the driver's "no such table" text are joined by '|' and
    // a newline; on failure the whole message is printed.
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("--出错提示|读取操作员资料失败！\nno such table: TUser")))
        << qPrintable(UiCapture::lastMessage());
}

// A database that cannot be reached is reported, both when the dialog is built and when OK is
// pressed. Such a press is not counted as a failed attempt and does not close the dialog.
TEST_F(LoginDialogSqliteTest, UnreachableDatabaseIsReportedAndNotCounted)
{
    Workstation ws(t);
    DM().Disconnect();
    // Logo is pointed at a file that does not exist, so reconnecting fails.
    iniSettings().Logo = t.sqlitePath() + QStringLiteral(".missing");
    TfrmLogin d;
    // Building the dialog already tries to connect, and it reports the failure at that point.
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("|不能连接数据库，请检查！\n")));
    d.show();
    UiCapture::messages().clear();
    tryLogin(d, QStringLiteral("t01"), QStringLiteral("1"));
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("不能连接数据库，请检查！")));
    // A failed connection is not counted as a wrong password.
    EXPECT_EQ(failedLoginAttempts(), 0);
    EXPECT_TRUE(d.isVisible());

    // Put right, the next press connects and logs in.
    iniSettings().Logo = t.sqlitePath();
    // The next press connects again, using the path the settings now give.
    tryLogin(d, QStringLiteral("t01"), QStringLiteral("1"));
    EXPECT_TRUE(d.loggedIn());
}

// The boxes are really shown here (no UiCapture): where they open is the point.
TEST(LoginPlacement, ABadSettingsMessageAndTheLoginOpenInTheMiddleOfTheScreen)
{
    TestDb t;
    Workstation ws(t);
    DM().Disconnect();
    // A TimeOut that is not a number makes the connection fail with a message that names TimeOut.
    iniSettings().TimeOut = QStringLiteral("一百");
    // The centre of the primary screen's available area, which both the box and the dialog are
    // expected to match.
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    QPoint boxCentre;
    QString boxText;
    QTimer poll;
    // A message box blocks inside its own event loop, where timers still fire. Every 10 ms the
    // poll looks for the active modal box, records its centre and text, and accepts it so that the
    // constructor can go on.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxCentre = box->frameGeometry().center();
            boxText = box->text();
            box->accept();
        }
    });
    poll.start(10);
    // The constructor blocks inside the box until the poll accepts it.
    TfrmLogin d;  // connecting fails on the TimeOut and says so
    poll.stop();
    EXPECT_TRUE(boxText.contains(QStringLiteral("TimeOut"))) << boxText.toStdString();
    // A Manhattan distance of up to 4 pixels allows for rounding when the frame is centred.
    EXPECT_LE((boxCentre - middle).manhattanLength(), 4);
    d.show();
    // Gives the window system time to place the shown dialog before its frame is measured.
    QTest::qWait(20);
    EXPECT_LE((d.frameGeometry().center() - middle).manhattanLength(), 4);
}

}  // namespace
