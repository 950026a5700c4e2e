#pragma once
// A document kind, described once: what its form shows, how posting moves
// stock, which rights guard it and what it says.  The document store, the
// posting service and the one document form read this description; a new
// kind is a new description, not a new form.

#include "common/documenttables.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qf {

enum class PostAction { Post, Reverse, Unpost };

// Document status, the header column Tag.
namespace DocStatus {
enum : int { None = -1, Saved = 0, Posted = 1, Reversed = 2 };
}

// Which unit price a goods brings into a line.
enum class GoodsPrice { Purchase, Sale, None };

// The charges a header stores, as bits.
namespace Charge {
enum : unsigned { YunFei = 1, ShuiJin = 2, HuiKou = 4, QiTa = 8, All = 15 };
}

// How the amount paid or received follows from the lines and charges.
enum class PaidFormula {
    PlusTaxAndOther,  // 金额合计 + 税金 + 其它 (goods receipt)
    MinusOther,       // 金额合计 − 其它 (sales, customer returns)
    PlusOther,        // 金额合计 + 其它 (supplier returns)
};

// Which goods a line may name, or which the exact look-up finds.
enum class LineGoods {
    Any,
    Materials,         // goods of a category whose number begins with "A"
    Stocked,           // goods with a stock row in the warehouse
    StockedMaterials,  // materials with a stock row in the warehouse
};

// What posting does to the stock of a line's goods.
enum class StockRule {
    Move,        // adds or takes the line's quantity (the action's sign)
    SetCounted,  // replaces the stock by the counted quantity (stocktakes)
};

// One line column of the form (or of its goods pop-up).  Fields: GNo,
// GName, GColor, GUnit, GSpec, GCount (quantity), NewStock (the counted
// quantity, the line's count), GPrice, GMoney (quantity × price), OldStock
// (book stock), InvCount (counted − book), InvMoney (InvCount × price),
// Remark, GID; the pop-up also Price (the kind's price) and Stock.
struct LineColumn {
    QString field;
    QString title;
    bool editable = false;  // while adding or editing
    bool cost = false;      // hidden without right 108 in kinds that hide costs
    bool grey = false;      // drawn in dark grey
};

// What a posting action does and says.
struct ActionRule {
    int sign = 0;           // +1 into stock, -1 out of stock, 0 no stock change
    int right = 0;          // 0: the kind has no such action
    int fromStatus = DocStatus::Posted;
    int toStatus = DocStatus::Posted;
    QString word;           // "入帐", "冲销", "反入账" ...
    QString question;       // asked before it runs
    // Refused in this state, by status: text for status 0, 1, 2.
    QString notSavedYet;    // edit state 1/2: "请先保存此单，再入帐！"
    QString wrongStatus[3];
    QString doneLabel;      // status label afterwards
};

// A column of the finder's lists.  Header fields: OrderNo, OrderDate,
// Company, LingLiao, Operator, AllMoney, ShiShou (paid or received), OrderType,
// Tag, XJTag, YunFei, ShuiJin, HuiKou, QiTa, Remark.  Line fields: TypeName,
// GNo, GName, GSpec, GColor, GUnit, GCount, GPrice, GMoney, OldStock,
// NewStock, InvCount (counted − book), InvMoney, Remark.
struct FinderColumn {
    QString field;
    QString title;
    bool hidden = false;
    bool cost = false;  // hidden without right 108 (purchase prices and costs)
};

// The kind's document finder (opened by the form's 查询).
struct FinderLayout {
    QString name;                        // "TfrmInOrderCFind"
    std::vector<FinderColumn> headerColumns;
    std::vector<FinderColumn> lineColumns;
    // Number, maker and remark match whole texts, no goods-name criterion,
    // and a document is found without lines (the material forms).
    bool exactTexts = false;
    // Hidden between uses, criteria and results kept; otherwise freed on close.
    bool kept = true;
    bool picksCompany = false;           // "..." opens the company picker
    bool areaFilter = false;             // cboArea narrows the company list
    bool printsStatement = false;        // "打印客户对账单&P"
    bool operatorsWithoutAdmin = false;  // the operator lists leave out the initial operator
};

struct DocumentKind {
    const DocumentTables* tables = nullptr;
    int code = 0;
    QString formName;      // "TfrmInOrderC"
    QString caption;       // "进仓单管理"
    QString findCaption;   // caption of its finder
    int rightOpen = 0;
    bool levelTwoCannotPost = false;
    QString levelTwoRefusal;      // what an operator of level 2 is told at 入账

    // Storage: the header has Company, AllMoney, XJTag and the charges;
    // the requisition names its requisitioner (LingLiao) instead.
    bool tradeHeader = true;
    bool hasRequisitioner = false;
    // Line table columns the store reads and writes, of GID, GNo, GName,
    // GColor, GUnit, GSpec, TypeName, GCount, GPrice, OldStock, NewStock,
    // Remark.  NewStock (the counted quantity) is the line's count.
    QStringList lineStore;

