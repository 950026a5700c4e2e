#pragma once
// The document defaults of the session, read when the main window is shown
// and kept for the session; the system settings dialog updates them when it
// saves:
//  * the cash-settlement default of new documents (SysSet.XJTag: 0 否, 1 是);
//  * whether a goods scanned again adds 1 to its line (SysSet.ScanAddsUp).

#include "app/db.h"

namespace qf {

int& CashDefault();
bool& ScanAddsUp();
// Reads SysSet.XJTag into CashDefault() and SysSet.ScanAddsUp into
// ScanAddsUp(); 0 and yes when there is no row.  Throws SqlError.
void LoadCashDefault(const Db& db);

}  // namespace qf
