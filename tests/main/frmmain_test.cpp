/*
 * Tests TfrmMain against a ScreenRegistry. They check that the menus built from mainMenuTree()
 * match their definitions, and that commands open, reuse, retitle and free their screens through
 * the registry. They also check that Tag() follows the active document window and that refused
 * rights and help commands behave as expected. Each fixture test starts with operator level 0, a
 * zeroed creation count and a window built from an empty registry. Tests that check enabled states
 * or triggered actions register first and then build a second TfrmMain. The last test compares the
 * application's real registry with the menu definitions.
 */
#include "app/datamodule.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "session/currentoperator.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <gtest/gtest.h>

#include "main/menutree.h"
#include "main/ui/frmbutton.h"
#include "main/ui/screenhost.h"
#include "session/login.h"
#include "session/loginsession.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace qf;
using namespace qftest;

namespace {

// Counts every screen testScreen builds, so a test can tell a freshly built screen from a reused
// one; SetUp resets it before each test.
int g_created = 0;

// Shared screen factory: the widget is parented to whatever the host passes and given a nonzero
// size, and each call bumps g_created.
QWidget* testScreen(QWidget* parent)
{
    ++g_created;
    auto* w = new QWidget(parent);
    w->resize(300, 200);
    return w;
}

// Registered as the handler for URL schemes, so QDesktopServices::openUrl lands in urls instead of
// leaving the process; setUrlHandler finds the slot by the name "open".
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& u) { urls << u; }
};

// Replaces the session-wide operator returned by currentOperator() with one carrying the given
// level and right numbers; the default is no rights.
void setOperator(int level, QSet<int> rights = {})
{
    CurrentOperator op;
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = level;
    op.rights = std::move(rights);
    currentOperator() = op;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The operator and counter are set before the window is built, so every test starts from
        // the same state.
        setOperator(0);
        g_created = 0;
        main = std::make_unique<TfrmMain>(registry);
    }
    void TearDown() override
    {
        // The window goes first, then a default-constructed operator replaces the test one so
        // later tests do not inherit it.
        main.reset();
        currentOperator() = CurrentOperator{};
    }
    // The function panel lives in its own subwindow of the same MDI area, so it is skipped; a desk
    // with no screens open counts as 0.
    int subWindows() const
    {
        int n = 0;
        for (QMdiSubWindow* s : main->findChild<QMdiArea*>()->subWindowList())
            if (s->widget() != main->functionPanel())
                ++n;
        return n;
    }

    // Members are destroyed in reverse order: main first, then the registry it was built from,
    // then capture.
    UiCapture capture;
    ScreenRegistry registry;
    std::unique_ptr<TfrmMain> main;
};

// For each menu and item of the tree, checks the object name, caption, visibility, and whether the
// action just before the item in its menu is a separator, against separatorBefore.
TEST_F(MainWindowTest, MenuTreeHasEveryItemWithCaptionVisibilityAndSeparators)
{
    for (const MenuDef& m : mainMenuTree()) {
        auto* menu = main->menuBar()->findChild<QMenu*>(QLatin1String(m.name));
        ASSERT_TRUE(menu) << m.name;
        EXPECT_EQ(menu->title(), QString::fromUtf8(m.caption));
        EXPECT_EQ(menu->menuAction()->isVisible(), !m.hidden) << m.name;
        for (const MenuItemDef& item : m.items) {
            QAction* a = main->action(QLatin1String(item.name));
            ASSERT_TRUE(a) << item.name;
            EXPECT_EQ(a->text(), QString::fromUtf8(item.caption));
            EXPECT_EQ(a->isVisible(), !item.hidden) << item.name;
            const int at = menu->actions().indexOf(a);
            // indexOf gives -1 for an action not in this menu, and at 0 nothing precedes it; both
            // count as not separated.
            const bool separated = at > 0 && menu->actions().at(at - 1)->isSeparator();
            EXPECT_EQ(separated, item.separatorBefore) << item.name;
        }
    }
    // Besides the per-item flags, these particular menus and items must stay hidden.
    EXPECT_FALSE(main->findChild<QMenu*>(QStringLiteral("menuMaterial"))->menuAction()->isVisible());
    for (const char* name : {"mnuChangeStock", "N26", "N27", "N38", "N22"})
        EXPECT_FALSE(main->action(QLatin1String(name))->isVisible()) << name;
}

