#pragma once
// The optional modules: screens the program has but a standard shop does not
// see — the material store (材料仓), production notices, product prices, the
// company import, payroll and the piece-rate journal, the financial summary
// and the customer statement.
// A full-rights operator turns them on in 系统设置 (SysSet.ShowModules) for
// the shops that need them; rights still apply to every command.

#include "app/db.h"

namespace qf {

// The session's setting, read when the main window opens and changed by
// 系统设置.
bool& OptionalModulesShown();
// Reads SysSet.ShowModules into OptionalModulesShown(); off without a row.
// Throws SqlError.
void LoadOptionalModules(const Db& db);

}  // namespace qf
