#pragma once
// The small code lists of the office: expense subjects (KeMu), fixed assets
// (ZiCan) and process steps (GongXu), each a CodeListTable for
// CodeListStore and the list window.
//
// Expense vouchers keep the subject's name in their lines (ZCOrderSub.KeMu),
// so a renamed subject renames those lines in the same transaction, and a
// subject that a voucher line names is not deleted.  The piece rate and cost
// of a process step are kept here; the piece-rate wage journal reads them.

#include "masterdata/codelist.h"

namespace qf {

const CodeListTable& expenseSubjectList();
const CodeListTable& fixedAssetList();
const CodeListTable& processStepList();

// The assets not scrapped (no scrapping date): the list's filter when
// "不显示已报废资产" is ticked.
SqlCondition assetsInUse();

}  // namespace qf
