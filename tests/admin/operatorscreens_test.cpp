/*
 * Drives the operator screens as a user would, by clicking their widgets, and checks what they
 * show, enable and store. A ScreenFixture logs an operator in at a level, records the text of each
 * message box for lastMessage and messages, and supplies the reply to any question through
 * answer(). TfrmUserManager is walked through its tree of operators, its New, Modify, Save and
 * Delete buttons, and closing. TfrmRightSet is walked through its tabbed check lists, and
 * TfrmModiPassword through its three fields. After each step the test reads the database back
 * through LoadOperator and LoadUserRights, and not only the message shown.
 */
#include "admintest.h"
#include "app/log.h"
#include "session/login.h"
#include "session/operators.h"
#include "session/ui/frmmodipassword.h"
#include "session/ui/frmrightset.h"
#include "session/ui/frmusermanager.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace qf;
using admintest::ScreenFixture;
using qftest::TestDb;

namespace {

// Finds an operator's node among the children of the single top-level item by its leading number;
// the space after the number keeps e0 from matching e01.
QTreeWidgetItem* node(TfrmUserManager& f, const QString& uno)
{
    QTreeWidgetItem* root = f.tvwUsers->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0).startsWith(uno + u' '))
            return root->child(i);
    return nullptr;
}

void click(TfrmUserManager& f, const QString& uno)
{
    // An ASSERT inside a void helper only leaves the helper, so the calling test carries on after
    // a missing node.
    QTreeWidgetItem* item = node(f, uno);
    ASSERT_TRUE(item) << qPrintable(uno);
    f.tvwUsers->setCurrentItem(item);
    // setCurrentItem does not emit itemClicked, so the signal is raised by hand to make the form
    // react as it does to a mouse click.
    emit f.tvwUsers->itemClicked(item, 0);
}

// The enabled state of Modify, Delete and Rights, compared as one value.
struct Enabled {
    bool modify, remove, rights;
    bool operator==(const Enabled&) const = default;
};
Enabled commands(const TfrmUserManager& f)
{
    return {f.btnModify->isEnabled(), f.btnDelete->isEnabled(), f.btnRightSet->isEnabled()};
}

}  // namespace

TEST(OperatorScreens, TreeListsOperatorsAndCommandsFollowTheLevels)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    admintest::addStaff(t);
    // e01 has full rights but is not t01, and that decides which commands each click enables.
    ScreenFixture screen(t, QStringLiteral("e01"), 0);
    TfrmUserManager f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("用戶管理"));
    ASSERT_EQ(f.tvwUsers->topLevelItem(0)->text(0), QStringLiteral("用户列表"));
    EXPECT_EQ(f.tvwUsers->topLevelItem(0)->child(0)->text(0), QStringLiteral("t01 系统管理员"));
    // After addStaff the tree holds four operators and the employee box five employees.
    EXPECT_EQ(f.tvwUsers->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(f.cboEmployeeNO->count(), 5);

    click(f, QStringLiteral("t01"));
    // A full-rights operator other than t01 may do nothing to t01, and the level shown is still
    // t01's 0.
    EXPECT_EQ(commands(f), (Enabled{false, false, false}));
    EXPECT_EQ(f.level(), 0);
    click(f, QStringLiteral("e01"));
    // On himself, e01 gets only Modify, as in the rules table of CanModifyOperator and its
    // siblings.
    EXPECT_EQ(commands(f), (Enabled{true, false, false}));
    click(f, QStringLiteral("e02"));
    EXPECT_EQ(commands(f), (Enabled{true, true, true}));
    EXPECT_EQ(f.cboEmployeeName->currentText(), QStringLiteral("职员e02"));
    // Selecting a row fills the employee boxes, but the password field stays closed until Modify
    // or New is pressed.
    EXPECT_FALSE(f.edPassword->isEnabled());

    // The login changes while the form is open; the next click applies t01's rules, so he may
    // modify and delete e01 but may not set e01's rights.
    ScreenFixture::login(QStringLiteral("t01"), 0);
    click(f, QStringLiteral("e01"));
    EXPECT_EQ(commands(f), (Enabled{true, true, false}));
}

