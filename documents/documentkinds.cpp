/*
 * Builds the fixed table of seven stock document kinds: goods receipt, sales order, customer
 * return, supplier return, material requisition and the two stocktakes. Each builder fills one
 * DocumentKind from shared helpers for line columns, status labels, action rules and finder
 * layouts. It reads the kind's StockPostingRule from app/dbposting.h to sign the post, reverse and
 * unpost actions. allKinds then copies the remaining posting facts and table names into each kind
 * once. The table is built on first use and never changed, so documentKinds can hand out lasting
 * pointers and documentKind finds a kind by code.
 */
#include "documents/documentkind.h"

#include "app/db.h"
#include "app/dbposting.h"
#include "session/rightnumbers.h"

namespace qf {

namespace {

QString stockText(std::optional<double> stock)
{
    return QString::number(stock.value_or(0.0), 'g', 15);
}

// Chooses between two refusals: with no stock value the goods are not in the warehouse, otherwise
// the stock is too low and the amount follows after a blank line. %2 takes the caller's action
// word.
QString receiptStockShort(const QString& name, const QString& word, std::optional<double> stock)
{
    if (!stock)
        return QStringLiteral("货物：“%1”在仓库中不存在，不能%2！").arg(name, word);
    return QStringLiteral("货物：“%1”库存量不足，不能%2！\n\n库存量为：%3").arg(name, word, stockText(stock));
}

// Has no separate absent case, so a missing stock goes through stockText and shows as 0.
QString salesStockShort(const QString& name, const QString& word, std::optional<double> stock)
{
    return QStringLiteral("产品：%1库存不够不能%2！ 库存量为：%3").arg(name, word, stockText(stock));
}

// The same single-case message as the sales one, worded for goods instead of products.
QString returnStockShort(const QString& name, const QString& word, std::optional<double> stock)
{
    return QStringLiteral("货物：%1库存不够不能%2！ 库存量为：%3").arg(name, word, stockText(stock));
}

// A line column: editable while adding or editing, a purchase price or cost.
enum LineFlag : unsigned { Fixed = 0, Editable = 1, CostColumn = 2, Grey = 4 };

// Expands the flag bits into LineColumn's three booleans; flags combine with |, so Editable |
// CostColumn (3) gives an editable cost column and Grey (4) a grey one.
LineColumn lc(const char* field, const QString& title, unsigned flags = Fixed)
{
    return {QString::fromLatin1(field), title, (flags & Editable) != 0, (flags & CostColumn) != 0, (flags & Grey) != 0};
}

// The trade documents' line columns, or with `popup` their pop-up's.
std::vector<LineColumn> columns(const QString& numberTitle, const QString& priceTitle, bool popup)
{
    // Both variants start with these four columns and end with Remark and then an untitled GID
    // column. The line grid adds count, price and amount for 9 columns, with price and amount as
    // cost columns. The pop-up adds price and stock instead, for 8 columns.
    std::vector<LineColumn> c{lc("GNo", numberTitle, Editable), lc("GName", QStringLiteral("品名规格"), Editable),
                              lc("GColor", QStringLiteral("颜色")), lc("GUnit", QStringLiteral("单位"))};
    if (popup) {
        c.push_back(lc("Price", priceTitle));
        c.push_back(lc("Stock", QStringLiteral("库存")));
    } else {
        c.push_back(lc("GCount", QStringLiteral("数量"), Editable));
        c.push_back(lc("GPrice", priceTitle, Editable | CostColumn));
        c.push_back(lc("GMoney", QStringLiteral("金额"), CostColumn));
    }
    c.push_back(lc("Remark", QStringLiteral("备注"), Editable));
    c.push_back(lc("GID", QString()));
    return c;
}

// The noun prefixes the order-number and date titles, and the company title sits between them; the
// other titles are the same for every kind.
QStringList recentTitles(const QString& noun, const QString& companyTitle)
{
    return {noun + QStringLiteral("单号"), companyTitle, noun + QStringLiteral("日期"), QStringLiteral("货物编号"),
            QStringLiteral("品名规格"), QStringLiteral("颜色"), QStringLiteral("单位"), QStringLiteral("型号规格"),
            QStringLiteral("数量"), QStringLiteral("单价")};
}

// Field names stored for each line of the four trade kinds; the stock-only kinds set their own
// lists.
QStringList tradeLines()
{
    return {QStringLiteral("GID"), QStringLiteral("GNo"), QStringLiteral("GName"), QStringLiteral("GColor"),
            QStringLiteral("GUnit"), QStringLiteral("GSpec"), QStringLiteral("GCount"), QStringLiteral("GPrice"),
            QStringLiteral("Remark")};
}

// Forwards to the receipt message, so the requisition's first argument fills the goods-name slot,
// and an absent stock gets the separate not-in-warehouse text.
QString requisitionStockShort(const QString& number, const QString& word, std::optional<double> stock)
{
    return receiptStockShort(number, word, stock);
}

// The sales family writes "账" where the goods receipt writes "帐".
void setLabels(DocumentKind& k, const QString& acct)
{
    // Index 0 is the not-posted label, 1 posted and 2 reversed; savedLabel reuses index 0, the
    // label shown right after a save.
    k.statusLabel[0] = QStringLiteral("未入") + acct;
    k.statusLabel[1] = QStringLiteral("已入") + acct;
    k.statusLabel[2] = QStringLiteral("已冲销");
    k.savedLabel = k.statusLabel[0];
    k.savedNew = QStringLiteral("   此单已保存！   ");
    k.savedEdit = QStringLiteral(" 此单已保存！     ");
    k.notEditable = QStringLiteral("此单已入%1，不能修改！").arg(acct);
    k.notDeletable = QStringLiteral("此单已入%1，不能删除！").arg(acct);
}

ActionRule postRule(int sign, int right, const QString& acct)
{
    // Posting moves a saved document to posted. wrongStatus is filled only at indexes 1 and 2,
    // which leaves index 0 (the status posting starts from) empty. notSavedYet covers a document
    // that has not been saved.
    ActionRule r;
    r.sign = sign;
    r.right = right;
    r.fromStatus = DocStatus::Saved;
    r.toStatus = DocStatus::Posted;
    r.word = QStringLiteral("入") + acct;
    r.question = QStringLiteral("确定要将此单入%1吗？").arg(acct);
    r.notSavedYet = QStringLiteral("请先保存此单，再入%1！").arg(acct);
    r.wrongStatus[1] = r.wrongStatus[2] = QStringLiteral("对不起，此单已入%1！").arg(acct);
    r.doneLabel = QStringLiteral("已入") + acct;
    return r;
}

ActionRule reverseRule(int sign, int right, const QString& acct, const QString& question)
{
    // Reversal starts from posted, so wrongStatus leaves index 1 empty and refuses 0 (not posted
    // yet) and 2 (already reversed). No notSavedYet text is set. Callers pass the negated post
    // sign so the stock movement is undone.
    ActionRule r;
    r.sign = sign;
    r.right = right;
    r.fromStatus = DocStatus::Posted;
    r.toStatus = DocStatus::Reversed;
    r.word = QStringLiteral("冲销");
    r.question = question;
    r.wrongStatus[0] = QStringLiteral("对不起，此单还未入%1！").arg(acct);
    r.wrongStatus[2] = QStringLiteral("对不起，此单已冲销！");
    r.doneLabel = QStringLiteral("已冲销");
    return r;
}

ActionRule unpostRule(int sign, int right, const QString& word)
{
    // Returns a posted document to saved; like reverseRule it leaves index 1 empty, and both other
    // statuses share one refusal. The question and done label are fixed strings, whatever account
    // character the kind uses.
    ActionRule r;
    r.sign = sign;
    r.right = right;
    r.fromStatus = DocStatus::Posted;
    r.toStatus = DocStatus::Saved;
    r.word = word;
    r.question = QStringLiteral("确定要将此单反入帐吗？");
    r.notSavedYet = QStringLiteral("请先保存此单！");
    r.wrongStatus[0] = r.wrongStatus[2] = QStringLiteral("对不起，此单不能反入帐！");
    r.doneLabel = QStringLiteral("未入账");
    return r;
}

// Customer documents: the sales order and the customer return.
void customerSide(DocumentKind& k)
{
    // Callers run this before their own settings. supplierReturn inherits these fields through its
    // copy of the customer return, then overrides the company texts, paid formula and pop-up
    // price.
    k.companyLabel = QStringLiteral("客户：");
    k.companyEmpty = QStringLiteral("请输入客户名称！");
    k.companyUnknown = QStringLiteral("请输入正确的客户编号或名称！");
    k.cashPresetTable = QStringLiteral("OutOrder");
    // MinusOther makes PaidAmount subtract the other charge from the total.
    k.paid = PaidFormula::MinusOther;
    k.lineColumns = columns(QStringLiteral("货物编号"), QStringLiteral("单价"), false);
    k.popupColumns = columns(QStringLiteral("货物编号"), QStringLiteral("售价"), true);
    k.popupPrice = GoodsPrice::Sale;
    k.levelTwoCannotPost = true;
    k.levelTwoRefusal = QStringLiteral("对不起，你无权入账！");
    setLabels(k, QStringLiteral("账"));
    k.unpostButton = QStringLiteral("SpeedButton2");
    k.upRemovesEmptyRows = true;
    // All three goods-missing slots get the same text; the goods receipt instead gives slot 2 its
    // own.
    k.goodsMissing[0] = k.goodsMissing[1] = k.goodsMissing[2] = QStringLiteral("产品编号没找到！");
}

// ---- finders
enum ColumnFlag : unsigned { Shown = 0, Hidden = 1, Cost = 2 };

FinderColumn fc(const char* field, const char* title, unsigned flags = Shown)
{
    // The finder counterpart of lc: the Hidden (1) and Cost (2) bits become booleans, and the
    // title is decoded from the UTF-8 literal.
    return {QString::fromLatin1(field), QString::fromUtf8(title), (flags & Hidden) != 0, (flags & Cost) != 0};
}

// 单号 and 日期, then the kind's own columns.
std::vector<FinderColumn> finderHeader(std::initializer_list<FinderColumn> rest)
{
    // Every finder header begins with order number and date, followed by the kind's columns in the
    // order given.
    std::vector<FinderColumn> c{fc("OrderNo", "单号"), fc("OrderDate", "日期")};
    c.insert(c.end(), rest);
    return c;
}

// Lines of the sales order and the customer return.
std::vector<FinderColumn> customerFinderLines()
{
    return {fc("TypeName", "货物类别", Hidden), fc("GNo", "编号"),   fc("GName", "品名规格"),
            fc("GSpec", "规格型号", Hidden),    fc("GColor", "颜色"), fc("GUnit", "单位"),
            fc("GCount", "数量"),               fc("GPrice", "单价"), fc("GMoney", "金额"),
            fc("Remark", "备注")};
}

FinderLayout receiptFinder()
{
    // AllMoney, GPrice and GMoney carry the Cost flag. Only the finders of kinds that set
    // hidesCostWithoutRight (receipt, supplier return, goods stocktake) mark cost columns.
    FinderLayout f;
    f.name = QStringLiteral("TfrmInOrderCFind");
    f.picksCompany = true;
    f.headerColumns = finderHeader({fc("Company", "供应商"), fc("Operator", "操作员"), fc("AllMoney", "合计金额", Cost),
                                    fc("ShiShou", "实付金额"), fc("Tag", "状态"), fc("XJTag", "是否现结单"),
                                    fc("YunFei", "运费", Hidden), fc("ShuiJin", "税金"), fc("HuiKou", "回扣", Hidden),
                                    fc("QiTa", "其它"), fc("Remark", "备注")});
    f.lineColumns = {fc("GNo", "编号"),    fc("GName", "品名规格"),     fc("GColor", "颜色"),
                     fc("GSpec", "规格", Hidden), fc("GUnit", "单位"), fc("GCount", "数量"),
                     fc("GPrice", "进价", Cost),  fc("GMoney", "金额", Cost), fc("Remark", "备注")};
    return f;
}

FinderLayout salesFinder()
{
    FinderLayout f;
    f.name = QStringLiteral("TfrmOrderFind");
    f.picksCompany = true;
    // The sales finder is the only one that sets all three flags. The customer-return finder has
    // the area filter but no company pick.
    f.areaFilter = true;
    f.printsStatement = true;
    f.headerColumns = finderHeader({fc("Company", "客户"), fc("Operator", "操作员"), fc("AllMoney", "合计金额"),
                                    fc("ShiShou", "实收金额"), fc("OrderType", "单据类型", Hidden), fc("Tag", "状态"),
                                    fc("XJTag", "是否现结单"), fc("YunFei", "运费"), fc("ShuiJin", "税金"),
                                    fc("HuiKou", "回扣"), fc("QiTa", "其它"), fc("Remark", "备注")});
    f.lineColumns = customerFinderLines();
    return f;
}

FinderLayout customerReturnFinder()
{
    FinderLayout f;
    f.name = QStringLiteral("TfrmBackOrderFind");
    f.areaFilter = true;
    f.headerColumns = finderHeader({fc("Company", "客户"), fc("Operator", "操作员"), fc("AllMoney", "合计金额"),
                                    fc("ShiShou", "实付金额"), fc("Tag", "状态"), fc("XJTag", "是否现结单"),
                                    fc("QiTa", "其它费用"), fc("Remark", "备注")});
    f.lineColumns = customerFinderLines();
    return f;
}

FinderLayout supplierReturnFinder()
{
    FinderLayout f;
    f.name = QStringLiteral("TfrmBackOrderCFind");
    f.headerColumns = finderHeader({fc("Company", "供应商"), fc("Operator", "操作员"), fc("AllMoney", "合计金额", Cost),
                                    fc("ShiShou", "实收金额"), fc("Tag", "状态"), fc("XJTag", "是否现结单"),
                                    fc("QiTa", "其他"), fc("Remark", "备注")});
    f.lineColumns = {fc("GNo", "编号"),  fc("GName", "品名规格"),    fc("GColor", "颜色"),
                     fc("GUnit", "单位"), fc("GSpec", "规格", Hidden), fc("GCount", "数量"),
                     fc("GPrice", "进价", Cost), fc("GMoney", "金额", Cost), fc("Remark", "备注")};
    return f;
}

FinderLayout requisitionFinder()
{
    FinderLayout f;
    f.name = QStringLiteral("TfrmOutOrderCFind");
    // exactTexts and operatorsWithoutAdmin are set only by the two material finders.
    f.exactTexts = true;
    f.operatorsWithoutAdmin = true;
    f.headerColumns = finderHeader({fc("LingLiao", "领料人"), fc("Operator", "操作员"), fc("Tag", "状态"), fc("Remark", "备注")});
    f.lineColumns = {fc("GNo", "编号"), fc("GName", "名称"), fc("GUnit", "单位"), fc("GSpec", "规格"), fc("GCount", "数量")};
    return f;
}

std::vector<FinderColumn> stocktakeFinderHeader()
{
    // Shared by both stocktake finders, whose headers carry no company or money.
    return finderHeader({fc("Operator", "操作员"), fc("Tag", "状态"), fc("Remark", "备注")});
}

FinderLayout stocktakeFinder()
{
    FinderLayout f;
    f.name = QStringLiteral("TfrmInvoiceFind");
    // kept is set false only by the two stocktake finders.
    f.kept = false;
    f.headerColumns = stocktakeFinderHeader();
    f.lineColumns = {fc("GNo", "货物编号"),       fc("GName", "品名规格"),     fc("GColor", "颜色"),
                     fc("GUnit", "单位"),         fc("GPrice", "单价", Cost),  fc("OldStock", "当前库存量"),
                     fc("NewStock", "盘点数量"),  fc("InvCount", "盘盈盘亏"), fc("InvMoney", "盘点金额", Cost),
                     fc("Remark", "备注")};
    return f;
}

FinderLayout materialStocktakeFinder()
{
    FinderLayout f;
    f.name = QStringLiteral("TfrmInvoiceCFind");
    f.kept = false;
    f.exactTexts = true;
    f.operatorsWithoutAdmin = true;
    f.headerColumns = stocktakeFinderHeader();
    f.lineColumns = {fc("GNo", "材料编号"),        fc("GName", "名称"),         fc("GUnit", "单位"), fc("GSpec", "规格"),
                     fc("OldStock", "当前库存量"), fc("NewStock", "盘点数量"), fc("Remark", "备注")};
    return f;
}

DocumentKind goodsReceipt()
{
    DocumentKind k;
    k.code = Kind::InOrderC;
    // Refers into the posting table; stockPostingRule must yield a rule for this code, as the
    // result is dereferenced directly.
    const StockPostingRule& moves = *stockPostingRule(k.code);
    k.lineStore = tradeLines();
    k.formName = QStringLiteral("TfrmInOrderC");
    k.caption = QStringLiteral("进仓单管理");
    k.rightOpen = Right::GoodsReceipt;
    k.companyLabel = QStringLiteral("供应商：");
    k.paidLabel = QStringLiteral("实付金额：");
    k.companyEmpty = QStringLiteral("请输入供应商名称！");
    k.companyUnknown = QStringLiteral("请输入正确的供应商编号或名称！");
    k.cashPresetTable = QStringLiteral("InOrderC");
    // Stores every charge but shows only tax and the other charge, the two that PlusTaxAndOther
    // adds to the total.
    k.storedCharges = Charge::All;
    k.shownCharges = Charge::ShuiJin | Charge::QiTa;
    k.paid = PaidFormula::PlusTaxAndOther;
    k.showsMaker = true;
    k.focusNumberOnAdd = true;
    k.hidesCostWithoutRight = true;
    setLabels(k, QStringLiteral("帐"));
    k.lineColumns = columns(QStringLiteral("编号"), QStringLiteral("单价"), false);
    k.popupColumns = columns(QStringLiteral("编号"), QStringLiteral("进价"), true);
    k.recentCaption = QStringLiteral("货物最近进仓记录");
    k.recentTitles = recentTitles(QStringLiteral("进仓"), QStringLiteral("供应商名称"));
    k.popupPrice = GoodsPrice::Purchase;
    k.clearingColumns = {1, 2};
    // An index into lineColumns; in the 9-column grid, 7 is Remark.
    k.enterWrapColumn = 7;
    k.emptyNumber = QStringLiteral("编号不能为空！");
    k.emptyName = QStringLiteral("名称不能为空！");
    // Post uses the table's sign, while reverse and unpost use its negation, so undoing a post
    // moves the stock back by the same amount.
    k.post = postRule(moves.postSign, Right::GoodsReceiptPost, QStringLiteral("帐"));
    k.reverse = reverseRule(-moves.postSign, Right::GoodsReceiptReverse, QStringLiteral("帐"), QStringLiteral("确定要将冲销此单吗？"));
    k.unpost = unpostRule(-moves.postSign, Right::GoodsReceiptUnpost, QStringLiteral("反入帐"));
    k.setsPurchasePrice = true;
    // Slot 2 gets the goods-number wording, unlike slots 0 and 1.
    k.goodsMissing[0] = k.goodsMissing[1] = QStringLiteral("产品编号没找到！");
    k.goodsMissing[2] = QStringLiteral("货物编号没找到！");
    k.stockShort = receiptStockShort;
    k.finder = receiptFinder();
    return k;
}

DocumentKind salesOrder()
{
    DocumentKind k;
    k.code = Kind::OutOrder;
    const StockPostingRule& moves = *stockPostingRule(k.code);
    k.lineStore = tradeLines();
    k.formName = QStringLiteral("TfrmInOutOrder");
    k.caption = QStringLiteral("销售单");
    k.rightOpen = Right::SalesOrder;
    // Runs before the sales-specific fields, so none of those are overwritten by the shared
    // customer settings.
    customerSide(k);
    k.paidLabel = QStringLiteral("实收金额：");
    // Stores and shows every charge, yet MinusOther in PaidAmount subtracts only the other charge.
    k.storedCharges = k.shownCharges = Charge::All;
    k.hasOrderType = true;
    k.commandButton = QStringLiteral("单据抬头设置");
    k.recentCaption = QStringLiteral("货物最近销售记录");
    k.recentTitles = recentTitles(QStringLiteral("销售"), QStringLiteral("客户名称"));
    k.clearingColumns = {1, 2, 3};
    k.enterWrapColumn = 8;
    k.emptyNumber = QStringLiteral("货物编号不能为空！");
    k.emptyName = QStringLiteral("货物名称不能为空！");
    k.priceFloor = true;
    k.post = postRule(moves.postSign, Right::SalesOrderPost, QStringLiteral("账"));
    k.reverse = reverseRule(-moves.postSign, Right::SalesOrderReverse, QStringLiteral("账"), QStringLiteral("确定要冲销此单吗？"));
    k.unpost = unpostRule(-moves.postSign, Right::SalesOrderUnpost, QStringLiteral("反入账"));
    k.stockShort = salesStockShort;
    k.finder = salesFinder();
    return k;
}

DocumentKind customerReturn()
{
    DocumentKind k;
    k.code = Kind::BackOrder;
    const StockPostingRule& moves = *stockPostingRule(k.code);
    k.lineStore = tradeLines();
    k.formName = QStringLiteral("TfrmBackOrder");
    k.caption = QStringLiteral("客户退货单");
    k.rightOpen = Right::CustomerReturn;
    customerSide(k);
    k.paidLabel = QStringLiteral("实付金额：");
    k.storedCharges = k.shownCharges = Charge::QiTa;
    k.recentCaption = QStringLiteral("货物最近退货记录");
    k.recentTitles = recentTitles(QStringLiteral("退货"), QStringLiteral("客户名称"));
    k.clearingColumns = {1, 2};
    k.enterWrapColumn = 7;
    k.emptyNumber = QStringLiteral("货物编号不能为空！");
    k.emptyName = QStringLiteral("品名规格不能为空！");
    k.post = postRule(moves.postSign, Right::CustomerReturnPost, QStringLiteral("账"));
    k.reverse = reverseRule(-moves.postSign, Right::CustomerReturnReverse, QStringLiteral("账"), QStringLiteral("确定要冲销此单吗？"));
    k.unpost = unpostRule(-moves.postSign, Right::CustomerReturnUnpost, QStringLiteral("反入账"));
    k.stockShort = returnStockShort;
    k.finder = customerReturnFinder();
    return k;
}

DocumentKind supplierReturn()
{
    // Starts from a full copy of the customer return. It inherits the line store and columns,
    // clearing and wrap columns, empty-field texts, goods-missing texts, stock refusal, stored
    // charges and recent caption. The three rules are rebuilt so they take their sign from the
    // BackOrderC entry.
    DocumentKind k = customerReturn();
    k.code = Kind::BackOrderC;
    const StockPostingRule& moves = *stockPostingRule(k.code);
    k.formName = QStringLiteral("TfrmBackOrderC");
    k.caption = QStringLiteral("供应商退货单");
    k.rightOpen = Right::SupplierReturn;
    k.companyLabel = QStringLiteral("供应商：");
    k.paidLabel = QStringLiteral("实收金额：");
    k.companyEmpty = QStringLiteral("请输入供应商名称！");
    k.companyUnknown = QStringLiteral("请输入正确的供应商编号或名称！");
    k.cashPresetTable = QStringLiteral("InOrderC");
    // Total plus the other charge, the only charge this kind stores.
    k.paid = PaidFormula::PlusOther;
    k.popupColumns = columns(QStringLiteral("货物编号"), QStringLiteral("进价"), true);
    k.popupPrice = GoodsPrice::Purchase;
    k.hidesCostWithoutRight = true;
    k.recentTitles = recentTitles(QStringLiteral("退货"), QStringLiteral("供应商名称"));
    k.post = postRule(moves.postSign, Right::SupplierReturnPost, QStringLiteral("账"));
    k.reverse = reverseRule(-moves.postSign, Right::SupplierReturnReverse, QStringLiteral("账"), QStringLiteral("确定要冲销此单吗？"));
    k.unpost = unpostRule(-moves.postSign, Right::SupplierReturnUnpost, QStringLiteral("反入账"));
    k.finder = supplierReturnFinder();
    return k;
}

// Documents without a company or money: the requisition and the stocktakes.
void stockOnly(DocumentKind& k)
{
    // Resets trade-related fields, so callers run it first. The stocktakes then turn showsMaker
    // back off, and goodsStocktake sets totals to Counted afterwards.
    k.tradeHeader = false;
    k.totals = DocumentKind::Totals::None;
    k.storedCharges = k.shownCharges = 0;
    k.showsMaker = true;
    k.canDelete = true;
    k.needsPrice = false;
    k.emptyNumber = QStringLiteral("编号不能为空！");
    k.emptyName = QStringLiteral("名称不能为空！");
    setLabels(k, QStringLiteral("帐"));
    k.goodsMissing[0] = k.goodsMissing[1] = k.goodsMissing[2] = QStringLiteral("产品编号没找到！");
}

std::vector<LineColumn> materialColumns(std::initializer_list<LineColumn> middle)
{
    // Number, name, unit and spec, then the caller's middle columns, then the untitled GID last.
    // With one middle column GID is index 5; with three it is index 7.
    std::vector<LineColumn> c{lc("GNo", QStringLiteral("材料编号"), Editable), lc("GName", QStringLiteral("名称"), Editable),
                              lc("GUnit", QStringLiteral("单位")), lc("GSpec", QStringLiteral("规格"))};
    c.insert(c.end(), middle);
    c.push_back(lc("GID", QString()));
    return c;
}

DocumentKind materialRequisition()
{
    DocumentKind k;
    k.code = Kind::OutOrderC;
    const StockPostingRule& moves = *stockPostingRule(k.code);
    k.formName = QStringLiteral("TfrmOutOrderC");
    k.caption = QStringLiteral("材料领料单");
    k.rightOpen = Right::MaterialRequisition;
    stockOnly(k);
    k.canCancel = true;
    k.hasRequisitioner = true;
    k.lineStore = {QStringLiteral("GID"), QStringLiteral("GNo"), QStringLiteral("GName"), QStringLiteral("GUnit"),
                   QStringLiteral("GSpec"), QStringLiteral("GCount")};
    // The count at index 4 is grey through its Grey flag; the unit and spec at indexes 2 and 3 are
    // greyed by the loop below.
    k.lineColumns = materialColumns({lc("GCount", QStringLiteral("数量"), Editable | Grey)});
    // 单位, 规格 and 数量 are drawn in dark grey.
    for (int c : {2, 3})
        k.lineColumns[size_t(c)].grey = true;
    k.popupPrice = GoodsPrice::None;
    k.clearingColumns = {1, 2};
    k.enterWrapColumn = 5;
    k.validGoods = LineGoods::Materials;
    k.noValidGoods = QStringLiteral("请先在材料成品管理中设置产品！");
    k.exactLookup = LineGoods::Materials;
    k.picksMaterials = true;
    // Only post and reverse are set; the requisition has no unpost rule, and its reverse right
    // differs from its post right.
    k.post = postRule(moves.postSign, Right::MaterialPost, QStringLiteral("帐"));
    k.reverse = reverseRule(-moves.postSign, Right::RequisitionReverse, QStringLiteral("帐"), QStringLiteral("确定要将冲销此单吗？"));
    k.stockMessageNamesNumber = true;
    k.stockShort = requisitionStockShort;
    k.finder = requisitionFinder();
    return k;
}

ActionRule stocktakePost(int right)
{
    // Neither stocktake sets a reverse or unpost rule, which the warning in the question reflects.
    ActionRule r = postRule(0, right, QStringLiteral("帐"));  // a count replaces the stock
    r.question = QStringLiteral("警告：盘点单入帐后不能冲销！\n\n确定要将此单入帐吗？");
    return r;
}

DocumentKind goodsStocktake()
{
    DocumentKind k;
    k.code = Kind::InvOrder;
    k.formName = QStringLiteral("TfrmInvoice");
    k.caption = QStringLiteral("盘点单管理");
    k.rightOpen = Right::Stocktake;
    stockOnly(k);
    k.showsMaker = false;
    k.hidesCostWithoutRight = true;
    k.lineStore = {QStringLiteral("GID"),      QStringLiteral("GNo"),      QStringLiteral("GName"),
                   QStringLiteral("GColor"),   QStringLiteral("GUnit"),    QStringLiteral("TypeName"),
                   QStringLiteral("GPrice"),   QStringLiteral("OldStock"), QStringLiteral("NewStock"),
                   QStringLiteral("Remark")};
    k.lineColumns = {lc("GNo", QStringLiteral("货物编号"), Editable),    lc("GName", QStringLiteral("品名规格"), Editable),
                     lc("GColor", QStringLiteral("颜色")),                 lc("GUnit", QStringLiteral("单位")),
                     lc("GPrice", QStringLiteral("单价"), CostColumn),     lc("OldStock", QStringLiteral("库存量")),
                     lc("NewStock", QStringLiteral("盘点数量"), Editable), lc("InvCount", QStringLiteral("盘盈/盘亏")),
                     lc("InvMoney", QStringLiteral("盘点金额"), CostColumn), lc("Remark", QStringLiteral("备注"), Editable),
                     lc("GID", QString())};
    // The pop-up reuses the trade pop-up layout: goods number, name, color, unit, price, stock,
    // remark and GID.
    k.popupColumns = columns(QStringLiteral("编号"), QStringLiteral("单价"), true);
    k.popupPrice = GoodsPrice::Purchase;
    k.clearingColumns = {1, 2};
    k.enterWrapColumn = 10;
    k.upRemovesEmptyRows = true;
    k.emptyNumber = QStringLiteral("编号不能为空！");
    k.emptyCount = QStringLiteral("盘点数量不能为空！");
    k.zeroCountAllowed = true;  // a counted 0 is a count
    k.zerosWhenPicked = true;
    // Must come after stockOnly, which set totals to None.
    k.totals = DocumentKind::Totals::Counted;
    k.post = stocktakePost(Right::Stocktake);
    k.finder = stocktakeFinder();
    return k;
}

DocumentKind materialStocktake()
{
    DocumentKind k;
    k.code = Kind::InvOrderC;
    k.formName = QStringLiteral("TfrmInvoiceC");
    k.caption = QStringLiteral("材料仓盘点单");
    k.rightOpen = Right::MaterialStocktake;
    stockOnly(k);
    k.showsMaker = false;
    k.canCancel = true;
    k.lineStore = {QStringLiteral("GID"),      QStringLiteral("GNo"),      QStringLiteral("GName"),
                   QStringLiteral("GUnit"),    QStringLiteral("GSpec"),    QStringLiteral("TypeName"),
                   QStringLiteral("OldStock"), QStringLiteral("NewStock"), QStringLiteral("Remark")};
    k.lineColumns = materialColumns({lc("OldStock", QStringLiteral("库存量")), lc("NewStock", QStringLiteral("盘点数量"), Editable),
                                     lc("Remark", QStringLiteral("备注"), Editable)});
    k.popupPrice = GoodsPrice::None;
    k.clearingColumns = {1, 2, 3};
    k.enterWrapColumn = 7;
    k.emptyCount = QStringLiteral("盘点数量不能为空！");
    k.validGoods = LineGoods::Stocked;
    k.zeroCountAllowed = true;  // a counted 0 is a count
    k.noValidGoods = QStringLiteral("仓库中还没有产品！");
    k.exactLookup = LineGoods::StockedMaterials;
    k.picksMaterials = true;
    // Posts under the same material right the requisition posts with.
    k.post = stocktakePost(Right::MaterialPost);
    k.finder = materialStocktakeFinder();
    return k;
}

const std::vector<DocumentKind>& allKinds()
{
    // Built once on the first call; a function-local static is initialised thread-safely in C++11
    // and later, and the vector is never changed afterwards.
    static const std::vector<DocumentKind> kinds = [] {
        std::vector<DocumentKind> v{goodsReceipt(),        salesOrder(),       customerReturn(), supplierReturn(),
                                    materialRequisition(), goodsStocktake(), materialStocktake()};
        for (DocumentKind& k : v) {
            // How the database moves the stock (app/dbposting.h).
            const StockPostingRule& moves = *stockPostingRule(k.code);
            // Filled here from the posting table for every kind, so the builders need not repeat
            // these facts; findCaption is the caption with the query suffix appended.
            k.postsByStoredId = moves.goodsById;
            k.stockRule = moves.setsCounted ? StockRule::SetCounted : StockRule::Move;
            k.tables = documentTablesOf(k.code);
            k.findCaption = k.caption + QStringLiteral("查询");
        }
        return v;
    }();
    return kinds;
}

}  // namespace

const std::vector<const DocumentKind*>& documentKinds()
{
    // Points into allKinds' static vector, which is never resized, so each pointer stays valid for
    // the program's lifetime; the order matches allKinds.
    static const std::vector<const DocumentKind*> v = [] {
        std::vector<const DocumentKind*> p;
        for (const DocumentKind& k : allKinds())
            p.push_back(&k);
        return p;
    }();
    return v;
}

const DocumentKind* documentKind(int code)
{
    // A linear scan over the seven kinds; returns the first match, or nullptr for a code that has
    // no kind.
    for (const DocumentKind* k : documentKinds())
        if (k->code == code)
            return k;
    return nullptr;
}

double PaidAmount(const DocumentKind& k, double allMoney, double shuiJin, double qiTa)
{
    // With total 100, tax 5 and other 3: PlusTaxAndOther gives 108 (goods receipt), PlusOther
    // gives 103 (supplier return), and any other formula, such as MinusOther for the customer
    // kinds, falls through to 97. Each result goes through roundMoney.
    if (k.paid == PaidFormula::PlusTaxAndOther)
        return roundMoney(allMoney + shuiJin + qiTa);
    if (k.paid == PaidFormula::PlusOther)
        return roundMoney(allMoney + qiTa);
    return roundMoney(allMoney - qiTa);
}

}  // namespace qf
