// Every window of the program fits a 1366 x 768 screen, buttons included:
// each registered screen opened in the main window as it is maximised on
// such a screen, and every dialog and window opened on its own.

#include "app/datamodule.h"
#include "main/menutree.h"
#include "main/ui/frmmain.h"
#include "main/ui/frmsqlupdate.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "masterdata/ui/frmcompany.h"
#include "masterdata/ui/frmcompanyqry.h"
#include "masterdata/ui/frmcompanyset.h"
#include "masterdata/ui/frmareaset.h"
#include "masterdata/ui/frmdepset.h"
#include "masterdata/ui/frmedit.h"
#include "masterdata/ui/frmemployee.h"
#include "masterdata/ui/frmempset.h"
#include "masterdata/ui/frmgoods.h"
#include "masterdata/ui/frmgoods2.h"
#include "masterdata/ui/frmgoodsqry.h"
#include "masterdata/ui/frmgoodsstockqry.h"
#include "masterdata/ui/frmselectemp.h"
#include "masterdata/ui/frmstockset.h"
#include "masterdata/ui/frmtype.h"
#include "report/listprint.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/ui/frmlogin.h"
#include "session/ui/frmrightset.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace qf;
using qftest::UiCapture;

namespace {

// A 1366 x 768 screen less a task bar, and a window's title bar and frame.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kTaskBar = 40;
constexpr int kTitleBar = 30;
constexpr int kFrame = 8;
// Worked numbers: the client may be 1366 - 2 * 8 = 1350 wide and 768 - 40 - 30 - 8 = 690 high,
// since only the bottom frame is taken from the height.
const QSize kRoomForClient(kScreenWidth - 2 * kFrame, kScreenHeight - kTaskBar - kTitleBar - kFrame);

// Visible buttons of the window that lie outside `room` (in `in`'s coordinates).
QStringList buttonsOutside(QWidget* window, QWidget* in, const QRect& room)
{
    // Buttons are reported by object name, or by text when the object name is empty, so a failure
    // names each button that sticks out.
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Hidden buttons are skipped, and so are buttons whose own top-level window differs from
        // `window`'s, because their positions belong to another window.
        if (!b->isVisibleTo(window) || b->window() != window->window())
            continue;
        // mapTo needs `in` to be an ancestor of the button; it gives the button's top-left corner
        // in `in`'s coordinates.
        const QRect r(b->mapTo(in, QPoint(0, 0)), b->size());
        // QRect::contains(QRect) needs the whole rectangle inside, so a button cut off by a single
        // pixel still counts as outside.
        if (!room.contains(r))
            out << (b->objectName().isEmpty() ? b->text() : b->objectName());
    }
    return out;
}

class WindowsFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp skips the test body, so no window is built without a
        // working test database and workstation.
        ASSERT_TRUE(ws.ok());
        CurrentOperator op;
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("系统管理员");
        op.ULevel = 0;
        // The operator is global state, set before any window is built and reset in TearDown.
        currentOperator() = op;
        // The program's own font: sizes depend on it.
        savedFont = QApplication::font();
        // The old font is saved first so TearDown can put it back for later tests in the same
        // process.
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    }
    void TearDown() override
    {
        QApplication::setFont(savedFont);
        currentOperator() = CurrentOperator{};
    }
    // A top-level window as shown: its client area leaves room for the title
    // bar and the frame, and its buttons lie inside it.
    void expectFits(QWidget* w, const QString& name)
    {
        // The short wait lets layouts and resize events settle, so size() reports the size as
        // shown.
        w->show();
        QTest::qWait(30);
        const QSize client = w->size();
        EXPECT_LE(client.width(), kRoomForClient.width()) << name.toStdString();
        EXPECT_LE(client.height(), kRoomForClient.height()) << name.toStdString();
        // The window serves as both root and frame of reference, so buttons are checked against
        // its own rectangle.
        EXPECT_EQ(buttonsOutside(w, w, w->rect()), QStringList()) << name.toStdString();
    }

    UiCapture capture;
    qftest::TestDb t;
    // Members are built in declaration order, and `ws` takes `t`, so `t` must stay declared before
    // it.
    qftest::Workstation ws{t};
    QFont savedFont;
};

