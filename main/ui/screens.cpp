// Every screen of the program, one line each, keyed by the objectName of its
// menu action (the menu tree is in main/menutree.cpp).  The right number,
// the document kind, when the kind is set (tagBefore / tagAfter) and
// openOnlyOnce must be those of the menu item; a test compares them.
// Commands without a line here stay disabled.
//
//   reg("mnuProduct", Right::Goods, [](QWidget* p) { return new TfrmType(p); });
//   reg("mnuOutOrder", Right::SalesOrder, [](QWidget* p) { return new TfrmInOutOrder(p); }).tagBefore(6);
//   reg("mnuInOrder", Right::GoodsReceipt, [](QWidget* p) { return new TfrmInOrderC(p); }).tagAfter(1);
//   reg("N43", Right::SystemSettings, [](QWidget* p) { return new TfrmAvePriceSet(p); }).modal();
//   reg("mnuCustomer", Right::Customers, ...).sharedWindow("TfrmCompany").prepare([](QWidget* w) { ... });
//   reg("mnuInOrderCount", Right::GoodsReceiptStatistics, ...).openOnlyOnce();
//   regAction("N40", 0, [](QWidget* mainWindow) { ... });

#include "main/ui/screenregistry.h"

#include "app/datamodule.h"
#include "documents/ui/documentform.h"
#include "documents/ui/frmjhorder.h"
#include "finance/ui/frmcaiwu.h"
#include "finance/ui/frmgongz.h"
#include "finance/ui/frmgzorder.h"
#include "finance/ui/frmcompminxi.h"
#include "finance/ui/frmreceipt.h"
#include "finance/ui/frmyingsyingf.h"
#include "finance/ui/frmyinsoukuan.h"
#include "finance/ui/frmzcorder.h"
#include "main/cashdefault.h"
#include "main/menutree.h"
#include "main/ui/frmauditlog.h"
#include "main/ui/frmavepriceset.h"
#include "main/ui/frmcompinfoset.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenhost.h"
#include "main/ui/maintenancecommands.h"
#include "session/ui/frmmodipassword.h"
#include "masterdata/ui/frmcompany.h"
#include "masterdata/ui/frmemployee.h"
#include "masterdata/ui/frmgongxuset.h"
#include "masterdata/ui/frmkemuset.h"
#include "masterdata/ui/frmpctprice.h"
#include "masterdata/ui/frmstockset.h"
#include "masterdata/ui/frmstoremanage.h"
#include "masterdata/ui/frmtype.h"
#include "masterdata/ui/frmzicanmanage.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"
#include "session/ui/frmusermanager.h"
#include "statistics/ui/financecountwindow.h"
#include "statistics/ui/frmprocinoutcount.h"
#include "statistics/ui/tradecountwindows.h"

#include <QWidget>

