#pragma once
// Demonstration and benchmark data: a trading company's goods, customers,
// suppliers, areas, warehouses and employees, and a few months of goods
// receipts, sales, customer returns, stocktakes, receipts and expense
// vouchers, saved and posted day by day in date order.  Customers pay for
// what they bought on account, most within 30 to 60 days, a few late and a
// few not at all; suppliers are paid for their receipts on account; running
// costs are paid in cash.
//
// Everything goes through the services the screens use (masterdata stores,
// DocumentStore, PostDocument, ReceiptStore, VoucherStore, the month
// snapshot), so the data obeys the same rules as data typed by an operator:
// numbers from the number series, stock only through posting and its
// journal, no stock below zero.
//
// The data follows from the seed alone: the same seed, size and period give
// the same rows on every machine and both engines (the random numbers come
// straight from std::mt19937, never through the library's distributions,
// whose results differ between standard libraries).  Only the times the
// system stamps itself (journal MoveDate, snapshot TakenAt) differ.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace qf {

struct DemoOptions {
    std::uint32_t seed = 20260601;
    // 1: the small demo (ready in a few seconds); each step up adds as many
    // goods, companies and documents again.
    int size = 1;
    // Whole months before the month of `today`; the month of `today` is
    // filled up to and including that day.
    int months = 3;
    QDate today;  // invalid: the current date
};

// Progress of a long run and the caller's way to stop it.  Implementations
// decide how to show it (a terminal line, a progress dialog).
class DemoFeedback {
public:
    virtual ~DemoFeedback() = default;
    // `done` of `total` steps finished, `what` the step now running.
    // Returns false to cancel: the generator stops before the next step.
    virtual bool progress(int done, int total, const QString& what) = 0;
};

struct DemoSummary {
    bool cancelled = false;
    int goods = 0;
    int customers = 0;
    int suppliers = 0;
    int documents = 0;   // stock documents saved
    int posted = 0;      // of those, posted
    int receipts = 0;
    int vouchers = 0;
    QDate from;
    QDate to;
};

// The first day the data covers for the options (today's month less
// `months` months).
QDate DemoFirstDay(const DemoOptions& o);

// Fills a database freshly created by CreateSchema.  Throws SqlError, or
// Refusal when a service refuses what the generator asks (a fault of the
// generator: the data is built to pass every rule).  Each document is its own
// transaction, as when typed, so a cancelled or failed run leaves the
// documents finished until then.
DemoSummary GenerateDemoData(const Db& db, const DemoOptions& options, DemoFeedback* feedback = nullptr);

}  // namespace qf