    // Header
    QString companyLabel;         // "供应商："
    QString paidLabel;            // "实付金额："
    QString companyEmpty;         // "请输入供应商名称！"
    QString companyUnknown;       // "请输入正确的供应商编号或名称！"
    QString cashPresetTable;      // the company's latest document of this table presets XJTag
    unsigned storedCharges = 0;   // columns the header has
    unsigned shownCharges = 0;    // edits the form shows
    PaidFormula paid = PaidFormula::MinusOther;
    bool hasOrderType = false;    // OutOrder.OrderType
    bool showsMaker = false;      // labZhiBiao
    bool canDelete = false;       // btnDel shown
    bool canCancel = false;       // btnCancel shown
    bool focusNumberOnAdd = false;
    bool hidesCostWithoutRight = false;  // purchase prices hidden without right 108
    QString unpostButton = QStringLiteral("SpeedButton1");  // objectName of 反入账
    QString commandButton;        // caption of a button running the main-menu command of that caption

    // Status labels for 0, 1, 2.
    QString statusLabel[3];
    QString savedLabel;      // after a save
    QString savedNew;        // message after saving a new document
    QString savedEdit;       // after saving an edited one
    QString notEditable;     // 修改 of a posted document
    QString notDeletable;

    // Lines
    std::vector<LineColumn> lineColumns;     // grid columns 1..9
    std::vector<LineColumn> popupColumns;    // pop-up list columns
    QString recentCaption;                   // "货物最近进仓记录"
    QStringList recentTitles;                // OrderNo, Company, OrderDate, GNo, GName, GColor, GUnit, GSpec, GCount, GPrice
    GoodsPrice popupPrice = GoodsPrice::Sale;
    QList<int> clearingColumns;              // typing here empties the rest of the row
    int enterWrapColumn = 7;                 // Enter from this column on goes to the next row
    bool upRemovesEmptyRows = false;         // Up arrow drops the empty rows first
    // CheckLines: messages for empty number, empty name.
    QString emptyNumber;
    QString emptyName;
    bool priceFloor = false;                 // price below InPrice refused without right 110
    QString emptyCount = QStringLiteral("数量不能为空！");
    bool zeroCountAllowed = false;           // stocktakes: a counted 0
    bool needsPrice = true;                  // 单价不能为空
    LineGoods validGoods = LineGoods::Any;
    QString noValidGoods;                    // none of the allowed goods exists at all
    // How a line gets its goods: Any, the goods pop-up while a number or name
    // is typed; otherwise Enter in 编号 or 品名规格 looks the typed text up
    // exactly among these goods, with no pop-up (the material forms).
    LineGoods exactLookup = LineGoods::Any;
    // The goods picker lists only materials.
    bool picksMaterials = false;
    // A goods taken by a double click in the pop-up or from the picker
    // writes 0 into an empty price or book stock (stocktakes).
    bool zerosWhenPicked = false;
    // Totals under the lines: 金额合计 and the amount paid (trade documents),
    // or 盘盈/盘亏 and 盘点金额 (the goods stocktake), or none.
    enum class Totals { Money, Counted, None } totals = Totals::Money;

    // Posting
    ActionRule post;
    ActionRule reverse;
    ActionRule unpost;
    bool setsPurchasePrice = false;          // posting writes InPrice and recomputes AvePrice
    StockRule stockRule = StockRule::Move;
    // Posting finds the goods by the id stored in the line instead of by its
    // number (the material forms).
    bool postsByStoredId = false;
    // The stock refusal names the goods by number instead of by name.
    bool stockMessageNamesNumber = false;
    // Refusals inside a posting.
    QString goodsMissing[3];                 // by action: post, reverse, unpost
    // Message for a line whose stock would go below zero; `stock` is empty
    // when the warehouse has no row for the goods.
    QString (*stockShort)(const QString& name, const QString& word, std::optional<double> stock) = nullptr;

    FinderLayout finder;

    const ActionRule& rule(PostAction a) const
    {
        return a == PostAction::Post ? post : a == PostAction::Reverse ? reverse : unpost;
    }
    bool stores(unsigned charge) const { return (storedCharges & charge) != 0; }
    bool shows(unsigned charge) const { return (shownCharges & charge) != 0; }
};

// The kinds built so far, and one by code (nullptr when not described).
const std::vector<const DocumentKind*>& documentKinds();
const DocumentKind* documentKind(int code);

// The amount paid or received shown beside the total.
double PaidAmount(const DocumentKind& k, double allMoney, double shuiJin, double qiTa);

}  // namespace qf
