#pragma once
// The searches of the receipt and expense-voucher finders: the rows matching
// the operator's criteria, ordered by number, values typed.  Texts typed into
// a criterion match as parts (case-insensitive, '%' and '_' taken
// literally); numbers, operators and handlers match whole.

#include "app/db.h"
#include "finance/expensevoucher.h"
#include "finance/receipt.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct ReceiptCriteria {
    QString operatorName;     // exact
    QString handleMan;        // exact
    QString number;           // exact
    QString customer;         // part
    QString summary1;         // part
    QString summary2;         // part
    std::optional<int> flag;  // 0, 1 or 2
    QDate from;
    QDate to;
    bool range = true;        // "至" ticked; otherwise the single day `from`
};

struct VoucherCriteria {
    QString orderNo;            // exact
    QString company;            // part
    QString operatorName;       // exact
    QString remark;             // part
    std::optional<int> cash;    // 0 or 1
    std::optional<int> status;  // 0, 1 or 2
    QDate from;
    QDate to;
    bool range = true;
};

// Throw SqlError.
std::vector<Receipt> FindReceipts(const Db& db, const ReceiptCriteria& c);
// Headers only (no lines).
std::vector<ExpenseVoucher> FindVouchers(const Db& db, const VoucherCriteria& c);

}  // namespace qf
