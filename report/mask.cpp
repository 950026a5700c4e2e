/*
 * Formats values for printing under display masks. FormatValue dispatches on the value: empty and
 * null values print empty, dates go through formatDate (with letters translated by qtDateFormat),
 * and numbers with a mask go either to FormatPrintfMask when the mask holds '%' or to
 * FormatFloatMask. FormatFloatMask splits the mask into sections and formats one of them through
 * formatSection. Both number paths round through FixedDecimals, and NumberOf decides what counts
 * as a number, which the expression evaluator also relies on.
 */
#include "report/mask.h"

#include "common/format.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qf::report {

namespace {

bool isPlaceholder(QChar c)
{
    // ',' and '.' belong to the numeric core, not to the literal text around it.
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Splits a mask into its ';' sections; quoted text may hold ';'.
QStringList sections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Quote characters stay in the section text for formatSection; "0.00;'(;)'" splits into "0.00"
    // and "'(;)'".
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last section is always added, even when empty, so "0.00;" yields an empty second
    // section, which FormatFloatMask skips.
    out << cur;
    return out;
}

QString withThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each group of three from the right: "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Formats the absolute value under one section of a FormatFloat mask.
QString formatSection(double absValue, const QString& section)
{
    QString prefix, suffix, core;
    bool seenPlaceholder = false;
    QString pendingLiteral;  // literal text after the last placeholder so far
    QChar quote;
    // Literal text before the first placeholder becomes the prefix and text after the last one
    // becomes the suffix; quoted text is kept without its quotes.
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pendingLiteral += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (!seenPlaceholder)
                prefix = pendingLiteral;
            // literal text between placeholders is dropped, as the masks never use it
            pendingLiteral.clear();
            seenPlaceholder = true;
            core += c;
        } else {
            pendingLiteral += c;
        }
    }
    // A section such as "'零'" prints its text and ignores the value.
    if (!seenPlaceholder)
        return pendingLiteral;  // a section of text only
    suffix = pendingLiteral;

    const qsizetype dot = core.indexOf(u'.');
    const QString intMask = dot < 0 ? core : core.left(dot);
    const QString fracMask = dot < 0 ? QString() : core.mid(dot + 1).remove(u',');
    // The count of '0's in the integer part is the minimum number of integer digits; "#,##0" gives
    // 1.
    const int minInt = int(intMask.count(u'0'));
    const bool thousands = intMask.contains(u',');
    const int maxFrac = int(fracMask.count(u'0') + fracMask.count(u'#'));
    // With mask "0.0#", fracMask is "0#": maxFrac is 2 and minFrac is 1, so a fraction of "50" is
    // chopped to "5".
    const int minFrac = fracMask.lastIndexOf(u'0') + 1;  // zeros up to the last '0' are kept

    const QString fixed = FixedDecimals(absValue, maxFrac);
    const qsizetype point = fixed.indexOf(u'.');
    QString intDigits = point < 0 ? fixed : fixed.left(point);
    QString fracDigits = point < 0 ? QString() : fixed.mid(point + 1);

    // A lone "0" is dropped so '#' masks print ".50" for 0.5; minInt then restores it for "0.00",
    // giving "0.50".
    if (intDigits == u"0")
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    if (thousands)
        intDigits = withThousands(intDigits);

    QString number = intDigits;
    if (!fracDigits.isEmpty())
        number += u'.' + fracDigits;
    if (number.isEmpty())
        number = QStringLiteral("0");  // "#.##" of zero
    // No sign is added here; FormatFloatMask decides it.
    return prefix + number + suffix;
}

// Delphi date/time format letters to Qt's: m is the month (minutes when it
// follows an hour), n the minute.
QString qtDateFormat(const QString& mask)
{
    QString out;
    bool afterHour = false;
    QChar quote;
    // 'm' is a minute only while an hour precedes it: "yyyy-mm-dd" gives "yyyy-MM-dd", while
    // "hh:mm" stays "hh:mm" because ':' does not reset afterHour.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull() || c == u'\'' || c == u'"') {
            // quoted text is copied as it stands (Qt quotes with ' as well)
            if (quote.isNull())
                quote = c;
            else if (c == quote)
                quote = QChar();
            // Double quotes become single quotes, which Qt reads as quoting.
            out += c == u'"' ? u'\'' : c;
        } else if (c == u'h' || c == u'H') {
            afterHour = true;
            out += u'h';
        } else if (c == u'm' || c == u'M') {
            out += afterHour ? u'm' : u'M';
        } else if (c == u'n' || c == u'N') {
            out += u'm';
        } else if (c == u'd' || c == u'D') {
            afterHour = false;
            out += u'd';
        } else if (c == u'y' || c == u'Y') {
            afterHour = false;
            out += u'y';
        } else {
            // Any other letter, such as 's', resets afterHour, so an 'm' after "ss" is a month
            // again.
            if (c.isLetter())
                afterHour = false;
            out += c;
        }
    }
    return out;
}