TEST(OperatorScreens, EmployeesAddedMeanwhileAreListedWhenTheManagerIsOpenedAgain)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    admintest::addStaff(t);
    ScreenFixture screen(t);
    TfrmUserManager f;
    ASSERT_EQ(f.cboEmployeeNO->count(), 5);
    f.btnNew->click();
    // Typed but unfinished text must survive the refresh that repopulates the list.
    f.cboEmployeeNO->setCurrentText(QStringLiteral("e0"));  // typed, not finished
    t.db().execute(QStringLiteral("Insert into Employee(ENo,EName) values(?,?)"),
                   {QStringLiteral("e05"), QStringLiteral("新来的")});
    // refreshEmployees is called directly, as opening the manager again would do; the new employee
    // must appear in both boxes.
    f.refreshEmployees();
    EXPECT_EQ(f.cboEmployeeNO->count(), 6);
    EXPECT_GE(f.cboEmployeeName->findText(QStringLiteral("新来的")), 0);
    EXPECT_EQ(f.cboEmployeeNO->currentText(), QStringLiteral("e0"));
    f.cboEmployeeNO->setCurrentText(QStringLiteral("e05"));
    EXPECT_EQ(f.cboEmployeeName->currentText(), QStringLiteral("新来的"));
}

TEST(OperatorScreens, AddingChangingAndDeletingThroughTheManager)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    admintest::addStaff(t);
    ScreenFixture screen(t, QStringLiteral("e01"), 0);
    TfrmUserManager f;

    // Save with neither New nor Modify pressed is refused before any other check.
    f.btnSave->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请先点击新增或修改，新增或修改用户记录后再保存！"));

    f.btnNew->click();
    EXPECT_TRUE(f.cboEmployeeNO->isEnabled());
    f.cboEmployeeNO->setCurrentText(QStringLiteral("e04"));
    EXPECT_EQ(f.cboEmployeeName->currentText(), QStringLiteral("职员e04"));
    // e01 picks full rights, but the form puts level 1 back.
    f.levelButtons->button(0)->click();  // only t01 gives full rights
    EXPECT_EQ(f.level(), 1);
    // With no password entered the save is refused and nothing is stored.
    f.btnSave->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请确定用户密码！"));
    f.edPassword->setText(QStringLiteral("abc"));
    f.edConfirmPWD->setText(QStringLiteral("abc"));
    f.memRemark->setPlainText(QStringLiteral("仓库"));
    f.btnSave->click();
    // After a successful save, the new operator's node is selected, Rights is enabled for it, and
    // the remark reaches the database.
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("保存用户成功！"));
    ASSERT_TRUE(node(f, QStringLiteral("e04")));
    EXPECT_EQ(f.tvwUsers->currentItem(), node(f, QStringLiteral("e04")));
    EXPECT_TRUE(f.btnRightSet->isEnabled());
    EXPECT_EQ(LoadOperator(db, QStringLiteral("e04"))->level, 1);
    EXPECT_EQ(LoadOperator(db, QStringLiteral("e04"))->remark, QStringLiteral("仓库"));

    // Adding the same operator again.
    f.btnNew->click();
    f.cboEmployeeNO->setCurrentText(QStringLiteral("e04"));
    f.edPassword->setText(QStringLiteral("x"));
    f.edConfirmPWD->setText(QStringLiteral("x"));
    // e04 now exists, so the second addition is refused.
    f.btnSave->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("不能新增已存在的用户！"));

    // Changing needs the password again.
    click(f, QStringLiteral("e02"));
    f.btnModify->click();
    // Modify locks the number but opens the password, which must be given again.
    EXPECT_FALSE(f.cboEmployeeNO->isEnabled());
    EXPECT_TRUE(f.edPassword->isEnabled());
    f.btnSave->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请确定用户密码！"));
    // Rights is forced on so that its handler is reached while the edit is unsaved, and the
    // handler refuses on its own.
    f.btnRightSet->setEnabled(true);
    f.btnRightSet->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请先保存此用户信息，再设置权限！"));

    // Deleting: t01 never, another operator after the question.
    ScreenFixture::login(QStringLiteral("t01"), 0);
    click(f, QStringLiteral("t01"));
    // For t01 the Delete button is enabled, and the refusal comes from its handler.
    EXPECT_TRUE(f.btnDelete->isEnabled());
    f.btnDelete->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("对不起，此系统用户不能删除！"));
    click(f, QStringLiteral("e02"));
    // answer() is the reply the fixture gives to the next question: No keeps e02, and Yes deletes
    // both the row and its node.
    ScreenFixture::answer() = QMessageBox::No;
    f.btnDelete->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("您确定要删除编号为：e02的用户吗？"));
    EXPECT_TRUE(LoadOperator(db, QStringLiteral("e02")));
    ScreenFixture::answer() = QMessageBox::Yes;
    f.btnDelete->click();
    EXPECT_FALSE(LoadOperator(db, QStringLiteral("e02")));
    EXPECT_FALSE(node(f, QStringLiteral("e02")));

    // Leaving with a pending addition asks first.
    f.btnNew->click();
    f.cboEmployeeNO->setCurrentText(QStringLiteral("e03"));
    ScreenFixture::answer() = QMessageBox::No;
    // close() returns false because the No answer cancels leaving while an addition is pending.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("有新增用户记录没有保存,要退出吗？"));
}

