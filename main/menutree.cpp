#include "main/menutree.h"

#include <cstring>

namespace qf {

namespace {
constexpr bool kHidden = true;
constexpr bool kSeparator = true;
constexpr bool kOnlyOnce = true;

std::vector<MenuDef> buildTree()
{
    return {
        {"menuSystem", "系统", false,
         {{"N18", "转换操作员"},
          {"N21", "修改密码"},
          {"N40", "数据库压缩"},
          {"N36", "数据库更新"},
          {"N1", "数据库备份"},
          {"N2", "数据恢复", 0, {}, kHidden},
          {"menuExit", "退出", 0, {}, false, kSeparator}}},
        {"menuManage", "系统管理", false,
         {{"mnuEmployee", "职员管理", 101},
          {"mnuUser", "用户管理", 102},
          {"mnuCustomer", "客户管理", 103},
          {"N35", "供应商管理", 107},
          {"mnuProduct", "货物管理", 104},
          {"N15", "支出科目设置", 105},
          {"mnuPrice", "产品价格管理", 105, {}, kHidden},
          {"mnuStock", "仓库设置", 106, {}, kHidden},
          {"mnuChangeStock", "转仓管理", 0, {}, kHidden},
          {"N25", "固定资产管理", 106, {}, kHidden},
          {"N33", "工序设置", 307, {}, kHidden},
          {"N43", "系统设置", 106, {}, false, kSeparator},
          {"N47", "单据抬头设置", 106}}},
        {"menuMaterial", "材料仓", true,
         {{"N7", "材料进仓单", 201, tagAfter(1)},
          {"N8", "材料领料单", 202, tagAfter(2)},
          {"N12", "材料退货单", 203, tagAfter(3)},
          {"N9", "材料盘点单", 204, tagAfter(4)},
          {"N13", "材料仓查询", 205}}},
        {"menuWarehouse", "仓库管理", false,
         {{"mnuInOrder", "进仓单", 201, tagAfter(1)},
          {"mnuOutOrder", "销售单", 202, tagBefore(6)},
          {"mnuBackOrder", "客户退货单", 204, tagBefore(7)},
          {"N39", "供应商退货单", 203, tagAfter(3)},
          {"mnuInvoice", "盘点单", 205, tagBefore(8)},
          {"N14", "库存查询", 206},
          {"N38", "生产通知单", 110, {}, kHidden}}},
        {"menuFinance", "财务", false,
         {{"N17", "收据单", 301},
          {"N19", "支出单", 304, tagAfter(9)},
          {"N23", "应收应付账", 307},
          {"N41", "客户明细账", 310},
          {"N42", "供应商明细账", 311},
          {"N22", "工资单", 307, {}, kHidden},
          {"N34", "计件工资流水帐", 307, {}, kHidden},
          {"N24", "财务总表", 310, {}, kHidden},
          {"N26", "利润表", 0, {}, kHidden},
          {"N27", "成本表", 0, {}, kHidden}}},
        {"menuStatistics", "统计", false,
         {{"N31", "客户对账单", 312, {}, kHidden},
          {"N5", "销售统计总表", 313},
          {"N6", "销售明细表", 314},
          {"N46", "客户退货明细表", 314},
          {"mnuInOrderCount", "进仓统计总表", 315, {}, false, false, kOnlyOnce},
          {"N28", "进仓明细表", 316, {}, false, false, kOnlyOnce},
          {"mnuBackCount", "客户退货统计", 303, {}, kHidden, false, kOnlyOnce},
          {"mnuBackProvideCount", "退货供应商统计", 304, {}, kHidden, false, kOnlyOnce},
          {"mnuRejectCount", "报废统计", 305, {}, kHidden, false, kOnlyOnce},
          {"N45", "货物进出统计表", 319},
          {"N29", "收据统计表", 317, {}, false, kSeparator},
          {"N30", "支出统计表", 318}}},
        {"menuHelp", "帮助", false,
         {{"N51", "在线帮助"},
          {"N52", "帮助文档"}}},
    };
}
}  // namespace

const std::vector<MenuDef>& mainMenuTree()
{
    static const std::vector<MenuDef> tree = buildTree();
    return tree;
}

const MenuItemDef* findMenuItem(const char* name)
{
    for (const MenuDef& m : mainMenuTree())
        for (const MenuItemDef& i : m.items)
            if (std::strcmp(i.name, name) == 0)
                return &i;
    return nullptr;
}

}  // namespace qf