TEST_F(MainWindowTest, CommandsWithoutScreenAreDisabledAndOwnCommandsEnabled)
{
    EXPECT_FALSE(main->action(QStringLiteral("mnuOutOrder"))->isEnabled());
    EXPECT_FALSE(main->action(QStringLiteral("N40"))->isEnabled());
    for (const char* own : {"N18", "menuExit", "N51", "N52"})
        EXPECT_TRUE(main->action(QLatin1String(own))->isEnabled()) << own;

    // Registering after main was built; a second window built now shows the command enabled.
    registry.reg(QStringLiteral("mnuOutOrder"), 202, testScreen);
    TfrmMain second(registry);
    EXPECT_TRUE(second.action(QStringLiteral("mnuOutOrder"))->isEnabled());
}

TEST_F(MainWindowTest, ScreenOpensOnceAndComesForward)
{
    // Tag values 6 and 1 are what Tag() must report after each command runs.
    registry.reg(QStringLiteral("mnuOutOrder"), 202, testScreen).tagBefore(6);
    registry.reg(QStringLiteral("mnuInOrder"), 201, testScreen).tagAfter(1);

    main->RunCommand(QStringLiteral("mnuOutOrder"));
    // openScreen returns the live widget for a command, or null once it has been freed.
    QWidget* sales = main->screens().openScreen(QStringLiteral("mnuOutOrder"));
    ASSERT_TRUE(sales);
    EXPECT_EQ(main->Tag(), 6);
    main->RunCommand(QStringLiteral("mnuInOrder"));
    EXPECT_EQ(main->Tag(), 1);
    EXPECT_EQ(subWindows(), 2);

    // Rerunning the first command reuses the existing widget, activates it and restores its tag;
    // g_created stays at 2.
    main->RunCommand(QStringLiteral("mnuOutOrder"));
    EXPECT_EQ(main->screens().openScreen(QStringLiteral("mnuOutOrder")), sales);
    EXPECT_EQ(main->findChild<QMdiArea*>()->activeSubWindow()->widget(), sales);
    EXPECT_EQ(main->Tag(), 6);
    EXPECT_EQ(g_created, 2);
    EXPECT_EQ(subWindows(), 2);

    // Closing frees the screen; the next command makes a new one.
    sales->close();
    // Deletion is deferred; posted DeferredDelete events are delivered twice so deletions posted
    // while handling the first batch are done before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->screens().openScreen(QStringLiteral("mnuOutOrder")));
    EXPECT_EQ(subWindows(), 1);
    // The screen was freed, so this run builds a third one.
    main->RunCommand(QStringLiteral("mnuOutOrder"));
    EXPECT_EQ(g_created, 3);

    // Closing the child window's frame frees the screen as well.
    main->findChild<QMdiArea*>()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->screens().openScreen(QStringLiteral("mnuOutOrder")));
    EXPECT_EQ(subWindows(), 1);
}

// After mnuInOrder sets the tag to 1, activating the sales subwindow by hand must bring the tag
// back to 6 without running a command.
TEST_F(MainWindowTest, TagFollowsTheActiveDocumentWindow)
{
    registry.reg(QStringLiteral("mnuOutOrder"), 202, testScreen).tagBefore(6);
    registry.reg(QStringLiteral("mnuInOrder"), 201, testScreen).tagAfter(1);
    main->RunCommand(QStringLiteral("mnuOutOrder"));
    main->RunCommand(QStringLiteral("mnuInOrder"));
    QWidget* sales = main->screens().openScreen(QStringLiteral("mnuOutOrder"));
    QMdiArea* area = main->findChild<QMdiArea*>();
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->widget() == sales)
            area->setActiveSubWindow(s);
    EXPECT_EQ(main->Tag(), 6);
}

TEST_F(MainWindowTest, OnlyWhenNotOpenDoesNothingWhileOpen)
{
    int setups = 0;
    // openOnlyOnce: the second run must neither build nor prepare again, so setups and g_created
    // both stay at 1.
    registry.reg(QStringLiteral("mnuInOrderCount"), 315, testScreen).openOnlyOnce().prepare([&](QWidget* w) {
        ++setups;
        w->setWindowTitle(QStringLiteral("进仓统计总表"));
    });
    main->RunCommand(QStringLiteral("mnuInOrderCount"));
    main->RunCommand(QStringLiteral("mnuInOrderCount"));
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(main->screens().openScreen(QStringLiteral("mnuInOrderCount"))->windowTitle(), QStringLiteral("进仓统计总表"));
}

