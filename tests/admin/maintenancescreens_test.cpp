/*
 * Tests the database maintenance commands (compacting, backup, restore and the SQL console) by
 * calling them against a bare parent widget and checking the message that ScreenFixture captured
 * last. Each test opens a TestDb and logs an operator in through the fixture. It also swaps in
 * file-chooser lambdas, which it resets to nullptr before the locals they capture go out of scope.
 * The console window is a child of the main window, so it is found with findChild and reused when
 * it is opened again.
 */
#include "admintest.h"
#include "main/maintenance.h"
#include "main/ui/frmsqlupdate.h"
#include "common/ui/filedialogs.h"
#include "main/ui/maintenancecommands.h"
#include "uitest.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace qf;
using admintest::ScreenFixture;
using qftest::TestDb;

namespace {
// Counts the rows in KeMu: the console scripts insert into this table and the restore is expected
// to remove the row added after the backup.
int subjects(const Db& db)
{
    return db.scalar(QStringLiteral("Select count(*) from KeMu")).toInt();
}

// The command creates the console as a child of the given window, so findChild finds it; the
// result is null when the command refused the operator.
TfrmSqlUpdate* openConsole(QWidget* mainWindow)
{
    SqlUpdateCommand(mainWindow);
    return mainWindow->findChild<TfrmSqlUpdate*>();
}
}  // namespace

TEST(MaintenanceScreens, OnlyFullRightsOperatorsMaintainTheDatabase)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    // Starts logged in as e02 with 1 as the second argument, which every command below refuses.
    ScreenFixture screen(t, QStringLiteral("e02"), 1);
    QWidget mainWindow;
    QTemporaryDir dir;
    QString suggested;
    // Records the suggested path and answers with a path ending in abc; the backup then writes
    // abc.bak, which is the file that the checks look for.
    setBackupFileChooser([&](QWidget*, const QString& s) {
        suggested = s;
        return dir.filePath(QStringLiteral("abc"));
    });
    const QString refusal = QStringLiteral("对不起，你没有权限操作此项！");
    CompactDatabaseCommand(&mainWindow);
    EXPECT_EQ(ScreenFixture::lastMessage(), refusal);
    BackupDatabaseCommand(&mainWindow);
    EXPECT_EQ(ScreenFixture::lastMessage(), refusal);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("abc.bak"))));
    EXPECT_EQ(openConsole(&mainWindow), nullptr);
    // One message for each refused command: compact, backup and console.
    EXPECT_EQ(ScreenFixture::messages().size(), 3);

    ScreenFixture::login(QStringLiteral("t01"), 0);
    CompactDatabaseCommand(&mainWindow);
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("压缩数据库成功！"));
    BackupDatabaseCommand(&mainWindow);
    const QString target = dir.filePath(QStringLiteral("abc.bak"));
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("服务器数据库备份成功！文件位置：") + target);
    EXPECT_TRUE(QFileInfo::exists(target));
    // Suggested: the database's name and today, in the documents folder.
    EXPECT_EQ(suggested, QDir(FileDialogStartFolder()).filePath(SuggestedBackupName(t.db(), QDate::currentDate())));
    EXPECT_TRUE(suggested.endsWith(QDate::currentDate().toString(QStringLiteral("-yyyy-MM-dd")) + QStringLiteral(".bak")));
    // A folder that does not exist makes the backup fail, and the message begins with the failure
    // text.
    setBackupFileChooser([&](QWidget*, const QString&) { return dir.filePath(QStringLiteral("missing/abc")); });
    BackupDatabaseCommand(&mainWindow);
    EXPECT_TRUE(ScreenFixture::lastMessage().startsWith(QStringLiteral("数据库备份失败！")));
    // The lambda captures this test's locals, so it must not outlive them.
    setBackupFileChooser(nullptr);

    // The console open for t01 refuses once another operator is logged in.
    TfrmSqlUpdate* console = openConsole(&mainWindow);
    ASSERT_TRUE(console);
    // Logging in as e02 after t01 opened the console shows that rights are checked at click time.
    // The delete must leave the single TUser row in place.
    ScreenFixture::login(QStringLiteral("e02"), 1);
    console->mmoSQL->setPlainText(QStringLiteral("Delete from TUser;"));
    console->Button1->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), refusal);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from TUser")).toInt(), 1);
}

