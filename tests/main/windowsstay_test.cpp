// Windows stay where they are put: opening, closing or switching a window of
// the main window leaves the others in their state and place, the function
// panel lies beneath them, and dialogs open centred on the main window.

#include "app/datamodule.h"
#include "main/menutree.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "report/listprint.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace qf;
using qftest::UiCapture;

namespace {

struct Placed {
    Qt::WindowStates state;
    QRect geometry;
};

std::string describe(const Placed& p)
{
    return QStringLiteral("state %1 at %2,%3 %4 x %5")
        .arg(p.state.toInt())
        .arg(p.geometry.x())
        .arg(p.geometry.y())
        .arg(p.geometry.width())
        .arg(p.geometry.height())
        .toStdString();
}

// State (without the active flag) and place of every window of the area.
std::map<QMdiSubWindow*, Placed> placesOf(QMdiArea* area)
{
    std::map<QMdiSubWindow*, Placed> out;
    for (QMdiSubWindow* s : area->subWindowList())
        // A maximised window fills the area less its scroll bars, which come
        // and go with the windows beside it: its corner is its place.
        out[s] = {s->windowState() & ~Qt::WindowActive,
                  s->isMaximized() ? QRect(s->pos(), QSize()) : s->geometry()};
    return out;
}

QString nameOf(QMdiSubWindow* s)
{
    return s->widget() ? s->widget()->windowTitle() + u' ' + s->widget()->objectName() : s->objectName();
}

class WindowsStayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ws.ok());
        CurrentOperator op;
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("系统管理员");
        op.ULevel = 0;
        currentOperator() = op;
        main = std::make_unique<TfrmMain>(screenRegistry());
        main->setGeometry(40, 40, 760, 520);
        main->show();
        QTest::qWait(30);
        area = main->findChild<QMdiArea*>();
    }
    void TearDown() override
    {
        UiCapture::answer() = QMessageBox::Yes;
        main->close();
        main.reset();
        currentOperator() = CurrentOperator{};
    }
    // Every window other than `except` has the state and place it had.
    void expectUnmoved(const std::map<QMdiSubWindow*, Placed>& before, QMdiSubWindow* except, const QString& doing)
    {
        const auto after = placesOf(area);
        for (const auto& [sub, was] : before) {
            if (sub == except || !after.count(sub))
                continue;
            EXPECT_EQ(describe(after.at(sub)), describe(was))
                << doing.toStdString() << " changed " << nameOf(sub).toStdString();
        }
    }
    // The function panel lies beneath every window.
    void expectPanelBeneath(const QString& doing)
    {
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(stack.isEmpty());
        EXPECT_EQ(stack.first(), main->functionPanelWindow()) << doing.toStdString();
    }
    QMdiSubWindow* open(const QString& command)
    {
        main->RunCommand(command);
        QTest::qWait(30);
        const ScreenEntry* e = screenRegistry().find(command);
        QWidget* screen = e ? main->screens().openScreen(e->window) : nullptr;
        return screen ? qobject_cast<QMdiSubWindow*>(screen->parentWidget()) : nullptr;
    }

    UiCapture capture;
    qftest::TestDb t;
    qftest::Workstation ws{t};
    std::unique_ptr<TfrmMain> main;
    QMdiArea* area = nullptr;
};

// Every window of the menu opened one after another, all left open: the ones
// open already keep their state and place, a fixed-size window is never
// maximised (it would lose its title bar), and the panel stays beneath.
TEST_F(WindowsStayTest, OpeningEveryWindowOfTheMenuLeavesTheOpenOnesAsTheyWere)
{
    ASSERT_TRUE(main->functionPanelWindow());
    int opened = 0;
    bool sawMaximised = false;
    bool sawFixed = false;
    for (const MenuDef& m : mainMenuTree()) {
        for (const MenuItemDef& item : m.items) {
            const QString name = QLatin1String(item.name);
            const ScreenEntry* e = screenRegistry().find(name);
            if (!e || !e->isScreen() || e->kind != ScreenKind::MdiChild)
                continue;
            const QString doing = QStringLiteral("opening ") + name + u' ' + QString::fromUtf8(item.caption);
            const auto before = placesOf(area);
            QMdiSubWindow* sub = open(name);
            ASSERT_TRUE(sub) << doing.toStdString();
            ++opened;
            expectUnmoved(before, sub, doing);
            expectPanelBeneath(doing);
            const bool fixed = sub->minimumSize() == sub->maximumSize();
            sawFixed = sawFixed || fixed;
            sawMaximised = sawMaximised || sub->isMaximized();
            if (fixed)
                EXPECT_FALSE(sub->isMaximized()) << doing.toStdString();
        }
    }
    EXPECT_GT(opened, 5);
    // Both kinds were among them, so each met the other.
    EXPECT_TRUE(sawMaximised);
    EXPECT_TRUE(sawFixed);
}

