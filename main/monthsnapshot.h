#pragma once
// The monthly stock snapshot: the first start of the program in a month
// records every goods' stock under the first day of the previous month
// (MonthRep).  The goods in/out statistics read it as the opening stock of
// the month after.

#include "app/db.h"

#include <QDate>

namespace qf {

// The first day of the month before the month of today.
QDate SnapshotMonth(const QDate& today);
// Writes the snapshot for SnapshotMonth(today) unless it has been written
// already (by this or another workstation).  Returns the rows written, 0 when
// there was nothing to do.  Throws SqlError when writing fails.
int TakeMonthlySnapshot(const Db& db, const QDate& today);

}  // namespace qf
