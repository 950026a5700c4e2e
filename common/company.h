#pragma once
// Companies added on the fly when a document is saved with a name typed by
// hand.

#include <QString>

namespace qf {

class Db;

// Adds the company (area "01", CTag = kind: 0 customer, 1 supplier) when no
// company of that name exists; an empty name does nothing.  True when a row
// was added.  Safe when two workstations save the same new name at once:
// exactly one row results.  Joins the caller's transaction when there is
// one.  Throws SqlError.
bool AddCompanyIfMissing(const Db& db, const QString& name, int kind);

// Serialises the adding of companies by name until the current transaction
// ends (PostgreSQL: an advisory lock; SQLite's write transaction already
// serialises writers).  Call inside a Transaction before checking a name.
void LockCompanyNames(const Db& db);

}  // namespace qf
