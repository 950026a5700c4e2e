#pragma once
// Numbers, money in words, digit boxes, dates and a file copy: the small
// routines every screen and print shares.  No widgets here.

#include <QDate>
#include <QString>
#include <array>

namespace qf {

// ---- numbers
// The value rounded half away from zero to exactly `decimals` decimals, as
// text, judged on its 15 significant digits as ScaledRound judges:
// FixedDecimals(2.675, 2) = "2.68", (3.5, 2) = "3.50", (-1e19, 0) =
// "-10000000000000000000".  A value past a whole number of the last decimal
// prints as it is (NaN as "nan").
QString FixedDecimals(double value, int decimals);
// The value with `decimals` decimals (rounded half away from zero, as the
// amount was typed), trailing zeros dropped, then padded to at least
// `minDecimals` decimals; the point only when a fraction remains.
// FormatNumber(2, 2, 3.5) = "3.50", (2, 0, 3.5) = "3.5", (4, 2, 1.23456) = "1.2346".
QString FormatNumber(int decimals, int minDecimals, double value);
// Money as stored and shown: always two decimals ("12.30").
QString FormatMoney(double value);
// Average prices: always four decimals ("1.2346").
QString FormatPrice(double value);
// Unit prices (purchase and sales prices): shown as money, with two
// decimals, and with the further decimals a price is kept with when it has
// them ("12.50", "1.2345").
QString FormatUnitPrice(double value);
// The value times 10^decimals rounded to a whole number, half away from zero,
// judged on the value's 15 significant digits (so 1.005 becomes 101 cents,
// not 100 as plain binary rounding gives).  False when it does not fit.
bool ScaledRound(double value, int decimals, qint64* result);
// A number typed by the operator (blanks around it allowed); empty text is 0.
// False, with *value 0, when the text is not a finite number.
bool ParseNumberText(const QString& text, double* value);
// The refusal of a number to be stored: "…太大，请重输！" beyond what the
// database keeps (kLargestStoredValue) or when not finite; empty when it
// may be stored.
QString StoredNumberRefusal(double value, const QString& label);

// ---- amounts in capitals
// "0".."9" give "零".."玖"; any other text gives "".
QString DigitToChinese(const QString& digit);
// The capital money text of vouchers: 1001.05 = "壹仟零壹元零伍分",
// 0 = "零元整".  The amount is first rounded to whole cents (0.999 is
// "壹元整").  A negative amount is written with "负" in front; an amount of
// 10^16 or more gives "".
QString MoneyToChinese(double amount);

// The process-wide digit boxes read by the voucher prints: positions 0..9
// are the integer digits from 10^9 down to units (9 = 元), 10 = 角, 11 = 分.
std::array<QString, 12>& DigitBoxes();
// Fills the digit boxes: positions 2..11 become "零", then the amount's
// digits are written from position 11 (分) leftwards; positions 0 and 1 keep
// their content unless the amount needs them.  Rounded to whole cents first.
// An amount that is negative, not finite, or wider than the boxes from
// `firstBox` to 11 hold (firstBox 2: up to 99,999,999.99; 3: 9,999,999.99;
// 10: 0.99)
// cannot be shown in boxes: every position is emptied and the result is
// false, so the print shows empty boxes rather than a wrong amount.
bool MoneyToDigitBoxes(double amount, int firstBox = 0);

// ---- dates and files
// Today, or the first day of the current month when firstOfMonth.
QDate MonthStart(bool firstOfMonth);
// "28".."31" for the month of the date (Gregorian leap years).
QString DaysInMonth(const QDate& date);
// A date typed by the operator: "1980-01-21", "80-1-21", also with '/' or
// '.' between the parts, or "19800121".  Two-digit years fall within 50
// years of today.  An invalid QDate when the text is no date.
QDate ParseDateText(const QString& text);
// Copies the file into the folder under its own name, replacing a file of
// that name; true on success (also when source and target are one file).
bool CopyFileToDir(const QString& file, const QString& folder);

}  // namespace qf
