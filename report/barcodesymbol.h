#pragma once
// Barcode symbols on the printed page, drawn as vectors so they scan at any
// size and resolution.  The bars and the digits under them come from libzint
// (ZBarcode_Encode_and_Buffer_Vector); this file only places them.  The kind
// follows the code (common/barcode.h): 13 digits EAN-13, 8 digits EAN-8, any
// other code Code 128 with its quiet zones.

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace qf::report {

// A symbol in millimetres from its top left corner.
struct BarcodeSymbol {
    struct Text {
        QRectF mm;       // the box the text is centred, left- or right-aligned in
        Qt::Alignment align;
        double pt = 8;   // font size in points
        QString text;
    };
    QSizeF sizeMm;       // the whole symbol, quiet zones and digits included
    std::vector<QRectF> bars;
    std::vector<Text> texts;
};

// The symbol of the code as large as fits into a box of the given size:
// as wide as the box and its bars as tall as the box leaves room for (at
// least 10 modules; a box too flat for that gets a narrower symbol).
// Nothing when the code is empty or cannot be encoded (a wrong EAN check
// digit, a character outside printable ASCII, more than 32 characters).
std::optional<BarcodeSymbol> LayOutBarcode(const QString& code, const QSizeF& boxMm);

// Paints the symbol centred in the box; the painter is set to 0.01 mm units
// (ScaleToHundredthsMm).  Nothing is painted for a code LayOutBarcode refuses.
void DrawBarcode(QPainter& p, const QRectF& boxMm, const QString& code);

}  // namespace qf::report
