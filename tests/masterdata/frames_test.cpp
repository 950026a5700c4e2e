#include "uifixture.h"

#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "masterdata/ui/frmstoremanage.h"
#include "support/testdb.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;

// The goods window, the stock query and the warehouse list opened from the
// menu: each comes to the front when its command runs, also over a maximised
// window, and the two stock commands share one window.
TEST(MasterDataFrames, CommandsBringTheirWindowToTheFront)
{
    qftest::TestDb t;
    ASSERT_TRUE(t.ok());
    UiSession session(t.db(), true);
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1000, 700);
    main.show();
    ScreenHost host(area, &main, [](int) {});
    ScreenRegistry registry;
    RegisterScreens(registry);
    auto open = [&](const char* command) {
        QWidget* w = host.open(*registry.find(QLatin1String(command)));
        QTest::qWait(50);
        return w;
    };
    auto active = [&] { return area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr; };

    QWidget* goods = open("mnuProduct");
    ASSERT_TRUE(goods);
    EXPECT_TRUE(area->activeSubWindow()->isMaximized());
    QWidget* stock = open("N14");
    EXPECT_EQ(active(), stock);
    EXPECT_EQ(stock->windowTitle(), QStringLiteral("库存查询"));
    EXPECT_EQ(open("mnuProduct"), goods);
    EXPECT_EQ(active(), goods);
    EXPECT_EQ(open("N13"), stock);
    EXPECT_EQ(active(), stock);
    EXPECT_EQ(stock->windowTitle(), QStringLiteral("材料仓查询"));
    EXPECT_EQ(static_cast<TfrmStoreManage*>(stock)->qrltitle, QStringLiteral("材料仓库存报表"));
    QWidget* warehouses = open("mnuStock");
    EXPECT_EQ(active(), warehouses);
    EXPECT_EQ(warehouses->windowTitle(), QStringLiteral("仓库设置"));
    area->closeAllSubWindows();
    QTest::qWait(20);
}
