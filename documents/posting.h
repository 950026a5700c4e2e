#pragma once
// Posting (入帐), reversal (冲销) and un-posting (反入帐) of a stock
// document, each one transaction:
//  * the status moves with a guarded update (… WHERE OrderNo=? AND Tag=?),
//    so two workstations never both post, reverse or un-post one document;
//  * the lines are read from the database inside the transaction, and
//    their goods held in the order of their ids before any stock moves, so
//    two postings of the same goods never wait for each other;
//  * stock leaves the warehouse only through a conditional update that
//    never takes it below zero, and enters it through an upsert;
//  * every stock change is also a row of the movement journal (StockMove);
//  * goods receipts set the purchase price and recompute average costs.
// A refusal on any line leaves everything as it was.

#include "app/db.h"
#include "documents/documentkind.h"

#include <QString>

namespace qf {

struct CurrentOperator;

// The warehouse every stock movement uses.
inline constexpr const char* kMainWarehouse = "01";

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