TEST_F(WindowsFitTest, EveryRegisteredScreenFitsTheMainWindowOnA1366x768Screen)
{
    TfrmMain main(screenRegistry());
    // Giving the main window the whole client room stands in for maximising it on the small
    // screen.
    main.resize(kRoomForClient);
    main.show();
    QTest::qWait(30);
    QMdiArea* area = main.findChild<QMdiArea*>();
    // Subwindow geometry is in viewport coordinates, so the viewport's rectangle is the room each
    // screen must fit.
    QWidget* viewport = area->viewport();
    int checked = 0;
    // Only screens reachable from the menu are checked; names missing from the registry or not
    // screens are skipped.
    for (const MenuDef& m : mainMenuTree()) {
        for (const MenuItemDef& item : m.items) {
            const QString name = QLatin1String(item.name);
            const ScreenEntry* e = screenRegistry().find(name);
            if (!e || !e->isScreen())
                continue;
            ++checked;
            // Screens that are not MDI children are built as top-level windows with their optional
            // setup applied, checked like dialogs, and deleted at the end of the iteration.
            if (e->kind != ScreenKind::MdiChild) {
                std::unique_ptr<QWidget> w(e->create(&main));
                w->setWindowFlag(Qt::Window);
                if (e->setup)
                    e->setup(w.get());
                expectFits(w.get(), name);
                continue;
            }
            // The screen is opened the way the menu opens it; the host then hands back the widget,
            // whose parent must be its MDI subwindow.
            main.RunCommand(name);
            QTest::qWait(30);
            QWidget* screen = main.screens().openScreen(e->window);
            ASSERT_TRUE(screen) << item.name;
            auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
            ASSERT_TRUE(sub) << item.name;
            EXPECT_TRUE(viewport->rect().contains(sub->geometry()))
                << item.name << ": " << sub->width() << " x " << sub->height() << " in " << viewport->width() << " x "
                << viewport->height();
            EXPECT_EQ(buttonsOutside(sub, viewport, viewport->rect()), QStringList()) << item.name;
            sub->close();
            // Deferred deletions posted by the close are flushed so the next screen opens without
            // this one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Guards against a loop that silently checked almost nothing.
    EXPECT_GT(checked, 5);
    // A preset Yes answers any message box raised while the main window closes.
    UiCapture::answer() = QMessageBox::Yes;
    main.close();
}

TEST_F(WindowsFitTest, EveryDialogAndWindowFitsA1366x768Screen)
{
    // These stay alive for the whole test, since some dialogs below take one of them as an
    // argument.
    TfrmType goodsWindow;
    TfrmCompany companyWindow;
    TfrmEmployee employeeWindow;
    report::ListPrint lp;
    lp.columns.emplace_back(QStringLiteral("编号"), QStringLiteral("No"));
    // One column and one row give the preview something to render.
    lp.rows = report::RowSet(QStringList{QStringLiteral("No")}, std::vector<QVariantList>{QVariantList{1}});

    // Factories build each window only when its turn comes; the name labels any failure.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows{
        {"TfrmLogin", [] { return new TfrmLogin(TfrmLogin::Mode::Startup); }},
        {"TfrmSqlUpdate", [] { return new TfrmSqlUpdate; }},
        {"TReportPreview", [&] { return new TReportPreview(report::RenderListPrint(lp)); }},
        {"TfrmGoods", [&] { return new TfrmGoods(&goodsWindow); }},
        {"TfrmGoods2", [] { return new TfrmGoods2; }},
        {"TfrmGoodsQry", [] { return new TfrmGoodsQry; }},
        {"TfrmGoodsStockQry", [] { return new TfrmGoodsStockQry; }},
        {"TfrmEdit", [] { return new TfrmEdit; }},
        {"TfrmCompanySet", [&] { return new TfrmCompanySet(&companyWindow); }},
        {"TfrmCompanyQry", [] { return new TfrmCompanyQry; }},
        {"TfrmAreaSet", [] { return new TfrmAreaSet; }},
        {"TfrmEmpSet", [&] { return new TfrmEmpSet(&employeeWindow); }},
        {"TfrmDepSet", [] { return new TfrmDepSet; }},
        {"TfrmSelectEmp", [] { return new TfrmSelectEmp; }},
        {"TfrmStockEdit", [] { return new TfrmStockEdit(QStringLiteral("仓库设置")); }},
        {"TfrmRightSet", [] { return new TfrmRightSet(QStringLiteral("t01")); }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> w(make());
        // The Window flag makes even a window built with a parent top-level, so its size is its
        // own client area.
        w->setWindowFlag(Qt::Window);
        expectFits(w.get(), QString::fromLatin1(name));
    }
}

}  // namespace