TEST(MaintenanceScreens, ConsoleRunsScriptsAndEditsQueryRows)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    ScreenFixture screen(t);
    QWidget mainWindow;
    QPointer<TfrmSqlUpdate> f = openConsole(&mainWindow);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("数据库更新"));
    // The error pane and the query panel both start hidden.
    EXPECT_FALSE(f->mmoErr->isVisibleTo(f));
    EXPECT_FALSE(f->Panel2->isVisibleTo(f));

    f->Button1->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请输入SQL语句！"));

    // The second statement names column KMNam, which does not exist. The whole script is undone,
    // so KeMu stays empty, and the error pane quotes the failing statement on its second line.
    f->mmoSQL->setPlainText(QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','房租');\n"
                                           "Insert into KeMu(KMNo,KMNam) values('02','水电');\n"
                                           "Insert into KeMu(KMNo,KMName) values('03','工资');"));
    f->Button1->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("执行SQL语句时出现错误"));
    EXPECT_TRUE(f->mmoErr->isVisibleTo(f));
    const QStringList lines = f->mmoErr->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("执行下列SQL语句时出现错误："));
    EXPECT_EQ(lines[1], QStringLiteral("Insert into KeMu(KMNo,KMNam) values('02','水电');"));
    EXPECT_EQ(lines[2], QStringLiteral("错误信息："));
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_EQ(subjects(db), 0);

    // Only the two inserts run: the result reports 2 statements and KeMu keeps 2 rows. Neither the
    // first line nor the unterminated Delete at the end takes effect.
    f->mmoSQL->setPlainText(QStringLiteral("/* two subjects\nInsert into KeMu(KMNo,KMName) values('01','房租');\n"
                                           "Insert into KeMu(KMNo,KMName) values('02','水电');\nDelete from KeMu"));
    f->Button1->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("成功执行了2条SQL语句"));
    EXPECT_FALSE(f->mmoErr->isVisibleTo(f));
    EXPECT_EQ(subjects(db), 2);

    // The ad-hoc query: edit a cell, delete a row.
    f->edSql->setText(QStringLiteral("select KMNo,KMName from KeMu order by KMNo"));
    f->Button3->click();
    ASSERT_TRUE(f->Panel2->isVisibleTo(f));
    // Setting data on the grid's model writes through to the table at once, as the select that
    // follows shows.
    auto* model = qobject_cast<QStandardItemModel*>(f->DBGrid1->model());
    ASSERT_EQ(model->rowCount(), 2);
    model->setData(model->index(1, 1), QStringLiteral("水费"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select KMName from KeMu where KMNo='02'")).toString(), QStringLiteral("水费"));
    // Button5 deletes the current row, here KMNo 01, from both the model and the table.
    f->DBGrid1->setCurrentIndex(model->index(0, 0));
    f->Button5->click();
    EXPECT_EQ(subjects(db), 1);
    EXPECT_EQ(model->rowCount(), 1);
    f->Button4->click();
    EXPECT_FALSE(f->Panel2->isVisibleTo(f));

    f->edSql->setText(QStringLiteral("select * from NoSuchTable"));
    f->Button3->click();
    EXPECT_TRUE(ScreenFixture::lastMessage().startsWith(QStringLiteral("Error!")));

    // Closing hides the window; the command shows the same one again.
    f->Button2->click();
    // Flushes deferred deletes. If closing had deleted the window, the QPointer would now be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(openConsole(&mainWindow), f.data());
    EXPECT_TRUE(f->isVisible());
}

// 数据恢复 from the menu: for full rights only; the operators logged in
// elsewhere are named in the question; "No" changes nothing; "Yes"
// restores, keeps the safety copy beside the database and ends the program.
TEST(MaintenanceScreens, RestoreAsksNamingOtherSessionsThenEndsTheProgram)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    ScreenFixture screen(t, QStringLiteral("e02"), 1);
    QWidget mainWindow;
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("b.bak"));
    // The backup is taken before the insert and the foreign login, so restoring it brings KeMu
    // back to 0 rows.
    BackupDatabase(t.db(), backup);
    t.db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','房租')"));
    // A LoginUser row from another session makes the restore name e07 in its question.
    t.db().execute(QStringLiteral("insert into LoginUser(UNo,LoginTime,Session) values('e07',?,'elsewhere')"),
                   {QDateTime::currentDateTime()});
    setRestoreFileChooser([&](QWidget*, const QString&) { return backup; });

    RestoreDatabaseCommand(&mainWindow);
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("对不起，你没有权限操作此项！"));

    ScreenFixture::login(QStringLiteral("t01"), 0);
    // Sets the answer the fixture gives to the next question box.
    ScreenFixture::answer() = QMessageBox::No;
    RestoreDatabaseCommand(&mainWindow);
    EXPECT_TRUE(ScreenFixture::lastMessage().startsWith(QStringLiteral("以下操作员仍在其他工作站登录：e07")));
    EXPECT_EQ(subjects(t.db()), 1);

    ScreenFixture::answer() = QMessageBox::Yes;
    // Cleared so the check sees only this restore's exit code, 0.
    qftest::UiCapture::endedWith().clear();
    RestoreDatabaseCommand(&mainWindow);
    setRestoreFileChooser(nullptr);
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("数据恢复成功！程序将退出，请重新启动并登录。"));
    EXPECT_EQ(qftest::UiCapture::endedWith(), std::vector<int>{0});
    EXPECT_EQ(subjects(t.db()), 0);
    // The safety copy sits beside the SQLite file, named after it with a .bak ending. Exactly one
    // copy is expected.
    const QStringList copies = QFileInfo(t.sqlitePath()).dir().entryList({QFileInfo(t.sqlitePath()).fileName() + "*.bak"});
    EXPECT_EQ(copies.size(), 1);
}