TEST_F(MainWindowTest, CommandsSharingAWindowRetitleIt)
{
    // Builds a prepare callback per caption; the captured pointer is to a string literal, which
    // lives for the whole program.
    auto setupAs = [](const char* caption) {
        return [caption](QWidget* w) { w->setWindowTitle(QString::fromUtf8(caption)); };
    };
    // Both commands share one widget stored under the shared name; each run applies its own
    // prepare, so the title is that of the last command run.
    registry.reg(QStringLiteral("mnuCustomer"), 103, testScreen).sharedWindow(QStringLiteral("TfrmCompany"))
        .prepare(setupAs("客户资料管理"));
    registry.reg(QStringLiteral("N35"), 107, testScreen).sharedWindow(QStringLiteral("TfrmCompany"))
        .prepare(setupAs("供应商资料管理"));
    main->RunCommand(QStringLiteral("mnuCustomer"));
    main->RunCommand(QStringLiteral("N35"));
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(main->screens().openScreen(QStringLiteral("TfrmCompany"))->windowTitle(), QStringLiteral("供应商资料管理"));
}

TEST_F(MainWindowTest, RefusedRightShowsMessageAndLeavesTagUnchanged)
{
    registry.reg(QStringLiteral("mnuOutOrder"), 202, testScreen).tagBefore(6);
    registry.reg(QStringLiteral("mnuInOrder"), 201, testScreen).tagAfter(1);
    // Level 1 with only right 201: mnuInOrder (201) runs and sets tag 1, mnuOutOrder (202) is
    // refused, builds nothing and leaves the tag alone.
    setOperator(1, {201});
    main->RunCommand(QStringLiteral("mnuInOrder"));
    EXPECT_EQ(main->Tag(), 1);
    main->RunCommand(QStringLiteral("mnuOutOrder"));
    EXPECT_EQ(main->Tag(), 1);
    EXPECT_EQ(g_created, 1);
    // Exactly one message was captured, the refusal, and its text ends with the fixed refusal
    // sentence.
    ASSERT_EQ(UiCapture::messages().size(), 1);
    EXPECT_TRUE(UiCapture::messages().first().endsWith(QStringLiteral("对不起，你没有权限操作此项！")));
}

