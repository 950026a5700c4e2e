#pragma once
// Wage sheets (the monthly payroll, an employee's piece-rate month) are
// written whole: the old rows are deleted and the sheet inserted again.  Two
// workstations writing the same sheet take turns until the first commits,
// so the second sees what the first wrote instead of adding its rows to it.

#include "app/db.h"

namespace qf {

// Call inside the transaction.  PostgreSQL: an advisory lock held until the
// transaction ends; SQLite's write transaction already excludes the others.
void LockWageSheet(const Db& db, const QString& key);
// The first day of {year}-{month}; an invalid date when the two texts do not
// make one (year 1900..9999, month 1..12).
QDate WageMonth(const QString& yearText, const QString& monthText);
// A number as the wage sheets show it: up to 15 significant digits, no
// trailing zeros ("3450", "2.5", "-0.3").
QString WageNumberText(double v);

}  // namespace qf
