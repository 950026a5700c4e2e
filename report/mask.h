#pragma once
// Display masks of printed values.
//
//  * Number masks as the layouts write them: '0' a digit always printed, '#'
//    a digit printed only when significant, '.' the decimal point, ',' (in
//    the integer part) thousands separators, text in quotes and other
//    characters printed as they stand; up to three sections
//    "positive;negative;zero".  "0.00" prints 0.5 as "0.50"; "####.00"
//    prints it as ".50" and 1234.5 as "1234.50".
//  * printf-style masks: "%12.2f", "%8.2f", "%12.0f", "%d", "%s", "%n"
//    (thousands separators); the padding to the width is dropped, a label's
//    alignment places the text.
//  * Dates take "yyyy-mm-dd"-style masks (m month, n minute, as the layouts
//    write them); without a mask a date prints as yyyy-MM-dd and a time
//    stamp as yyyy-MM-dd hh:mm:ss.
// Rounding is half away from zero, judged on the value's 15 significant
// digits (common/format.h: FixedDecimals).  Empty and null values print empty; a
// text that is not a number prints as it stands.

#include <QString>
#include <QVariant>

namespace qf::report {

QString FormatValue(const QVariant& value, const QString& mask = {});
// The number under a FormatFloat-style mask ("0.00", "####.00", "#,##0.00").
QString FormatFloatMask(double value, const QString& mask);
// The number under a printf-style mask ("%12.2f").
QString FormatPrintfMask(double value, const QString& mask);
// The number in a value (numbers, numeric texts); false when there is none.
bool NumberOf(const QVariant& value, double* out);

}  // namespace qf::report