TEST(OperatorScreens, AFailingStatementShowsTheEnginesMessageAndIsLogged)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    admintest::addStaff(t);
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("qingfeng.log"));
    ASSERT_TRUE(InstallLogFile(log));
    ScreenFixture screen(t, QStringLiteral("t01"), 0);
    TfrmUserManager f;
    // This SQLite trigger makes every insert into TUser fail with the engine's own text, so the
    // save reaches its error path.
    db.exec(QStringLiteral("CREATE TRIGGER refuse_operators BEFORE INSERT ON TUser "
                           "BEGIN SELECT RAISE(ABORT, 'disk quota exceeded'); END"));
    f.btnNew->click();
    f.cboEmployeeNO->setCurrentText(QStringLiteral("e04"));
    f.edPassword->setText(QStringLiteral("secret-pw"));
    f.edConfirmPWD->setText(QStringLiteral("secret-pw"));
    f.btnSave->click();
    // The message shown joins a heading, the failure, the engine's text and, after a blank line,
    // the failed statement.
    const QString shown = ScreenFixture::messages().last();
    EXPECT_TRUE(shown.contains(QStringLiteral("--出错提示|保存用户失败！\ndisk quota exceeded"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("\n\nInsert into TUser"))) << qPrintable(shown);
    // The failed insert stored nothing.
    EXPECT_FALSE(LoadOperator(db, QStringLiteral("e04")));

    // A list that cannot be read says why, not where in the code it happened.
    db.exec(QStringLiteral("ALTER TABLE TUser RENAME TO TUserGone"));
    // With the table renamed, reading the operator fails on this click.
    click(f, QStringLiteral("e02"));
    EXPECT_TRUE(ScreenFixture::lastMessage().startsWith(QStringLiteral("读取用户资料失败！\n")))
        << qPrintable(ScreenFixture::lastMessage());
    EXPECT_FALSE(ScreenFixture::lastMessage().contains(QStringLiteral("TreeViewOnClick")));

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    // The log holds a warning line with the failure and the statement, but not the typed password.
    EXPECT_TRUE(text.contains(QStringLiteral("warning qf.sql: 保存用户失败！ disk quota exceeded"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("| Insert into TUser"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("secret-pw")));
}

TEST(OperatorScreens, T01KeepsFullRights)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    ScreenFixture screen(t);
    TfrmUserManager f;
    click(f, QStringLiteral("t01"));
    f.btnModify->click();
    // Choosing general for t01 is refused with a message, and the form falls back to level 0.
    f.levelButtons->button(1)->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("对不起，你不能修改此系统用户的权限类型!"));
    EXPECT_EQ(f.level(), 0);
}

