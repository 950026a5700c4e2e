#pragma once
// The printed expense voucher: one sheet of 210 × 140 mm with exactly eight
// ruled line rows (the voucher's first eight lines, blank rows where it has
// fewer; a longer voucher prints its first eight), the total in capital
// words and in figures.

#include "finance/expensevoucher.h"
#include "report/datasource.h"
#include "report/renderer.h"
#include "report/reportlayout.h"

namespace qf {

inline constexpr int kVoucherPrintRows = 8;

report::Report VoucherReport(const ExpenseVoucher& v);
// The eight rows printed: KeMu, Summary, KMoney (text, two decimals).
report::RowSet VoucherPrintRows(const ExpenseVoucher& v);
report::Document RenderVoucher(const ExpenseVoucher& v);

}  // namespace qf
