// Every screen of the program, one line each, keyed by the objectName of its
// menu action (the menu tree is in main/menutree.cpp).  The right number,
// the document kind, when the kind is set (tagBefore / tagAfter) and
// openOnlyOnce must be those of the menu item; a test compares them.
// Commands without a line here stay disabled.
//
//   reg("mnuProduct", 104, [](QWidget* p) { return new TfrmType(p); });
//   reg("mnuOutOrder", 202, [](QWidget* p) { return new TfrmInOutOrder(p); }).tagBefore(6);
//   reg("mnuInOrder", 201, [](QWidget* p) { return new TfrmInOrderC(p); }).tagAfter(1);
//   reg("N43", 106, [](QWidget* p) { return new TfrmAvePriceSet(p); }).modal();
//   reg("mnuCustomer", 103, ...).sharedWindow("TfrmCompany").prepare([](QWidget* w) { ... });
//   reg("mnuInOrderCount", 315, ...).openOnlyOnce();
//   regAction("N40", 0, [](QWidget* mainWindow) { ... });

#include "main/ui/screenregistry.h"

#include "main/ui/frmavepriceset.h"
#include "main/ui/frmcompinfoset.h"
#include "main/ui/maintenancecommands.h"
#include "session/ui/frmmodipassword.h"
#include "masterdata/ui/frmcompany.h"
#include "masterdata/ui/frmemployee.h"
#include "masterdata/ui/frmstockset.h"
#include "masterdata/ui/frmstoremanage.h"
#include "masterdata/ui/frmtype.h"
#include "session/ui/frmusermanager.h"

#include <QWidget>

namespace qf {

void RegisterScreens(ScreenRegistry& r)
{
    auto reg = [&r](const char* command, int right, ScreenFactory create) -> ScreenEntry& {
        return r.reg(QLatin1String(command), right, std::move(create));
    };
    auto regAction = [&r](const char* command, int right, CommandAction action) -> ScreenEntry& {
        return r.regAction(QLatin1String(command), right, std::move(action));
    };

    // 系统
    reg("N21", 0, [](QWidget* p) { return new TfrmModiPassword(p); }).modal();
    regAction("N40", 0, CompactDatabaseCommand);
    regAction("N36", 0, SqlUpdateCommand);
    regAction("N1", 0, BackupDatabaseCommand);
    // 系统管理
    reg("mnuEmployee", 101, [](QWidget* p) { return new TfrmEmployee(p); });
    reg("mnuUser", 102, [](QWidget* p) { return new TfrmUserManager(p); });
    reg("mnuCustomer", 103, [](QWidget* p) { return new TfrmCompany(p); })
        .sharedWindow(QStringLiteral("TfrmCompany"))
        .prepare([](QWidget* w) { static_cast<TfrmCompany*>(w)->setKind(CompanyKind::Customer); });
    reg("N35", 107, [](QWidget* p) { return new TfrmCompany(p); })
        .sharedWindow(QStringLiteral("TfrmCompany"))
        .prepare([](QWidget* w) { static_cast<TfrmCompany*>(w)->setKind(CompanyKind::Supplier); });
    reg("mnuProduct", 104, [](QWidget* p) { return new TfrmType(p); });
    reg("mnuStock", 106, [](QWidget* p) { return new TfrmStockSet(p); });
    reg("N43", 106, [](QWidget* p) { return new TfrmAvePriceSet(p); }).modal();
    reg("N47", 106, [](QWidget* p) { return new TfrmCompInfoSet(p); }).modal();
    // 材料仓
    reg("N13", 205, [](QWidget* p) { return new TfrmStoreManage(p); })
        .sharedWindow(QStringLiteral("TfrmStoreManage"))
        .prepare([](QWidget* w) { static_cast<TfrmStoreManage*>(w)->setupMaterialQuery(); });
    // 仓库管理
    reg("N14", 206, [](QWidget* p) { return new TfrmStoreManage(p); })
        .sharedWindow(QStringLiteral("TfrmStoreManage"))
        .prepare([](QWidget* w) { static_cast<TfrmStoreManage*>(w)->setupStockQuery(); });
    // 财务
    // 统计
}

}  // namespace qf
