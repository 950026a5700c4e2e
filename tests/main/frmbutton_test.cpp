/*
 * Drives the main window's function panel. A fixture logs in with full rights on a test database,
 * registers one screen for mnuOutOrder and builds the main window around that registry. The tests
 * check that group buttons switch the stacked pages and move the marker, and that page buttons run
 * their menu commands and follow the enabled state of the matching action. They also check that
 * the panel's window refuses to close, that exit asks first, that dragging the picture moves the
 * frame, and that the panel's geometry survives a maximised screen closing. Optional modules show
 * or hide menus and buttons, while rights still apply.
 */
#include "common/optionalmodules.h"
#include "main/ui/frmbutton.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "session/currentoperator.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qf;
using qftest::UiCapture;

namespace {

// Members are built in the order they are declared, so the workstation gets an already-built test
// database and the registry exists before the main window.
class FunctionPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ws.ok());
        // Full rights are set before the main window is built.
        currentOperator().ULevel = 0;
        // The 6 given to tagBefore is the value main->Tag() reports after the sales command runs.
        registry.reg(QStringLiteral("mnuOutOrder"), 202, [](QWidget* p) { return new QWidget(p); }).tagBefore(6);
        main = std::make_unique<TfrmMain>(registry);
        main->show();
        panel = main->functionPanel();
        ASSERT_TRUE(panel);
    }
    void TearDown() override
    {
        // The main window is destroyed first, while the registry and the database it uses still
        // exist.
        main.reset();
        // Resets the shared operator so no other test inherits full rights.
        currentOperator() = CurrentOperator{};
    }
    // Finds a panel button by object name; returns null when there is none.
    QToolButton* button(const char* name) const { return panel->findChild<QToolButton*>(QLatin1String(name)); }

    UiCapture capture;
    qftest::TestDb t;
    qftest::Workstation ws{t};
    ScreenRegistry registry;
    std::unique_ptr<TfrmMain> main;
    TfrmButton* panel = nullptr;
};

TEST_F(FunctionPanelTest, GroupButtonsChooseTheirPages)
{
    struct Group {
        const char* button;
        const char* caption;
        int page;
        const char* pageName;
        bool visible;
    };
    // SpeedButton5 is expected hidden because optional modules are off by default. Some captions
    // begin with a space, and they are compared exactly.
    const Group groups[] = {
        {"SpeedButton5", "材料仓管理", 1, "Pan1", false}, {"SpeedButton2", "仓库管理", 2, "Pan2", true},
        {"SpeedButton3", " 财务管理", 3, "Pan3", true},   {"SpeedButton17", " 统计报表", 4, "pan4", true},
        {"SpeedButton4", " 系统管理", 5, "Pan5", true},
    };
    EXPECT_EQ(panel->currentPage(), 2);
    auto* pages = panel->findChild<QStackedWidget*>();
    for (const Group& g : groups) {
        QToolButton* b = button(g.button);
        ASSERT_TRUE(b) << g.button;
        EXPECT_EQ(b->text(), QString::fromUtf8(g.caption));
        EXPECT_EQ(b->isVisible(), g.visible) << g.button;
        EXPECT_EQ(b->property("Tag").toInt(), g.page);
        // Selects each group directly; the finance button is then clicked with the mouse to cover
        // that path too.
        panel->SelectGroup(b);
        EXPECT_EQ(panel->currentPage(), g.page);
        EXPECT_EQ(pages->currentWidget()->objectName(), QLatin1String(g.pageName));
    }
    QToolButton* finance = button("SpeedButton3");
    QTest::mouseClick(finance, Qt::LeftButton);
    EXPECT_EQ(panel->currentPage(), 3);
    auto* marker = panel->findChild<QWidget*>(QStringLiteral("speMove"));
    // The button's vertical middle in panel coordinates. The marker's centre must lie within 2
    // pixels of it.
    const int buttonMiddle = finance->mapTo(panel, QPoint(0, finance->height() / 2)).y();
    EXPECT_NEAR(marker->geometry().center().y(), buttonMiddle, 2);
}

TEST_F(FunctionPanelTest, PageButtonsRunTheirMenuCommands)
{
    QToolButton* sales = button("SpeedButton14");
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->text(), QStringLiteral("销售单"));
    EXPECT_TRUE(sales->isEnabled());
    // SpeedButton13 stays disabled because no screen is registered for its command.
    EXPECT_FALSE(button("SpeedButton13")->isEnabled());  // no screen registered
    // SpeedButton38 and SpeedButton31 belong to optional modules, which are off here.
    EXPECT_FALSE(button("SpeedButton38")->isVisibleTo(panel));
    EXPECT_FALSE(button("SpeedButton31")->isVisibleTo(panel));

    QTest::mouseClick(sales, Qt::LeftButton);
    EXPECT_TRUE(main->screens().openScreen(QStringLiteral("mnuOutOrder")));
    EXPECT_EQ(main->Tag(), 6);

    // The button follows the state of its menu item.
    main->action(QStringLiteral("mnuOutOrder"))->setEnabled(false);
    // Turning off the menu action turns off the button with it.
    EXPECT_FALSE(sales->isEnabled());
}

