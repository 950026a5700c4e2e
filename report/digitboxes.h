#pragma once
// The amount in capital digits that vouchers print in a row of boxes (the
// receipt's ten boxes 仟万 .. 分, the sales order's nine boxes 佰万 .. 分).
// From the left, the first box whose digit is not "零" and every box after
// it show their digits; the box just before it shows "￥" (none when the
// first box already holds a digit); boxes further left stay empty.  An amount
// of zero shows "零" in every box.
// Example, ten boxes: 3379.15 prints "", "", "", "￥", 叁, 叁, 柒, 玖, 壹, 伍.

#include <QStringList>

namespace qf::report {

// The last `boxes` boxes (1 to 10, ending with 分) for an amount; false, with
// every box empty, when the amount is negative or too wide for the boxes (it
// is never printed wrong).
bool VoucherDigitBoxes(double amount, int boxes, QStringList* digits);
// Applies the "￥" and blank rule to capital digits already in their boxes.
QStringList MarkFirstDigit(const QStringList& digits);

}  // namespace qf::report