TEST(OperatorScreens, RightsAreTickedAndSavedByNumber)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    admintest::addStaff(t);
    db.execute(QStringLiteral("Delete from RightKind where RNo=103"));  // a gap in the list
    // Rights are stored before the window opens, so the window must show them ticked.
    SaveOperatorRights(db, Actor{QStringLiteral("t01"), 0}, QStringLiteral("e02"), {102, 205});
    ScreenFixture screen(t);
    // A QPointer watches the window, which deletes itself after a successful save.
    QPointer<TfrmRightSet> f = new TfrmRightSet(QStringLiteral("e02"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("用户权限设置"));
    EXPECT_EQ(f->labOperator->text(), QStringLiteral("操作员：e02 职员e02"));  // whose rights these are
    EXPECT_EQ(f->pconRight->tabText(2), QStringLiteral("财务统计报表"));
    EXPECT_EQ(f->pconRight->currentIndex(), 0);
    QListWidget* system = f->chkl[0];
    // With 103 gone, item 2 of the first list is 104 and item 1 is 102.
    ASSERT_EQ(system->item(2)->text(), QStringLiteral("货物管理"));
    EXPECT_EQ(system->item(1)->checkState(), Qt::Checked);   // 102
    EXPECT_EQ(f->chkl[1]->item(4)->checkState(), Qt::Checked);  // 205
    system->item(1)->setCheckState(Qt::Unchecked);
    system->item(2)->setCheckState(Qt::Checked);
    // Unticking 102 and ticking 104 must store exactly {104, 205}, the rights ticked across all
    // pages.
    f->btnSave->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("用户权限记录已保存！"));
    EXPECT_EQ(LoadUserRights(db, QStringLiteral("e02")), (QSet<int>{104, 205}));
    // Deferred deletes run only when posted events are sent, so this has to happen before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());

    // Nothing ticked: every right goes and the window stays open.
    f = new TfrmRightSet(QStringLiteral("e02"));
    // Clicking each page's tick-all box twice leaves every item on all three pages unticked.
    for (int k = 0; k < 3; ++k) {
        f->pconRight->setCurrentIndex(k);
        f->chkAll[k]->click();  // ticks the page
        f->chkAll[k]->click();  // and clears it again
    }
    // Saving with nothing ticked shows its message, and the rights that were stored are cleared.
    f->btnSave->click();
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请先选择权限！"));
    EXPECT_TRUE(LoadUserRights(db, QStringLiteral("e02")).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This time the window did not delete itself, so the test deletes it.
    ASSERT_FALSE(f.isNull());
    delete f;
}

TEST(OperatorScreens, PasswordDialogMessages)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    admintest::addStaff(t);
    ScreenFixture screen(t, QStringLiteral("e02"), 1);
    TfrmModiPassword d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("更改密码"));
    struct Step {
        const char* old;
        const char* fresh;
        const char* confirm;
        const char* message;
    };
    // The steps run in order on one dialog and only the last succeeds, so e02's old password is
    // still pw for every earlier step.
    for (const Step& s : {Step{"bad", "n", "n", "原密码不正确！"}, Step{"pw", "", "", "请输入新密码！"},
                          Step{"pw", "n1", "n2", "确认密码不正确！"}, Step{"pw", "n1", "n1", "修改密码成功！"}}) {
        d.edOldPW->setText(QString::fromUtf8(s.old));
        d.edNewPW->setText(QString::fromUtf8(s.fresh));
        d.edComfPW->setText(QString::fromUtf8(s.confirm));
        d.btnOK->click();
        EXPECT_EQ(ScreenFixture::lastMessage(), QString::fromUtf8(s.message));
    }
    // The success accepts the dialog and clears the old password field.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.edOldPW->text().isEmpty());
    // n1 is now e02's password, so the model call that gives it as the old password succeeds.
    EXPECT_NO_THROW(ChangePassword(t.db(), Actor{QStringLiteral("e02"), 1}, QStringLiteral("n1"), QStringLiteral("z"),
                                   QStringLiteral("z")));
}
