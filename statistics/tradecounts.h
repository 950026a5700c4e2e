#pragma once
// The statistics of the trade documents: posted sales (OutOrder), customer
// returns (BackOrder) and goods receipts (InOrderC) of a period, each read in
// one read-only transaction, amounts in whole cents.
//
//   CompanyCount   the amount per company (the summary windows);
//   GoodsCount     the quantity and amount per goods item (goods mode);
//   DocumentCount  one row per document with its lines, and for sales and
//                  returns the product cost and profit of each document
//                  (document mode).
//
// Only documents with Tag=1 count.  The company of a summary or detail run
// is a part of the name taken literally ('%' and '_' are no wildcards); a
// run opened from a summary row names that company exactly, so its total is
// the row's.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

class Feedback;

// A charge column of a document header: "YunFei" "运费" ...
struct ChargeColumn {
    QString column;
    QString title;
};

// The charges of the kind's headers, in the order of the document columns:
// sales 运费 税金 回扣 其它, returns 其它, goods receipts 税金 其它.
const std::vector<ChargeColumn>& ChargesOf(int kind);
// Sales and returns carry cost and profit (from Goods.AvePrice).
bool HasProfit(int kind);

struct CompanyCountCriteria {
    int kind = 0;  // Kind::OutOrder, Kind::BackOrder or Kind::InOrderC
    DateRange period;
    QString company;  // part of the name; empty: every company
};

struct CompanyCountRow {
    QString company;
    qint64 amount = 0;  // cents
};

// Ordered by company.  Throws SqlError, or Canceled.
std::vector<CompanyCountRow> CompanyCount(const Db& db, const CompanyCountCriteria& c, Feedback* feedback = nullptr);

struct DetailCountCriteria {
    int kind = 0;
    DateRange period;
    QString company;            // part of the name; empty: every company
    bool exactCompany = false;  // the whole name (a run opened from a summary row)
    std::optional<int> cash;    // XJTag 0 or 1; none: both
    // Goods mode only (document mode ignores them): parts of the number and
    // name, and a category by number or name.
    QString goodsNo;
    QString goodsName;
    QString category;
};

struct GoodsCountRow {
    QString gno;
    QString gname;
    QString gcolor;
    QString gunit;
    double quantity = 0;  // four decimals
    qint64 amount = 0;    // cents: the sum of the lines' amounts
};

// One row per goods number, ordered by it, named as the goods are now (as
// the lines were for goods deleted since).  Lines whose goods no longer
// exist count too.  Throws SqlError, or Canceled.
std::vector<GoodsCountRow> GoodsCount(const Db& db, const DetailCountCriteria& c, Feedback* feedback = nullptr);

struct DocumentCountLine {
    QString gno;
    QString gname;
    QString gcolor;
    QString gunit;
    double count = 0;
    double price = 0;
    qint64 amount = 0;      // cents: count x price
    double avePrice = 0;    // the goods' average purchase price (sales and returns)
    qint64 cost = 0;        // cents: count x average price
    qint64 profit = 0;      // cents: amount - cost
};

struct DocumentCountRow {
    QString orderNo;
    QDate date;
    QString company;
    qint64 allMoney = 0;
    std::vector<qint64> charges;  // ChargesOf(kind), in cents
    // Sales and returns: profit = the lines' profits - the charges;
    // productCost = allMoney - profit - the charges.
    qint64 productCost = 0;
    qint64 profit = 0;
    std::vector<DocumentCountLine> lines;
};

// One row per document, ordered by number, its lines in their order on the
// document.  Sales and returns leave out lines whose goods no longer exist
// (a document with no line left is left out).  The goods criteria are
// ignored.  Throws SqlError, or Canceled.
std::vector<DocumentCountRow> DocumentCount(const Db& db, const DetailCountCriteria& c,
                                            Feedback* feedback = nullptr);

struct DocumentTotals {
    qint64 allMoney = 0;
    std::vector<qint64> charges;
    qint64 productCost = 0;
    qint64 profit = 0;
};
DocumentTotals TotalsOf(int kind, const std::vector<DocumentCountRow>& rows);

// The sales of the criteria in document mode together with the customer
// returns of the same period, company and cash flag, read at one moment:
// the period's profit is the sales' profit less the returns'.
struct SalesProfitCount {
    std::vector<DocumentCountRow> sales;
    std::vector<DocumentCountRow> returns;
    DocumentTotals salesTotals;
    DocumentTotals returnTotals;
    qint64 totalProfit = 0;  // salesTotals.profit - returnTotals.profit
};
SalesProfitCount SalesWithReturns(const Db& db, const DetailCountCriteria& sales, Feedback* feedback = nullptr);

}  // namespace qf
