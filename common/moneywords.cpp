// Amounts in capital numerals and the digit boxes of the voucher prints.
#include "common/format.h"

#include <cmath>
#include <cstdlib>

namespace qf {

namespace {
// Indexed by a digit 0..9; numeral() does no range check, so callers pass single decimal digits.
const char* const kNumerals[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

QString numeral(int digit)
{
    return QString::fromUtf8(kNumerals[digit]);
}

// One group of four digits ("壹仟零壹"); startsWithZero when its thousands
// digit is zero.  An empty group gives "".
QString groupText(int value, bool* startsWithZero)
{
    static const char* const places[] = {"仟", "佰", "拾", ""};
    *startsWithZero = false;
    if (value == 0)
        return {};
    QString text;
    // A zero after a written digit is held and written once, before the next non-zero digit, so
    // trailing zeros vanish: 1001 gives 壹仟零壹 and 1010 gives 壹仟零壹拾.
    bool zeroPending = false;
    int divisor = 1000;
    for (int place = 0; place < 4; ++place, divisor /= 10) {
        const int digit = value / divisor % 10;
        if (digit != 0) {
            if (zeroPending)
                text += numeral(0);
            zeroPending = false;
            text += numeral(digit) + QString::fromUtf8(places[place]);
        } else if (!text.isEmpty()) {
            zeroPending = true;
        } else if (place == 0) {
            *startsWithZero = true;
        }
    }
    return text;
}
}  // namespace

QString DigitToChinese(const QString& digit)
{
    bool ok = false;
    const int d = digit.trimmed().toInt(&ok);
    return ok && d >= 0 && d <= 9 ? numeral(d) : QString();
}

QString MoneyToChinese(double amount)
{
    qint64 cents = 0;
    // 10^18 cents is 10^16 yuan, past what the four groups of four digits can name.
    if (!ScaledRound(amount, 2, &cents) || std::llabs(cents) >= 1000000000000000000LL)
        return {};
    if (cents < 0)
        return QStringLiteral("负") + MoneyToChinese(-amount);
    const qint64 whole = cents / 100;
    // The whole yuan split into groups of four digits from the top: 123456789 yuan gives {0, 1,
    // 2345, 6789}.
    const int groups[4] = {int(whole / 1000000000000LL), int(whole / 100000000 % 10000),
                           int(whole / 10000 % 10000), int(whole % 10000)};
    const int tenths = int(cents / 10 % 10);
    const int hundredths = int(cents % 10);
    if (whole == 0 && cents == 0)
        return QStringLiteral("零元整");

    static const char* const groupUnits[] = {"万", "亿", "万", "元"};
    QString written;
    for (int g = 0; g < 4; ++g) {
        bool startsWithZero = false;
        const QString text = groupText(groups[g], &startsWithZero);
        if (!text.isEmpty()) {
            // A group whose thousands digit is zero needs 零 after an earlier group: 10001 yuan
            // gives 壹万零壹元整.
            if (!written.isEmpty() && startsWithZero)
                written += numeral(0);
            written += text + QString::fromUtf8(groupUnits[g]);
        } else if ((g == 1 || g == 3) && !written.isEmpty()) {
            written += QString::fromUtf8(groupUnits[g]);
        }
    }

    QString centsText;
    if (hundredths != 0)
        centsText = numeral(hundredths) + QStringLiteral("分");
    if (tenths != 0)
        centsText = numeral(tenths) + QStringLiteral("角") + centsText;
    // With no 角 but some 分, a 零 goes between them, as in 1001.05 = 壹仟零壹元零伍分; an amount under one
    // yuan has no whole part to bridge, so 0.05 gives 伍分.
    const bool zeroDue = tenths == 0 && hundredths != 0;
    if (centsText.isEmpty())
        return written + QStringLiteral("整");
    if (zeroDue && !written.isEmpty())
        written += numeral(0);
    return written + centsText;
}

std::array<QString, 12>& DigitBoxes()
{
    static std::array<QString, 12> boxes;
    return boxes;
}

bool MoneyToDigitBoxes(double amount, int firstBox)
{
    std::array<QString, 12>& boxes = DigitBoxes();
    // Boxes firstBox..11 hold 12 - firstBox digits of cents.
    firstBox = qBound(0, firstBox, 11);
    qint64 cents = 0;
    // capacity becomes 10^(12 - firstBox) cents: firstBox 2 gives 10^10, so 99,999,999.99 is the
    // largest amount.
    qint64 capacity = 1;
    for (int i = firstBox; i < 12; ++i)
        capacity *= 10;
    if (!ScaledRound(amount, 2, &cents) || cents < 0 || cents >= capacity) {
        boxes.fill(QString());
        return false;
    }
    for (int i = 2; i < 12; ++i)
        boxes[i] = numeral(0);
    // The loop stops once the cents run out, so the leading boxes keep the 零 set above, and boxes
    // 0 and 1 keep their old text.
    for (int i = 11; i >= 0 && cents > 0; --i, cents /= 10)
        boxes[i] = numeral(int(cents % 10));
    return true;
}

}  // namespace qf
