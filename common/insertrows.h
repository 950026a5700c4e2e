#pragma once
// Many rows into one table in a few multi-row INSERT statements rather than
// one statement a row: on a server each statement is a round trip.  Rows are
// inserted (and numbered by an identity column) in the order given.

#include "app/db.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace qf {

// `table` and `columns` come from code; each row holds one value per column.
// Throws SqlError.
void InsertRows(const Db& db, const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows);

}  // namespace qf
