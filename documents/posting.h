#pragma once
// Posting (入帐), reversal (冲销) and un-posting (反入帐) of a stock
// document, each one transaction:
//  * the document's status is read under a lock first, so two
//    workstations never both post, reverse or un-post one document;
//  * the lines are read from the database inside the transaction, and
//    their goods held in the order of their ids before any stock moves, so
//    two postings of the same goods never wait for each other;
//  * a line whose goods are gone, or that would take the stock below zero,
//    is refused with the line's own message;
//  * then the status changes, and the database itself writes the movement
//    journal (StockMove) and moves the stock (app/dbposting.h): no
//    workstation writes either;
//  * goods receipts set the purchase price and recompute average costs.
// A refusal on any line leaves everything as it was.

#include "app/db.h"
#include "app/dbposting.h"
#include "documents/documentkind.h"

#include <QString>

namespace qf {

struct CurrentOperator;

// The warehouse every stock movement uses.
inline constexpr const char* kMainWarehouse = kBookingStock;

struct PostOutcome {
    int status = 0;       // the document's status afterwards
    QString message;      // " 此单入帐成功！     "
    QString label;        // status label afterwards ("已入帐")
};

// Throws Refusal (a line's refusal names "sGrid" and the cell) or SqlError.
PostOutcome PostDocument(const Db& db, const DocumentKind& kind, const QString& orderNo, PostAction action,
                         const CurrentOperator& op);

// Sum of the journal for one goods in a warehouse (the consistency checks
// compare it with GoodsStock).
double JournalStock(const Db& db, qint64 gid, const QString& stockNo = QLatin1String(kMainWarehouse));

}  // namespace qf