namespace qf {

namespace {

// What the document forms take from this session.
DocumentFormSession documentSession()
{
    // The connection is handed over as a function returning DM().AdoConn, so each call reaches the
    // data module's connection as it is at that moment.
    return {CashDefault, ScanAddsUp, []() -> const Db& { return DM().AdoConn; }};
}

}  // namespace

// Besides filling r, installs the opener and finder callbacks of TfrmYingSYingF and TCountWindow.
// Entries go into a map, so the order of lines matters only when a command is registered twice,
// and then the later line wins.
void RegisterScreens(ScreenRegistry& r)
{
    // Command names pass through QLatin1String, so they must be Latin-1. Both helpers return the
    // stored entry, so chained calls change it in place.
    auto reg = [&r](const char* command, int right, ScreenFactory create) -> ScreenEntry& {
        return r.reg(QLatin1String(command), right, std::move(create));
    };
    auto regAction = [&r](const char* command, int right, CommandAction action) -> ScreenEntry& {
        return r.regAction(QLatin1String(command), right, std::move(action));
    };

    // 系统
    reg("N21", 0, [](QWidget* p) { return new TfrmModiPassword(p); }).modal();
    // These commands have right 0, so HasRight is skipped; each of them checks full rights itself
    // through RequireFullRights.
    regAction("N40", 0, CompactDatabaseCommand);
    regAction("N36", 0, SqlUpdateCommand);
    regAction("N1", 0, BackupDatabaseCommand);
    regAction("N2", 0, RestoreDatabaseCommand);
    reg("mnuAuditLog", Right::AuditLog, [](QWidget* p) { return new TfrmAuditLog(p); });
    // This command shares a right with mnuAuditLog but not a window, because window defaults to
    // the command and each gets its own instance.
    reg("mnuCheckDb", Right::AuditLog, [](QWidget* p) { return new TfrmDataCheck(p); });
    // 系统管理
    reg("mnuEmployee", Right::Employees, [](QWidget* p) { return new TfrmEmployee(p); });
    // prepare runs on every open and every raise, so the employee list is refreshed each time the
    // command is chosen.
    reg("mnuUser", Right::Operators, [](QWidget* p) { return new TfrmUserManager(p); })
        .prepare([](QWidget* w) { static_cast<TfrmUserManager*>(w)->refreshEmployees(); });
    // mnuCustomer and N35 both use the key TfrmCompany. With the customer list open, choosing N35
    // raises that same window, and its prepare switches it to suppliers; each command still checks
    // its own right.
    reg("mnuCustomer", Right::Customers, [](QWidget* p) { return new TfrmCompany(p); })
        .sharedWindow(QStringLiteral("TfrmCompany"))
        .prepare([](QWidget* w) { static_cast<TfrmCompany*>(w)->setKind(CompanyKind::Customer); });
    reg("N35", Right::Suppliers, [](QWidget* p) { return new TfrmCompany(p); })
        .sharedWindow(QStringLiteral("TfrmCompany"))
        .prepare([](QWidget* w) { static_cast<TfrmCompany*>(w)->setKind(CompanyKind::Supplier); });
    reg("mnuProduct", Right::Goods, [](QWidget* p) { return new TfrmType(p); });
    reg("N15", Right::ProductPrices, [](QWidget* p) { return new TfrmKeMuSet(p); });
    reg("mnuPrice", Right::ProductPrices, [](QWidget* p) { return new TfrmpctPrice(p); });
    reg("mnuStock", Right::SystemSettings, [](QWidget* p) { return new TfrmStockSet(p); });
    reg("N25", Right::SystemSettings, [](QWidget* p) { return new TfrmZiCanManage(p); });
    reg("N33", Right::Ledgers, [](QWidget* p) { return new TfrmGongXuSet(p); });
    // For modal entries, ScreenHost creates the window each time. A QDialog is run with exec() and
    // deleted; anything else is shown application-modal and deleted when closed.
    reg("N43", Right::SystemSettings, [](QWidget* p) { return new TfrmAvePriceSet(p); }).modal();
    reg("N47", Right::SystemSettings, [](QWidget* p) { return new TfrmCompInfoSet(p); }).modal();
    // 材料仓
    reg("N7", Right::GoodsReceipt, [](QWidget* p) { return new TDocumentForm(Kind::InOrderC, documentSession(), p); }).sharedWindow(QStringLiteral("TfrmInOrderC")).tagAfter(1);
    // Without sharedWindow, this form's window key is N8 itself.
    reg("N8", Right::MaterialRequisition, [](QWidget* p) { return new TDocumentForm(Kind::OutOrderC, documentSession(), p); }).tagAfter(2);
    reg("N12", Right::SupplierReturn, [](QWidget* p) { return new TDocumentForm(Kind::BackOrderC, documentSession(), p); }).sharedWindow(QStringLiteral("TfrmBackOrderC")).tagAfter(3);
    reg("N9", Right::MaterialStocktake, [](QWidget* p) { return new TDocumentForm(Kind::InvOrderC, documentSession(), p); }).tagAfter(4);
    // N13 and N14 share one TfrmStoreManage, and prepare sets it to the material or the stock
    // query each time either command opens or raises it.
    reg("N13", Right::MaterialStockQuery, [](QWidget* p) { return new TfrmStoreManage(p); })
        .sharedWindow(QStringLiteral("TfrmStoreManage"))
        .prepare([](QWidget* w) { static_cast<TfrmStoreManage*>(w)->setupMaterialQuery(); });
    // 仓库管理
    reg("mnuInOrder", Right::GoodsReceipt, [](QWidget* p) { return new TDocumentForm(Kind::InOrderC, documentSession(), p); }).sharedWindow(QStringLiteral("TfrmInOrderC")).tagAfter(1);
    // With tagBefore, the main window's Tag is set before the form is created, whereas the
    // tagAfter entries set it only after the window is shown.
    reg("mnuOutOrder", Right::SalesOrder, [](QWidget* p) { return new TDocumentForm(Kind::OutOrder, documentSession(), p); }).tagBefore(6);
    reg("mnuBackOrder", Right::CustomerReturn, [](QWidget* p) { return new TDocumentForm(Kind::BackOrder, documentSession(), p); }).tagBefore(7);
    // Shares TfrmBackOrderC with N12 under the material store, just as mnuInOrder shares
    // TfrmInOrderC with N7: two places in the menu, one form.
    reg("N39", Right::SupplierReturn, [](QWidget* p) { return new TDocumentForm(Kind::BackOrderC, documentSession(), p); }).sharedWindow(QStringLiteral("TfrmBackOrderC")).tagAfter(3);
    reg("mnuInvoice", Right::Stocktake, [](QWidget* p) { return new TDocumentForm(Kind::InvOrder, documentSession(), p); }).tagBefore(8);
    reg("N14", Right::StockQuery, [](QWidget* p) { return new TfrmStoreManage(p); })
        .sharedWindow(QStringLiteral("TfrmStoreManage"))
        .prepare([](QWidget* w) { static_cast<TfrmStoreManage*>(w)->setupStockQuery(); });
    reg("N38", Right::ProductionNotice, [](QWidget* p) { return new TfrmJHOrder(p); });
    // 财务
    reg("N17", Right::Receipt, [](QWidget* p) { return new TfrmReceipt(p); });
    // TfrmZCOrder takes CashDefault directly rather than a documentSession().
    reg("N19", Right::ExpenseVoucher, [](QWidget* p) { return new TfrmZCOrder(CashDefault, p); }).tagAfter(Kind::ZCOrder);
    reg("N22", Right::Ledgers, [](QWidget* p) { return new TfrmGongZ(p); });
    reg("N34", Right::Ledgers, [](QWidget* p) { return new TfrmGZOrder(p); });
    reg("N23", Right::Ledgers, [](QWidget* p) { return new TfrmYingSYingF(p); });
    // N41 and N42 share one TfrmCompMinXi, which prepare turns to the customer or the supplier
    // side.
    reg("N41", Right::CustomerLedger, [](QWidget* p) { return new TfrmCompMinXi(p); })
        .sharedWindow(QStringLiteral("TfrmCompMinXi"))
        .prepare([](QWidget* w) { static_cast<TfrmCompMinXi*>(w)->setKind(LedgerSide::Customer); });
    reg("N42", Right::SupplierLedger, [](QWidget* p) { return new TfrmCompMinXi(p); })
        .sharedWindow(QStringLiteral("TfrmCompMinXi"))
        .prepare([](QWidget* w) { static_cast<TfrmCompMinXi*>(w)->setKind(LedgerSide::Supplier); });
    reg("N24", Right::CustomerLedger, [](QWidget* p) { return new TfrmCaiWu(p); });
    // A double click in the receivables or payables list: the detail ledger
    // by its menu command (its right checked), then the line's company.
    TfrmYingSYingF::setDetailOpener([](QWidget* from, LedgerSide side, const QString& company) {
        // window() gives the top-level window. When the list does not sit inside the main window,
        // the cast fails and the double click does nothing.
        auto* main = qobject_cast<TfrmMain*>(from->window());
        if (!main)
            return;
        const bool customer = side == LedgerSide::Customer;
        if (!HasRight(customer ? Right::CustomerLedger : Right::SupplierLedger, false, main))
            return;
        // Opens the detail as its menu command would; the window is then looked up by its shared
        // key, and if nothing is open there, nothing more happens.
        main->RunCommand(customer ? QStringLiteral("N41") : QStringLiteral("N42"));
        auto* detail = qobject_cast<TfrmCompMinXi*>(main->screens().openScreen(QStringLiteral("TfrmCompMinXi")));
        if (!detail)
            return;
        // The kind is set again after opening, and then the company of the clicked line is shown.
        detail->setKind(side, true);
        detail->showCompany(company);
    });
    // 统计
    reg("N31", Right::CustomerStatement, [](QWidget* p) { return new TfrmYinSouKuan(p); });
    reg("N45", Right::GoodsInOut, [](QWidget* p) { return new TfrmProcInOutCount(p); });
    reg("N29", Right::ReceiptsTable, [](QWidget* p) { return new TfrmReciptCount(p); });
    reg("N30", Right::ExpenseStatistics, [](QWidget* p) { return new TfrmZCCount(p); });
    // The sales summary; three further commands open it under their own
    // caption when it is not open yet, and leave an open one alone.
    reg("N5", Right::SalesSummary, [](QWidget* p) { return new TfrmCount(p); }).sharedWindow(QStringLiteral("TfrmCount"));
    // These three share the TfrmCount window with N5 and are openOnlyOnce. While that window is
    // open, choosing any of them does nothing; otherwise a new window opens under this command's
    // menu caption.
    const std::pair<const char*, int> salesSummaryAliases[] = {{"mnuBackCount", Right::CustomerReturnStatistics},
                                                               {"mnuBackProvideCount", Right::SupplierReturnStatistics},
                                                               {"mnuRejectCount", Right::ScrapStatistics}};
    for (const auto& [command, right] : salesSummaryAliases) {
        reg(command, right, [](QWidget* p) { return new TfrmCount(p); })
            .sharedWindow(QStringLiteral("TfrmCount"))
            .openOnlyOnce()
            .prepare([caption = QString::fromUtf8(findMenuItem(command)->caption)](QWidget* w) {
                // The caption is read from the menu tree once, at registration, and kept in the
                // lambda.
                w->setWindowTitle(caption);
            });
    }
    reg("N6", Right::SalesDetail, [](QWidget* p) { return new TfrmCount2(p); });
    reg("N46", Right::SalesDetail, [](QWidget* p) { return new TfrmBackCount(p); });
    // With openOnlyOnce, an open window is neither created again nor brought forward.
    reg("mnuInOrderCount", Right::GoodsReceiptStatistics, [](QWidget* p) { return new TfrmInCount(p); }).openOnlyOnce();
    reg("N28", Right::GoodsReceiptDetail, [](QWidget* p) { return new TfrmInCount2(p); }).openOnlyOnce();
    // A double click in a summary opens its detail by the detail's command
    // (its right checked), an open one brought forward.
    TCountWindow::setScreenOpener([](QWidget* from, const QString& command) -> QWidget* {
        auto* main = qobject_cast<TfrmMain*>(from->window());
        // The detail is found by its command, so its right and window come from the registry.
        const ScreenEntry* e = screenRegistry().find(command);
        if (!main || !e || !HasRight(e->right, false, main))
            return nullptr;
        // Works on a copy with onlyWhenNotOpen cleared, so an open detail such as N28 is brought
        // forward instead of ignored; the registry's own entry is unchanged.
        ScreenEntry forward = *e;
        forward.onlyWhenNotOpen = false;
        return main->screens().open(forward);
    });
    // The finder never creates a window. It returns the screen open under the command's window
    // key, or nullptr.
    TCountWindow::setScreenFinder([](QWidget* from, const QString& command) -> QWidget* {
        auto* main = qobject_cast<TfrmMain*>(from->window());
        const ScreenEntry* e = screenRegistry().find(command);
        return main && e ? main->screens().openScreen(e->window) : nullptr;
    });
}

}  // namespace qf
