// Money in capital words and in digit boxes, and the number formats around
// them, for any double (NaN, infinities, denormals, 1e308) and any number
// of boxes or decimals.  The words must read back as the amount rounded to
// cents, and the boxes must hold its digits, or both must be empty.
#include "common/format.h"
#include "documents/documentprint.h"
#include "fuzz/fuzzing.h"
#include "report/digitboxes.h"
#include "report/mask.h"

#include <cmath>

using namespace qf;

namespace {

// One seed per sample amount: the eight bytes of the double, four bytes for first box, box count,
// decimals and minimum decimals, then a padded typed number.
QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    for (double v : {0.0, 1001.05, 3379.15, -300.0, 0.999, 1.005, 99999999.99, 1e15, 9999999999999999.0, -0.004, 1e300})
        out << qffuzz::DoubleBytes(v) + char(2) + char(10) + char(4) + char(2) + qffuzz::Field(QStringLiteral(" 12.5 "));
    return out;
}

// Gives the position of c in 零…玖, so 零 is 0 and 玖 is 9, and -1 for any other character.
int digitOf(QChar c)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    return int(digits.indexOf(c));
}

// The cents a capital text names ("壹仟零壹元零伍分" = 100105); -1 when the
// text holds anything else.
qint64 centsOfWords(const QString& words)
{
    // Trace of 壹仟零壹元零伍分: 壹仟 puts 1000 in section; 零 then 壹 leave digit at 1; 元 adds 1001 to total;
    // 零 then 伍 leave digit at 5; 分 adds 5 cents. The result is 1001 × 100 + 5 = 100105.
    qint64 total = 0, section = 0, digit = 0, cents = 0;
    bool negative = false;
    for (const QChar c : words) {
        const int d = digitOf(c);
        if (d >= 0) {
            digit = d;
            continue;
        }
        switch (c.unicode()) {
        case u'负': negative = true; break;
        case u'拾': section += digit * 10; digit = 0; break;
        case u'佰': section += digit * 100; digit = 0; break;
        case u'仟': section += digit * 1000; digit = 0; break;
        case u'万': total += (section + digit) * 10000; section = digit = 0; break;
        // 亿 scales the whole running total, so that 壹万亿 gives 10000 from 万 and then 10000 ×
        // 100000000 = 10^12 from 亿.
        case u'亿': total = (total + section + digit) * 100000000; section = digit = 0; break;
        case u'元': total += section + digit; section = digit = 0; break;
        case u'角': cents += digit * 10; digit = 0; break;
        case u'分': cents += digit; digit = 0; break;
        case u'整': break;
        default: return -1;
        }
    }
    const qint64 all = total * 100 + cents;
    return negative ? -all : all;
}

// Reads the boxes as decimal digits from left to right, skipping empty boxes and the ￥ box; for
// example, "", "￥", "壹", "零", "伍" gives 105 cents.
qint64 centsOfBoxes(const QStringList& boxes)
{
    qint64 cents = 0;
    for (const QString& b : boxes) {
        if (b.isEmpty() || b == QStringLiteral("￥"))
            continue;
        cents = cents * 10 + digitOf(b.at(0));
    }
    return cents;
}

}  // namespace

QF_FUZZ_TARGET(money, seeds)
{
    qffuzz::Input in(data, size);
    const double amount = in.anyDouble();
    const int firstBox = in.pick(-2, 12);
    const int boxes = in.pick(-2, 14);
    const int decimals = in.pick(-2, 20);
    const int minDecimals = in.pick(-2, 20);
    const QString typed = in.text();

    qint64 cents = 0;
    // ScaledRound gives the amount in cents and reports whether it fits; only amounts that fit
    // must have matching words.
    const bool fits = ScaledRound(amount, 2, &cents);

    const QString words = MoneyToChinese(amount);
    // Amounts that do not fit, or that reach 10^18 cents, must give empty words.
    if (fits && std::llabs(cents) < 1000000000000000000LL) {
        QF_FUZZ_CHECK(centsOfWords(words) == cents,
                      QStringLiteral("%1 in words is “%2”").arg(QString::number(amount, 'g', 17), words));
    } else {
        QF_FUZZ_CHECK(words.isEmpty(), QStringLiteral("%1 in words is “%2”").arg(QString::number(amount, 'g', 17), words));
    }

    DigitBoxes().fill(QString());  // positions 0 and 1 keep what they held
    if (MoneyToDigitBoxes(amount, firstBox)) {
        // A true return means the amount, rounded to cents, fits and is not negative.
        QF_FUZZ_CHECK(fits && cents >= 0, QString::number(amount, 'g', 17));
        QStringList all(DigitBoxes().begin(), DigitBoxes().end());
        QF_FUZZ_CHECK(centsOfBoxes(all) == cents, all.join(u','));
    }
    QStringList digits;
    // On success, exactly as many voucher boxes as were asked for must come back, and they must
    // hold the amount's cents.
    if (report::VoucherDigitBoxes(amount, boxes, &digits)) {
        QF_FUZZ_CHECK(digits.size() == boxes, QStringLiteral("%1 boxes of %2").arg(digits.size()).arg(boxes));
        QF_FUZZ_CHECK(centsOfBoxes(digits) == cents, digits.join(u','));
    }
    // These results are not checked; the calls run only so the code meets every amount and count.
    NineBoxes(amount);

    FormatNumber(decimals, minDecimals, amount);
    // The prints' masks show money as the screens do.
    if (fits && std::llabs(cents) < 100000000000000000LL) {
        const QString shown = FormatMoney(amount);
        QF_FUZZ_CHECK(report::FormatFloatMask(amount, QStringLiteral("0.00")) == shown,
                      QStringLiteral("%1 prints as %2 under “0.00”, shows as %3")
                          .arg(QString::number(amount, 'g', 17), report::FormatFloatMask(amount, QStringLiteral("0.00")), shown));
        QF_FUZZ_CHECK(report::FormatPrintfMask(amount, QStringLiteral("%.2f")) == shown,
                      QStringLiteral("%1 prints as %2 under “%.2f”, shows as %3")
                          .arg(QString::number(amount, 'g', 17), report::FormatPrintfMask(amount, QStringLiteral("%.2f")), shown));
    }
    FormatPrice(amount);
    FormatUnitPrice(amount);
    roundMoney(amount);
    roundQty(amount);
    qint64 scaled = 0;
    ScaledRound(amount, decimals, &scaled);
    DigitToChinese(typed);

    // A typed amount goes the same way.
    double parsed = 0;
    // Any text that parses must give a finite number before it is formatted.
    if (ParseNumberText(typed, &parsed)) {
        QF_FUZZ_CHECK(std::isfinite(parsed), typed);
        MoneyToChinese(parsed);
        FormatMoney(parsed);
    }
}