// Closing a window and switching between a maximised and a fixed-size one
// leave the others (and the two themselves) in their state and place.
TEST_F(WindowsStayTest, ClosingAndSwitchingLeaveTheOthersAsTheyWere)
{
    std::map<QMdiSubWindow*, QString> commands;
    for (const MenuDef& m : mainMenuTree())
        for (const MenuItemDef& item : m.items) {
            const ScreenEntry* e = screenRegistry().find(QLatin1String(item.name));
            if (e && e->isScreen() && e->kind == ScreenKind::MdiChild && commands.size() < 6)
                if (QMdiSubWindow* s = open(QLatin1String(item.name)))
                    commands.emplace(s, QLatin1String(item.name));
        }
    const auto maximised =
        std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.first->isMaximized(); });
    ASSERT_NE(maximised, commands.end());
    const auto menuCommandOf = [&](QMdiSubWindow* s) { return commands.at(s); };
    QMdiSubWindow* fixed = open(QStringLiteral("N17"));  // 收据单: a window of its own fixed size
    ASSERT_TRUE(fixed);
    ASSERT_EQ(fixed->minimumSize(), fixed->maximumSize());
    QMdiSubWindow* big = maximised->first;

    const std::vector<std::pair<QString, std::function<void()>>> steps{
        {QStringLiteral("switching to a maximised window"), [&] { area->setActiveSubWindow(big); }},
        {QStringLiteral("clicking the function panel"),
         [&] { area->setActiveSubWindow(main->functionPanelWindow()); }},
        {QStringLiteral("switching to a fixed-size window"), [&] { area->setActiveSubWindow(fixed); }},
        {QStringLiteral("switching to a maximised window by the menu"),
         [&] { main->RunCommand(menuCommandOf(big)); }},
        {QStringLiteral("switching back by the menu"), [&] { main->RunCommand(QStringLiteral("N17")); }},
        {QStringLiteral("closing the active window"), [&] { area->activeSubWindow()->close(); }},
        {QStringLiteral("closing a maximised window"), [&] { big->close(); }},
    };
    for (const auto& [doing, step] : steps) {
        const auto before = placesOf(area);
        step();
        QTest::qWait(30);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectUnmoved(before, nullptr, doing);
        expectPanelBeneath(doing);
        if (placesOf(area).count(fixed))
            EXPECT_FALSE(fixed->isMaximized()) << doing.toStdString();
    }
}

// A preview larger than the main window and a small dialog, both owned by a
// screen inside the main window, open centred on the main window.
TEST_F(WindowsStayTest, DialogsAndPreviewsOpenCentredOnTheMainWindow)
{
    QMdiSubWindow* sub = open(QStringLiteral("N17"));
    ASSERT_TRUE(sub);
    QWidget* owner = sub->widget();
    report::ListPrint lp;
    lp.columns.emplace_back(QStringLiteral("编号"), QStringLiteral("No"));
    lp.rows = report::RowSet(QStringList{QStringLiteral("No")}, std::vector<QVariantList>{QVariantList{1}});

    const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs{
        {"preview", [&] { return new TReportPreview(report::RenderListPrint(lp), owner); }},
        {"small dialog",
         [&] {
             auto* d = new QDialog(owner);
             d->resize(200, 120);
             return d;
         }},
    };
    const QRect frame = main->frameGeometry();
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<QDialog> d(make());
        d->show();
        QTest::qWait(30);
        const QRect at = d->frameGeometry();
        EXPECT_LE((at.center() - frame.center()).manhattanLength(), 2)
            << name << " at " << at.x() << ',' << at.y() << ' ' << at.width() << " x " << at.height();
        EXPECT_TRUE(frame.contains(at)) << name;
        d->close();
    }
}

}  // namespace