TEST_F(FunctionPanelTest, PanelCannotBeClosedAndExitAsksFirst)
{
    // Closing the panel's window is refused and the panel stays shown.
    EXPECT_FALSE(main->functionPanelWindow()->close());
    EXPECT_TRUE(panel->isVisible());

    // The captured question gets No and the main window stays open; with Yes it closes.
    UiCapture::answer() = QMessageBox::No;
    QTest::mouseClick(button("SpeedButton6"), Qt::LeftButton);
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("确定要退出系统吗？")));
    EXPECT_TRUE(main->isVisible());
    UiCapture::answer() = QMessageBox::Yes;
    QTest::mouseClick(button("SpeedButton6"), Qt::LeftButton);
    EXPECT_FALSE(main->isVisible());
}

TEST_F(FunctionPanelTest, DraggingThePictureMovesThePanel)
{
    QMdiSubWindow* frame = main->functionPanelWindow();
    const QPoint before = frame->pos();
    QWidget* picture = panel->findChild<QWidget*>(QStringLiteral("Image1"));
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
    // The move is sent by hand so that it carries the held left button. The picture moves from
    // (5,5) to (25,15), so the frame should shift by (20,10).
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), picture->mapToGlobal(QPointF(25, 15)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(frame->pos() - before, QPoint(20, 10));
}

TEST_F(FunctionPanelTest, KeepsItsSizeAndPlaceWhenAMaximisedScreenCloses)
{
    // Resizes the main window and waits so the layout settles before the panel's geometry is
    // recorded.
    main->resize(1200, 700);
    QTest::qWait(20);
    QMdiSubWindow* frame = main->functionPanelWindow();
    const QRect before = frame->geometry();
    main->RunCommand(QStringLiteral("mnuOutOrder"));
    QPointer<QWidget> screen = main->screens().openScreen(QStringLiteral("mnuOutOrder"));
    ASSERT_TRUE(screen);
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_TRUE(sub);
    sub->showMaximized();
    QTest::qWait(20);
    sub->close();
    QTest::qWait(20);
    // Runs the pending deferred deletes, so the guarded pointer to the closed screen becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen);
    // Closing a maximised screen must leave the panel unmaximised and at its old geometry.
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), before);
}

}  // namespace

// The optional modules: off by default (a new database says so); turned on,
// the material store's menu and group, the production notice, prices,
// payroll, the financial summary and the customer statement appear, while the commands that stay
// hidden (利润表, 成本表, 转仓管理) do not; rights still apply.
TEST_F(FunctionPanelTest, OptionalModulesAppearWhenTurnedOnAndKeepTheirRights)
{
    // A new database starts with the optional modules off.
    EXPECT_FALSE(OptionalModulesShown());
    // N38 gets a screen, so a refusal later comes from rights and not from a missing screen.
    registry.reg(QStringLiteral("N38"), 110, [](QWidget* p) { return new QWidget(p); });
    const struct {
        const char* name;
        bool shownWhenOn;
    } commands[] = {{"N38", true},  {"mnuPrice", true}, {"N22", true},  {"N34", true}, {"N24", true},
                    {"N33", true},  {"N31", true},      {"N26", false}, {"N27", false}, {"mnuChangeStock", false},
                    {"N25", false}, {"mnuBackCount", false}};
    // Off, on, then off again, so the test also checks that hiding works after showing.
    for (const bool on : {false, true, false}) {
        OptionalModulesShown() = on;
        main->applyMenuVisibility();
        EXPECT_EQ(main->findChild<QMenu*>(QStringLiteral("menuMaterial"))->menuAction()->isVisible(), on);
        for (const auto& c : commands)
            EXPECT_EQ(main->action(QLatin1String(c.name))->isVisible(), on && c.shownWhenOn) << c.name << on;
        EXPECT_EQ(button("SpeedButton5")->isVisibleTo(panel), on);   // 材料仓管理
        // The page buttons are checked with isHidden, which reads the button's own flag. Their
        // page may not be the current one, so the button may not show on screen even when its flag
        // is clear.
        EXPECT_EQ(!button("SpeedButton38")->isHidden(), on);  // 生产通知单 (仓库管理 page)
        EXPECT_EQ(!button("SpeedButton31")->isHidden(), on);  // 计件工资流水账 (财务管理 page, not the current one)
    }
    OptionalModulesShown() = true;
    main->applyMenuVisibility();
    // At ULevel 1 the operator lacks N38's right, so RunCommand opens no screen and shows a
    // message instead.
    currentOperator().ULevel = 1;
    main->RunCommand(QStringLiteral("N38"));
    EXPECT_FALSE(main->screens().openScreen(QStringLiteral("N38")));
    EXPECT_FALSE(UiCapture::messages().isEmpty());
    // Resets the shared module switch so that other tests start with the modules off.
    OptionalModulesShown() = false;
}
