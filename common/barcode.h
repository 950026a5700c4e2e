#pragma once
// The rules of a goods barcode (Goods.BarCode), kept in one place for the
// goods card, the import, the scan and the label print.
//
//  * 13 digits are an EAN-13 code and 8 digits an EAN-8 code: the last digit
//    must be the check digit of the others;
//  * 7 or 12 digits are refused as an EAN code missing its check digit (the
//    message names the digit that completes it);
//  * anything else is a Code 128 code taken as it is: 1 to 32 printable
//    ASCII characters (a space inside included);
//  * surrounding blanks are dropped; an empty code means "no barcode".
//
// In-store codes (生成条码) are EAN-13 codes beginning with 2: the prefixes
// 20 to 29 are left to shops for their own goods, so they never clash with
// a maker's code.

#include <QString>
#include <optional>

namespace qf {

enum class BarcodeKind { Ean13, Ean8, Code128 };

inline constexpr int kBarcodeMaxLength = 32;

// The check digit (0..9) of the digits of an EAN-13 code without its last
// digit (12 digits) or of an EAN-8 code without its last (7 digits); -1 when
// the text is not such a run of digits.
int EanCheckDigit(const QString& digitsWithoutCheck);

// The kind of a code that passed BarcodeRefusal(); Code128 for any other.
BarcodeKind KindOfBarcode(const QString& code);

// Why the code cannot be a goods barcode, in the operator's words; empty
// when it can (an empty code can: it means none).
QString BarcodeRefusal(const QString& code);

// The in-store EAN-13 code of a serial number 1 .. 99,999,999,999:
// "2" followed by the serial in 11 digits and the check digit.  Nothing for
// a serial out of range.
std::optional<QString> InStoreBarcode(qint64 serial);

}  // namespace qf
