#pragma once
// Document numbers and the average cost price of goods.
//
// Numbers are plain running numbers per table: eight digits with leading
// zeros for stock documents, expense vouchers and production notices, six
// for receipts.  The next number is one above the largest number stored;
// only all-digit numbers of full length take part, so a number typed by hand
// ("12", "A-0001") never disturbs the sequence.
//
// Saving a new document goes through InsertWithOrderNo(): the number is
// taken and written inside the save transaction and, when another
// workstation stored the same number first, the next free one is taken
// silently.  The unique key on the number column is what makes this safe.

#include "app/db.h"
#include "common/documenttables.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qf {


// One numbered column.
struct NumberSeries {
    QString table;
    QString column;
    int width;      // digits of a number, padded with leading "0"
    int minLength;  // shorter numbers stay outside the sequence
};

// The series of a document kind; nullptr for an unknown code.
const NumberSeries* OrderSeries(int kind);
// Receipt.ThOrderNo.
const NumberSeries& ReceiptSeries();

// One above the largest number of the series ("00000001" when there is
// none).  Throws SqlError.
QString NextNumber(const Db& db, const NumberSeries& series);
// The next document number of a kind; no value when the kind is unknown.
// Throws SqlError when its table cannot be read.
std::optional<QString> GetOrderNo(const Db& db, int kind);
// The next receipt number ("000001" when there is none).  Throws SqlError.
QString GetReceiptNo(const Db& db);
// Replaces `orderNo` by the next free number when a document of the kind
// already holds it.  Always true.  Throws SqlError.
bool CheckOrderNo(const Db& db, int kind, QString& orderNo);
// True when a row of the series holds the number.
bool NumberTaken(const Db& db, const NumberSeries& series, const QString& no);

// Writes a new document under a number no other document holds.  `insert`
// writes the header and the lines with the number it is given; it runs in a
// savepoint of the caller's transaction (or of one of its own).  When the
// number clashes on the unique key, the savepoint is rolled back and the next
// free number is tried.  `wanted` is the number shown on the screen; empty
// takes the next one.  Returns the number stored.  Throws SqlError.
using NumberedInsert = std::function<void(const QString& no)>;
QString InsertWithNumber(const Db& db, const NumberSeries& series, const QString& wanted,
                         const NumberedInsert& insert);
QString InsertWithOrderNo(const Db& db, int kind, const QString& wanted, const NumberedInsert& insert);
QString InsertWithReceiptNo(const Db& db, const QString& wanted, const NumberedInsert& insert);

// The day window of the average cost price (SysSet.AvePriceDays).
int AvePriceDays(const Db& db);
// Recomputes Goods.AvePrice of one goods from its posted purchase receipts:
// the quantity-weighted price of the receipt lines with a positive price
// dated no more than `days` days before the latest purchase (purchases from
// suppliers whose name holds "退货" do not count as the latest purchase).
// Without a purchase, or with a quantity sum of zero, the price stays as it
// is.  The price is rounded to 4 decimals; one that is not above 0 is not
// stored.  Returns the price stored, if any.  Throws SqlError.
std::optional<double> CalcAvePrice(const Db& db, int days, const QString& gno);
// CalcAvePrice for each goods number (the few goods of one document).
void CalcAvePrices(const Db& db, int days, const QStringList& gnos);
// The same rule for every goods at once, in one set-based statement (the
// settings screen runs it when the day window changes, while every
// workstation waits for the write lock).  Throws SqlError.
void CalcAllAvePrices(const Db& db, int days);

}  // namespace qf
