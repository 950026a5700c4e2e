/*
 * Turns an amount into the per-digit texts of a voucher's boxes, blanking leading zeros and
 * putting ￥ in the box before the first nonzero digit.
 */
#include "report/digitboxes.h"

#include "common/format.h"

namespace qf::report {

QStringList MarkFirstDigit(const QStringList& digits)
{
    const QString zero = QStringLiteral("零");
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == zero)
        ++first;
    if (first == digits.size())
        return digits;  // zero: "零" in every box
    QStringList out = digits;
    for (qsizetype i = 0; i < first; ++i)
        out[i] = i + 1 == first ? QStringLiteral("￥") : QString();
    return out;
}

bool VoucherDigitBoxes(double amount, int boxes, QStringList* digits)
{
    digits->clear();
    const int firstBox = 12 - boxes;  // the digit boxes end with 分 at position 11
    const bool ok = boxes > 0 && boxes <= 10 && MoneyToDigitBoxes(amount, firstBox);
    const std::array<QString, 12>& all = DigitBoxes();
    // On failure the list still holds one empty text per box, none for a box count of zero or
    // less.
    for (int i = 12 - std::max(boxes, 0); i < 12; ++i)
        *digits << (ok ? all[size_t(i)] : QString());
    if (ok)
        *digits = MarkFirstDigit(*digits);
    return ok;
}

}  // namespace qf::report
