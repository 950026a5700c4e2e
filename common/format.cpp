/*
 * Turns doubles into decimal text by first scaling them to whole numbers judged on 15 significant
 * digits (ScaledRound). fixedText then places the point, and FormatNumber trims and pads the
 * decimals for the money and price formats. Alongside sit the parsing of typed numbers and dates,
 * the stored-size check and a file copy into a folder.
 */
#include "common/format.h"

#include "app/dbintegrity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qf {

namespace {
constexpr qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                             100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                             1000000000000LL, 10000000000000LL, 100000000000000LL,
                             1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                             1000000000000000000LL};
constexpr int kMaxPow = 18;

// Fixed-point text of a scaled whole number: 1234 with 2 decimals = "12.34".
QString fixedText(qint64 scaled, int decimals)
{
    const bool negative = scaled < 0;
    // Taking the magnitude as -(scaled + 1) + 1 keeps the smallest qint64 from overflowing on
    // negation; rightJustified leaves at least one digit before the point, so -5 with 2 decimals
    // goes "005", "0.05", "-0.05".
    const quint64 magnitude = negative ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    QString digits = QString::number(magnitude).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

}  // namespace

QString FixedDecimals(double value, int decimals)
{
    qint64 scaled = 0;
    if (!ScaledRound(value, decimals, &scaled))
        return QString::number(value, 'f', decimals);
    return fixedText(scaled, decimals);
}

bool ScaledRound(double value, int decimals, qint64* result)
{
    *result = 0;
    if (!std::isfinite(value) || decimals < 0 || decimals > kMaxPow)
        return false;
    if (value == 0)
        return true;
    // 15 significant digits: what the operator typed, without binary noise.
    char buf[40];
    // %.14e prints one digit, the point and 14 more, so the digits read below form a 15-digit
    // mantissa: 1.005 gives 100500000000000 with exponent 0, and with 2 decimals the shift is -12;
    // 100500000000000 / 10^12 = 100, and the remainder 5*10^11 doubled reaches the unit, giving
    // 101.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    qint64 mantissa = 0;  // the 15 digits as a whole number
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const int shift = exponent - 14 + decimals;  // value * 10^decimals = mantissa * 10^shift
    qint64 scaled = 0;
    if (shift >= 0) {
        if (shift > kMaxPow || mantissa > std::numeric_limits<qint64>::max() / kPow10[shift])
            return false;
        scaled = mantissa * kPow10[shift];
    } else if (-shift <= kMaxPow) {
        const qint64 unit = kPow10[-shift];
        scaled = mantissa / unit + ((mantissa % unit) * 2 >= unit ? 1 : 0);
    }
    *result = value < 0 ? -scaled : scaled;
    return true;
}

QString FormatNumber(int decimals, int minDecimals, double value)
{
    QString text = FixedDecimals(value, decimals);
    // Zeros are stripped only after a point, so a whole number such as "100" keeps its own zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (minDecimals > 0) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const qsizetype have = point < 0 ? 0 : text.size() - point - 1;
        if (point < 0)
            text += QLatin1Char('.');
        // Padding counts the decimals left after stripping: FormatNumber(4, 2, 12.5) goes
        // "12.5000", "12.5", "12.50".
        text += QString(qMax<qsizetype>(0, minDecimals - have), QLatin1Char('0'));
    }
    return text;
}

QString FormatMoney(double value)
{
    return FormatNumber(2, 2, value);
}

QString FormatPrice(double value)
{
    return FormatNumber(4, 4, value);
}

QString FormatUnitPrice(double value)
{
    return FormatNumber(4, 2, value);
}

bool ParseNumberText(const QString& text, double* value)
{
    *value = 0;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    // The C locale reads '.' as the decimal point whatever the system locale; a parse that yields
    // infinity or NaN is refused.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString StoredNumberRefusal(double value, const QString& label)
{
    if (std::isfinite(value) && std::fabs(value) <= kLargestStoredValue)
        return {};
    return label + QStringLiteral("太大，请重输！");
}

QDate MonthStart(bool firstOfMonth)
{
    const QDate today = QDate::currentDate();
    return firstOfMonth ? QDate(today.year(), today.month(), 1) : today;
}

QString DaysInMonth(const QDate& date)
{
    return QString::number(date.daysInMonth());
}

QDate ParseDateText(const QString& text)
{
    static const QRegularExpression parts(QStringLiteral("^(\\d{2}|\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = parts.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2) {
        // The two digits go into the century of a base fifty years before this year and move a
        // century on when that falls before the base, so the year lands within base .. base + 99.
        const int base = QDate::currentDate().year() - 50;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    // A month of 13 or a day past the month's end gives an invalid QDate.
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

bool CopyFileToDir(const QString& file, const QString& folder)
{
    const QFileInfo source(file);
    if (!source.isFile())
        return false;
    const QString target = QDir(folder).filePath(source.fileName());
    const QFileInfo targetInfo(target);
    // When the target is the source under another path, removing it would delete the source, so
    // success is reported without copying.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == source.canonicalFilePath())
        return true;
    // QFile::copy does not overwrite an existing file, so the old one is removed first.
    if (targetInfo.exists() && !QFile::remove(target))
        return false;
    return QFile::copy(file, target);
}

}  // namespace qf
