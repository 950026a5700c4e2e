#pragma once
// Reading printed barcodes back as a scanner would: a written PDF turned
// into pictures by poppler's pdftoppm, and each symbol the print placed read
// by ZXing from its part of the page, as a scanner aimed at it reads it.

#include "report/renderer.h"

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace qftest {

struct ReadCode {
    QString format;  // "EAN-13", "EAN-8", "Code128" ...
    QString text;
};

// The symbol in the box (millimetres from the page's corner) of a page
// pictured at `dpi`; nothing when none can be read there.
std::optional<ReadCode> ReadBarcodeAt(const QImage& page, const QRectF& boxMm, int dpi);

// Every barcode element of the printed document, page by page in painting
// order, read from the PDF written of it: "EAN-13:6901234567892", or
// "unreadable" for a symbol that does not decode.
QStringList ReadPrintedBarcodes(const qf::report::Document& doc, const QString& pdf, int dpi = 300);

// Page `page` (1-based) of the PDF as a grey picture at `dpi`; a null image
// when pdftoppm fails.
QImage PdfPageImage(const QString& pdf, int page, int dpi = 300);

}  // namespace qftest