TEST_F(MainWindowTest, ModalDialogRunsAndIsFreed)
{
    QPointer<QDialog> made;
    registry.reg(QStringLiteral("N43"), 106, [&](QWidget* parent) {
        auto* d = new QDialog(parent);
        made = d;
        // Accepts the dialog once its own event loop turns; without it the modal run would block
        // the test forever.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    }).modal();
    // RunCommand returns only after the dialog has closed, and by then it has been deleted, so the
    // QPointer reads null.
    main->RunCommand(QStringLiteral("N43"));
    EXPECT_FALSE(made);  // freed after it closed
    EXPECT_EQ(subWindows(), 0);
}

TEST_F(MainWindowTest, ActionCommandGetsTheMainWindow)
{
    QWidget* got = nullptr;
    // An action registration gets the main window itself; it is registered before the second
    // window is built so that window wires it.
    registry.regAction(QStringLiteral("N40"), 0, [&](QWidget* m) { got = m; });
    TfrmMain second(registry);
    second.action(QStringLiteral("N40"))->trigger();
    EXPECT_EQ(got, &second);
}

TEST_F(MainWindowTest, HelpCommandsOpenGuideAndConfiguredPage)
{
    UrlCatcher catcher;
    // Both schemes go to the catcher, so any attempt to open the guide or a page through the
    // desktop would be recorded.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTemporaryDir dir;
    // programDir points at an empty temporary folder, so the guide is missing at first; the saved
    // value is restored at the end.
    const QString saved = DM().programDir;
    DM().programDir = dir.path();

    // With no guide: no URL, a not-found message, and no help window created.
    main->RunCommand(QStringLiteral("N52"));  // no guide yet
    EXPECT_TRUE(catcher.urls.isEmpty());
    EXPECT_TRUE(UiCapture::messages().last().contains(QStringLiteral("找不到帮助文档")));
    EXPECT_EQ(main->helpWindow(), nullptr);
    // Writes a minimal guide under kHelpDocument; its title element becomes the help window's
    // title.
    QFile f(dir.filePath(QString::fromUtf8(kHelpDocument)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><head><title>使用说明</title></head><body><h1>使用说明</h1></body></html>");
    f.close();
    // The guide opens in the program's own window, never through a browser.
    main->RunCommand(QStringLiteral("N52"));
    EXPECT_TRUE(catcher.urls.isEmpty());
    ASSERT_NE(main->helpWindow(), nullptr);
    EXPECT_TRUE(main->helpWindow()->isVisible());
    EXPECT_EQ(main->helpWindow()->windowTitle(), QStringLiteral("使用说明"));
    THelpWindow* first = main->helpWindow();
    // A third run must reuse the same help window rather than make another.
    main->RunCommand(QStringLiteral("N52"));
    EXPECT_EQ(main->helpWindow(), first);  // one window, brought forward

    // N51 opens the configured HelpUrl through the desktop, so exactly one URL reaches the
    // catcher.
    const QString savedUrl = iniSettings().HelpUrl;
    iniSettings().HelpUrl = QStringLiteral("https://help.example.com/qingfeng");
    main->RunCommand(QStringLiteral("N51"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.last().host(), QStringLiteral("help.example.com"));

    // Restores the settings, program folder and URL handlers changed above.
    iniSettings().HelpUrl = savedUrl;
    DM().programDir = saved;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Where a registration disagrees with its menu item: right, document kind,
// when the kind is set, and whether the command opens only once.
QStringList menuMismatches(const ScreenRegistry& registry)
{
    QStringList out;
    for (const MenuDef& m : mainMenuTree()) {
        for (const MenuItemDef& item : m.items) {
            const ScreenEntry* e = registry.find(QLatin1String(item.name));
            if (!e)
                continue;
            const QString name = QLatin1String(item.name);
            if (e->right != item.right)
                out << name + QStringLiteral(" right");
            // The kind is compared first, and timing only when the kinds agree and are nonzero, so
            // an item with the wrong kind never also reports timing; e.g. N19 registered with
            // tagAfter(2) yields only "N19 kind".
            if (e->tag != item.tag.kind)
                out << name + QStringLiteral(" kind");
            else if (e->tag && e->tagFirst != item.tag.beforeOpening)
                out << name + QStringLiteral(" tag timing");
            if (e->onlyWhenNotOpen != item.onlyWhenNotOpen)
                out << name + QStringLiteral(" open only once");
        }
    }
    // Entries come out in menu-tree order and, per item, as right, kind or timing, then
    // open-only-once; items without a registration are skipped.
    return out;
}

// The real registry must match exactly; the deliberately wrong one must yield exactly the five
// listed entries, and mnuInOrder, which agrees, yields none.
TEST(ScreenRegistryTest, RegisteredCommandsCarryTheRightsKindsAndOpeningRulesOfTheirMenuItems)
{
    EXPECT_EQ(menuMismatches(screenRegistry()), QStringList());

    // What the comparison catches.
    ScreenRegistry wrong;
    wrong.reg(QStringLiteral("mnuOutOrder"), 202, testScreen).tagAfter(6);
    wrong.reg(QStringLiteral("mnuInOrder"), 201, testScreen).tagAfter(1);
    wrong.reg(QStringLiteral("N19"), 304, testScreen).tagAfter(2);
    wrong.reg(QStringLiteral("mnuInOrderCount"), 315, testScreen);
    wrong.reg(QStringLiteral("N5"), 313, testScreen).openOnlyOnce();
    wrong.reg(QStringLiteral("N13"), 206, testScreen);
    // The expected order follows the walk of mainMenuTree(), not the order of registration.
    EXPECT_EQ(menuMismatches(wrong),
              (QStringList{QStringLiteral("N13 right"), QStringLiteral("mnuOutOrder tag timing"), QStringLiteral("N19 kind"),
                           QStringLiteral("N5 open only once"), QStringLiteral("mnuInOrderCount open only once")}));
}

}  // namespace

#include "frmmain_test.moc"
