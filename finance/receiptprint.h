#pragma once
// The printed receipt: one sheet of 210 × 140 mm (three carbon copies:
// 记账联, 客户联, 回单) with the amount in ten capital-digit boxes 仟万 .. 分
// and in figures.  An amount the boxes cannot hold (negative, or 100000000
// and more) leaves the boxes empty and prints the amount in capital words
// across them instead ("负叁佰元整"), so no receipt prints a wrong amount.

#include "finance/receipt.h"
#include "report/renderer.h"
#include "report/reportlayout.h"

#include <QStringList>

namespace qf {

// The labels of the ten boxes, left to right.
const QStringList& ReceiptDigitLabels();

// The layout filled from a receipt as the form shows it.
report::Report ReceiptReport(const Receipt& r);
// The pages of that layout.
report::Document RenderReceipt(const Receipt& r);

}  // namespace qf
