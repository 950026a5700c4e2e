#pragma once
// The ledger engine: what each customer owes and what is owed to each
// supplier, computed from the documents whenever asked (nothing stores a
// balance).
//
// A company's balance = its opening (Company.QiChuS) + increases − decreases
// − payments, from the documents of its side that count:
//   customers: sales (+), customer returns (−), audited receipts (paid);
//   suppliers: goods receipts with tax and other charges (+), supplier
//              returns (−), posted expense vouchers (paid).
// Only posted (audited) documents count, and never a cash-settled one.
// Documents name their company by name; a name is matched to the company of
// the side's kind (CTag), so a customer and a supplier of one name stay apart.
//
// Every run reads in one read-only transaction, answers by query (no work
// table is shared with other workstations) and sums money in whole cents.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

class Feedback;

// The side of a ledger; the value is the companies' CTag.
enum class LedgerSide : int { Customer = 0, Supplier = 1 };

// What a document does to its company's balance.
enum class LedgerRole { Increase, Decrease, Paid };

// One kind of document the ledgers read.
struct LedgerSource {
    QString table;
    QString numberColumn;   // the document's number
    QString companyColumn;  // the company's name
    QString statusColumn;   // posted / audited when equal to `status`
    int status = 1;
    bool onAccountOnly = true;  // XJTag=0: cash-settled documents never count
    QStringList plus;           // amount = the sum of these columns
    QStringList minus;          //          minus these
    LedgerRole role = LedgerRole::Increase;

    // The amount of one document in whole cents, as SQL.
    QString centsExpression(const Dialect& d) const;
};

// The sources of a side, in the order increase, decrease, paid.
const std::vector<LedgerSource>& LedgerSources(LedgerSide side);

// Money in cents and back.
qint64 ToCents(double money);
double FromCents(qint64 cents);

// One company's line of the receivables or payables list; amounts in cents.
struct CompanyBalance {
    QString number;    // CNo; empty when no company of the side has that name
    QString name;      // CName, or the name the documents give
    qint64 opening = 0;   // balance at the start of the period
    qint64 increase = 0;  // movements within the period
    qint64 decrease = 0;
    qint64 paid = 0;
    qint64 closing() const { return opening + increase - decrease - paid; }
};

struct BalanceCriteria {
    LedgerSide side = LedgerSide::Customer;
    // The movements listed; everything before `period.from` is part of the
    // opening, so the closing column is the balance at the end of the period.
    DateRange period;
    // Only companies whose closing balance is not zero (exact cents).
    bool outstandingOnly = false;
};

// Every company of the side, and every name documents give that is no such
// company, ordered by name, then number.  Throws SqlError, or Canceled when
// `feedback` is canceled.
std::vector<CompanyBalance> CompanyBalances(const Db& db, const BalanceCriteria& c, Feedback* feedback = nullptr);

// One line of a company's detail ledger: the documents of one day and number.
struct LedgerLine {
    QDate date;
    QString orderNo;
    qint64 increase = 0;
    qint64 decrease = 0;
    qint64 paid = 0;
    qint64 balance = 0;  // running balance after this line
};

struct CompanyLedger {
    bool companyFound = false;  // a company of the side has the name
    QString number;
    qint64 opening = 0;         // balance at the start of the period
    std::vector<LedgerLine> lines;  // by date, then number
    qint64 increase = 0;        // totals of the lines
    qint64 decrease = 0;
    qint64 paid = 0;
    qint64 closing() const { return opening + increase - decrease - paid; }
};

// The movements of one company (by name) within the period, with the
// running balance from the opening at its start.  Throws SqlError or Canceled.
CompanyLedger CompanyDetail(const Db& db, LedgerSide side, const QString& companyName, const DateRange& period,
                            Feedback* feedback = nullptr);

}  // namespace qf
