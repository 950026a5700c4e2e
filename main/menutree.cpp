/*
 * Defines the main window's menus as a table built once, and the rules for which items show. Each
 * menu has a name, a caption, a flag and its items; items are given positionally as name, caption,
 * right number, tag, then the hidden, separator and only-once flags, with later fields left at
 * their defaults. IsMenuShown shows an item that is not hidden, and a hidden one only when
 * optional modules are shown and IsOptionalModule lists its name; findMenuItem looks an item up by
 * name in the same table.
 */
#include "main/menutree.h"

#include "session/rightnumbers.h"

#include <QByteArray>
#include <cstring>

namespace qf {

namespace {
// These constants only name the positional flags in the item lists, so {..., {}, false,
// kSeparator} reads as not hidden, with a separator.
constexpr bool kHidden = true;
constexpr bool kSeparator = true;
constexpr bool kOnlyOnce = true;

std::vector<MenuDef> buildTree()
{
    // A hidden item not in IsOptionalModule's list stays off under IsMenuShown whatever the
    // setting: here mnuStock, mnuChangeStock, N25, N26, N27, mnuBackCount, mnuBackProvideCount and
    // mnuRejectCount.
    return {
        {"menuSystem", "系统", false,
         {{"N18", "转换操作员"},
          {"N21", "修改密码"},
          {"N40", "数据库压缩"},
          {"N36", "数据库更新"},
          {"N1", "数据库备份"},
          {"N2", "数据恢复"},
          {"mnuAuditLog", "操作日志", Right::AuditLog, {}, false, kSeparator},
          {"mnuCheckDb", "数据检查", Right::AuditLog},
          {"menuExit", "退出", 0, {}, false, kSeparator}}},
        {"menuManage", "系统管理", false,
         {{"mnuEmployee", "职员管理", Right::Employees},
          {"mnuUser", "用户管理", Right::Operators},
          {"mnuCustomer", "客户管理", Right::Customers},
          {"N35", "供应商管理", Right::Suppliers},
          {"mnuProduct", "货物管理", Right::Goods},
          {"N15", "支出科目设置", Right::ProductPrices},
          {"mnuPrice", "产品价格管理", Right::ProductPrices, {}, kHidden},
          {"mnuStock", "仓库设置", Right::SystemSettings, {}, kHidden},
          {"mnuChangeStock", "转仓管理", 0, {}, kHidden},
          {"N25", "固定资产管理", Right::SystemSettings, {}, kHidden},
          {"N33", "工序设置", Right::Ledgers, {}, kHidden},
          {"N43", "系统设置", Right::SystemSettings, {}, false, kSeparator},
          {"N47", "单据抬头设置", Right::SystemSettings}}},
        {"menuMaterial", "材料仓", true,
         {{"N7", "材料进仓单", Right::GoodsReceipt, tagAfter(1)},
          {"N8", "材料领料单", Right::MaterialRequisition, tagAfter(2)},
          {"N12", "材料退货单", Right::SupplierReturn, tagAfter(3)},
          {"N9", "材料盘点单", Right::MaterialStocktake, tagAfter(4)},
          {"N13", "材料仓查询", Right::MaterialStockQuery}}},
        {"menuWarehouse", "仓库管理", false,
         {{"mnuInOrder", "进仓单", Right::GoodsReceipt, tagAfter(1)},
          {"mnuOutOrder", "销售单", Right::SalesOrder, tagBefore(6)},
          {"mnuBackOrder", "客户退货单", Right::CustomerReturn, tagBefore(7)},
          {"N39", "供应商退货单", Right::SupplierReturn, tagAfter(3)},
          {"mnuInvoice", "盘点单", Right::Stocktake, tagBefore(8)},
          {"N14", "库存查询", Right::StockQuery},
          {"N38", "生产通知单", Right::ProductionNotice, {}, kHidden}}},
        {"menuFinance", "财务", false,
         {{"N17", "收据单", Right::Receipt},
          {"N19", "支出单", Right::ExpenseVoucher, tagAfter(9)},
          {"N23", "应收应付账", Right::Ledgers},
          {"N41", "客户明细账", Right::CustomerLedger},
          {"N42", "供应商明细账", Right::SupplierLedger},
          {"N22", "工资单", Right::Ledgers, {}, kHidden},
          {"N34", "计件工资流水帐", Right::Ledgers, {}, kHidden},
          {"N24", "财务总表", Right::CustomerLedger, {}, kHidden},
          {"N26", "利润表", 0, {}, kHidden},
          {"N27", "成本表", 0, {}, kHidden}}},
        {"menuStatistics", "统计", false,
         {{"N31", "客户对账单", Right::CustomerStatement, {}, kHidden},
          {"N5", "销售统计总表", Right::SalesSummary},
          {"N6", "销售明细表", Right::SalesDetail},
          {"N46", "客户退货明细表", Right::SalesDetail},
          {"mnuInOrderCount", "进仓统计总表", Right::GoodsReceiptStatistics, {}, false, false, kOnlyOnce},
          {"N28", "进仓明细表", Right::GoodsReceiptDetail, {}, false, false, kOnlyOnce},
          {"mnuBackCount", "客户退货统计", Right::CustomerReturnStatistics, {}, kHidden, false, kOnlyOnce},
          {"mnuBackProvideCount", "退货供应商统计", Right::SupplierReturnStatistics, {}, kHidden, false, kOnlyOnce},
          {"mnuRejectCount", "报废统计", Right::ScrapStatistics, {}, kHidden, false, kOnlyOnce},
          {"N45", "货物进出统计表", Right::GoodsInOut},
          {"N29", "收据统计表", Right::ReceiptsTable, {}, false, kSeparator},
          {"N30", "支出统计表", Right::ExpenseStatistics}}},
        {"menuHelp", "帮助", false,
         {{"N51", "在线帮助"},
          {"N52", "帮助文档"}}},
    };
}
}  // namespace

const std::vector<MenuDef>& mainMenuTree()
{
    // Built on first call and kept for the program's life, so the pointers findMenuItem returns
    // stay valid.
    static const std::vector<MenuDef> tree = buildTree();
    return tree;
}

bool IsOptionalModule(const char* name)
{
    // The material store and everything in it, production notices, product
    // prices, payroll (with its process steps), the financial summary and
    // the customer statement.
    static const char* const optional[] = {"menuMaterial", "N7",  "N8",  "N12", "N9",  "N13",
                                           "N38",          "mnuPrice", "N22", "N34", "N33", "N24", "N31"};
    for (const char* o : optional)
        if (qstrcmp(o, name) == 0)
            return true;
    return false;
}

bool IsMenuShown(const char* name, bool hidden, bool optionalModulesShown)
{
    // E.g. N38 is hidden and optional, so it shows only with optional modules on; mnuStock is
    // hidden and not optional, so it stays off; N14 is not hidden and always shows.
    return !hidden || (optionalModulesShown && IsOptionalModule(name));
}

const MenuItemDef* findMenuItem(const char* name)
{
    // A linear search over the items of every menu, returning the first item with that name; menu
    // names themselves are not searched, and an unknown name gives nullptr.
    for (const MenuDef& m : mainMenuTree())
        for (const MenuItemDef& i : m.items)
            if (std::strcmp(i.name, name) == 0)
                return &i;
    return nullptr;
}

}  // namespace qf