QString formatDate(const QVariant& value, const QString& mask)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(mask.isEmpty() ? QStringLiteral("yyyy-MM-dd") : qtDateFormat(mask));
    // Other values are read as date-times; a time of midnight prints the date alone.
    const QDateTime dt = value.toDateTime();
    if (mask.isEmpty())
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return dt.toString(qtDateFormat(mask));
}

constexpr int kMaxPrecision = 30;

QString plainNumber(double v)
{
    // 15 significant digits in 'g' form drop trailing zeros, so 0.1+0.2 prints "0.3".
    return QString::number(v, 'g', 15);
}

}  // namespace

bool NumberOf(const QVariant& value, double* out)
{
    // Only the listed types are numbers; any other type, bool included, returns false.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *out = value.toDouble();
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // Surrounding spaces are ignored, so " 12.5 " reads as 12.5; empty text fails.
        const double v = value.toString().trimmed().toDouble(&ok);
        if (ok)
            *out = v;
        return ok;
    }
    default:
        return false;
    }
}

QString FormatFloatMask(double value, const QString& mask)
{
    const QStringList parts = sections(mask);
    // The negative section formats the absolute value and adds no '-': "0.00;(0.00)" prints -3 as
    // "(3.00)".
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return formatSection(-value, parts[1]);
    const QString positive = formatSection(std::fabs(value), parts[0]);
    // "0.00;;'-'" prints 0.004 as "-" because its positive form "0.00" has no nonzero digit.
    if (parts.size() > 2 && !parts[2].isEmpty()) {
        // the zero section applies to a value that prints as zero
        if (!positive.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return formatSection(0, parts[2]);
    }
    // The sign appears only when a nonzero digit shows, so -0.001 under "0.00" prints "0.00".
    if (value < 0 && positive.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return u'-' + positive;
    return positive;
}

QString FormatPrintfMask(double value, const QString& mask)
{
    // Groups: left flag, zero flag, width, precision, type; only the first conversion in the mask
    // is replaced.
    static const QRegularExpression conversion(QStringLiteral("%(-?)(0?)(\\d*)(?:\\.(\\d+))?([dfnsemgDFNSEMG])"));
    const QRegularExpressionMatch m = conversion.match(mask);
    if (!m.hasMatch())
        return mask;
    const QChar type = m.captured(5).at(0).toLower();
    const bool hasPrecision = !m.captured(4).isEmpty();
    // A double has no more than 17 significant digits; a longer precision
    // only pads (and a mistyped one would ask for a text of gigabytes).
    const int precision = hasPrecision ? std::min(m.captured(4).toInt(), kMaxPrecision) : 2;
    QString text;
    switch (type.unicode()) {
    case u'd':
        // %d rounds to whole units through FixedDecimals, applying the same rounding as the other
        // masks.
        text = FixedDecimals(value, 0);
        break;
    case u'f':
    case u'm':
        text = FixedDecimals(value, precision);
        break;
    case u'n': {
        // Formats the absolute value so the grouping sees digits only, then puts the sign back.
        const QString fixed = FixedDecimals(std::fabs(value), precision);
        const qsizetype point = fixed.indexOf(u'.');
        text = withThousands(point < 0 ? fixed : fixed.left(point)) + (point < 0 ? QString() : fixed.mid(point));
        if (value < 0)
            text.prepend(u'-');  // dropped below when nothing but zeros remain
        break;
    }
    case u'e':
        // Without a precision, %e uses 6 digits, not the default of 2.
        text = QString::number(value, 'e', hasPrecision ? precision : 6);
        break;
    default:  // s, g
        // Precision is ignored for s and g.
        text = plainNumber(value);
        break;
    }
    if (text.startsWith(u'-') && !text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.remove(0, 1);  // no "-0.00"
    // Flags and width are dropped; text around the conversion stays, so "Total %8.2f" prints 3 as
    // "Total 3.00".
    return mask.left(m.capturedStart()) + text + mask.mid(m.capturedEnd());
}

QString FormatValue(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return formatDate(value, mask);
    double number = 0;
    const bool isNumber = NumberOf(value, &number);
    // Without a mask, doubles print through plainNumber and other values, texts included, through
    // toString.
    if (mask.isEmpty() || !isNumber) {
        if (isNumber && (type == QMetaType::Double || type == QMetaType::Float))
            return plainNumber(number);
        return value.toString();
    }
    if (mask.contains(u'%'))
        return FormatPrintfMask(number, mask).trimmed();
    return FormatFloatMask(number, mask);
}

}  // namespace qf::report
