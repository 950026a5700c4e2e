#pragma once
// The financial summary (财务总表): for one month, day by day, what was
// delivered to customers, returned by them and received from them, what came
// in from suppliers, went back to them and was paid, with the cash on hand
// after each day.
//
// Daily amounts come from the posted (audited) documents, cash-settled ones
// included: sales, customer returns, receipts, goods receipts, supplier
// returns and expense vouchers, each its AllMoney.
//
// Cash: the initial cash (table CSJieCun) plus every audited receipt minus
// every posted expense voucher dated before the month gives the month's
// opening; each day then adds its receipts and takes off its vouchers.
// Only receipts and vouchers move the cash, each with its sign: a negative
// receipt (a refund) takes cash out, a negative voucher brings it back.  So
// on every row the cash is the row before plus 已收款 minus 已付款, and the
// cash after the last day of a month is the next month's opening.
//
// A run reads in one read-only transaction, answers by query (no work table
// is shared with other workstations) and sums money in whole cents.

#include "app/db.h"

#include <QDate>
#include <array>
#include <vector>

namespace qf {

class Feedback;

// The six amount columns, in the order of the grid.
namespace CashColumn {
enum : int {
    Delivered = 0,  // 送货金额: sales
    Returned,       // 退货金额: customer returns
    Received,       // 已收款:   receipts
    GoodsIn,        // 进料金额: goods receipts
    GoodsBack,      // 退料金额: supplier returns
    Paid,           // 已付款:   expense vouchers
    Count
};
}

using CashAmounts = std::array<qint64, CashColumn::Count>;  // cents

struct CashDay {
    QDate date;
    CashAmounts amounts{};
    qint64 cash = 0;  // cash on hand after the day
};

struct CashMonth {
    QDate first;            // the month's first day
    qint64 initial = 0;     // CSJieCun
    qint64 opening = 0;     // cash at the start of the month (上月现金结存)
    std::vector<CashDay> days;  // days with documents, in date order
    CashAmounts totals{};
    qint64 closing = 0;     // cash after the month's last day
};

// Throws SqlError, Canceled, or Refusal "请输入正确的年月！" when the year
// and month make no date.
CashMonth MonthCashSummary(const Db& db, int year, int month, Feedback* feedback = nullptr);

// The initial cash (初始现金结存) in cents; 0 when it was never set.
qint64 InitialCash(const Db& db);
// Stores the initial cash in the single CSJieCun row, adding the row when
// there is none.  True when the row holds the value afterwards.  Throws
// SqlError, or Refusal "请输入大于0的数!" for a negative amount.
bool SetInitialCash(const Db& db, qint64 cents);

}  // namespace qf
