#pragma once
// The cash-settlement default of new documents (SysSet.XJTag: 0 否, 1 是),
// read when the main window is shown and kept for the session.  The system
// settings dialog updates it when it saves.

#include "app/db.h"

namespace qf {

int& CashDefault();
// Reads SysSet.XJTag into CashDefault(); 0 when there is no row.  Throws SqlError.
void LoadCashDefault(const Db& db);

}  // namespace qf
