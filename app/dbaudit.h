#pragma once
// The audit trail (操作日志), written by the database's own triggers, so no
// path of any workstation can change a row without it.
//
// It covers documents and their lines, stock, goods prices, receipts,
// expense vouchers, operators and rights.  Each row records the server's
// time, the database role and the client address of the connection (on
// SQLite the computer's user and name), the operator logged in on it
// (app/dbsession.h), the action, the table, the document number where there
// is one, the row, and for each field changed its old and new value
// ("字段: 旧 → 新"; a new or deleted row lists its values).  Password hashes
// are never copied: a changed password shows as "（已更改）".
//
// The trail only grows: the application role may read it (PostgreSQL), and
// a trigger refuses changing or deleting its rows on both engines.

#include "app/db.h"

namespace qf {

// The tables the trail covers.
QStringList AuditedTables();
// Adds the trail (an upgrade step).
void CreateAuditTrail(const Db& db);

}  // namespace qf
