#pragma once
// The goods in/out statistics of one month, per goods item: the opening
// stock (上月结存), the quantities received (入库数量: goods receipts and
// customer returns) and issued (出库数量: sales and supplier returns), the
// stocktake differences (盘盈盘亏数) and the closing stock (本月结存).
// Only posted documents (Tag=1) dated in the month count; material
// requisitions and material stocktakes do not.
//
// Opening: the monthly snapshot of the month before (MonthRep.LMStock, the
// stock written under the first day of that month when the program first
// starts in the month after it).
//
// Closing: for the current month (and later ones) the present stock.  For an
// earlier month the movement journal (StockMove) gives it: the sum of every
// stock change made before the first day of the month after.  The journal is
// written in the transaction of each change, so its running sum is the stock
// on hand at any moment and it has no gaps.  Nothing ever writes
// MonthRep.TMStock, and the snapshot of the month itself (the next month's
// opening) is taken only when the program first starts after the month ends
// — later than the month's end when a workstation keeps running across it,
// never in a month nobody starts the program.  Only for a month that ended
// before the journal began (a database from before it) is that snapshot the
// closing stock.
//
// Every goods item has a closing figure, so without `onlyMoving` every item
// is listed (items created after the snapshot included).
//
// One row per goods number, whatever names the document lines copied; the
// name, colour and unit are those of the goods (of the snapshot or the lines
// when the goods have been deleted).  Everything is read in one read-only
// transaction with one query; no shared work table.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qf {

class Feedback;

struct InOutCriteria {
    int year = 0;
    int month = 0;
    QString goodsNo;     // a text the goods number contains; empty: every number
    QString goodsName;   // a text the name contains; empty: every name
    QString category;    // category number or name (GType); empty: every category
    bool onlyMoving = true;  // only items with any column other than zero
    QDate today;         // decides the current month; invalid: the system date
};

struct InOutRow {
    QString gno;
    QString gname;
    QString gcolor;
    QString gunit;
    double opening = 0;   // LMStock
    double in = 0;        // InStock
    double out = 0;       // OutStock
    double counted = 0;   // InvCount (counted − book)
    double closing = 0;   // TMStock
};

// Ordered by goods number.  A year and month that are no month are refused
// ("输入的年月不正确！").  Throws Refusal, SqlError, or Canceled.
std::vector<InOutRow> InOutCount(const Db& db, const InOutCriteria& c, Feedback* feedback = nullptr);

// "月份：2026 年 5 月"
QString InOutPeriodText(int year, int month);

}  // namespace qf
