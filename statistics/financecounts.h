#pragma once
// The receipt and expense statistics: the audited receipts (Receipt.Flag=1)
// and the lines of the posted expense vouchers (ZCOrder.Tag=1) of a period,
// one row each, read in one read-only transaction.  Amounts in whole cents.
//
// A company given must match the whole name (blanks around it do not
// count); an empty text removes the condition.  The area of the screens only narrows their company lists and
// is never a condition here.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

class Feedback;

struct ReceiptCountCriteria {
    DateRange period;
    QString customer;  // whole name; empty: every customer
};

struct ReceiptCountRow {
    QString customer;
    QString orderNo;    // ThOrderNo
    QDate date;
    QString handleMan;
    QString summary;    // Summary1 and Summary2 joined without a separator
    qint64 amount = 0;  // cents
};

// Ordered by customer, then number.  Throws SqlError, or Canceled.
std::vector<ReceiptCountRow> ReceiptCount(const Db& db, const ReceiptCountCriteria& c, Feedback* feedback = nullptr);

struct ExpenseCountCriteria {
    DateRange period;
    QString payee;            // whole name; empty: every payee
    QString subject;          // expense subject (KeMu); empty: every subject
    std::optional<int> cash;  // XJTag 0 or 1; none: both
};

struct ExpenseCountRow {
    QString payee;
    QString orderNo;
    QDate date;
    QString subject;
    QString summary;
    qint64 amount = 0;  // cents
};

// One row per voucher line, ordered by payee, then number, then the line's
// order on the voucher.  Throws SqlError, or Canceled.
std::vector<ExpenseCountRow> ExpenseCount(const Db& db, const ExpenseCountCriteria& c, Feedback* feedback = nullptr);

// The exact sum of the rows' amounts, in cents.
qint64 TotalOf(const std::vector<ReceiptCountRow>& rows);
qint64 TotalOf(const std::vector<ExpenseCountRow>& rows);

}  // namespace qf
