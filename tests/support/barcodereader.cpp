/*
 * Reads printed barcodes back from a PDF. PdfPageImage rasterises one page into a temporary
 * directory with pdftoppm. ReadBarcodeAt cuts a bordered part of that page around a millimetre box
 * and decodes it with ZXing. ReadPrintedBarcodes walks the document's pages, pictures each page
 * once, and reads every barcode item of that page. Its output has exactly one entry per barcode
 * item, in item order.
 */
#include "support/barcodereader.h"

#include <QProcess>
#include <QTemporaryDir>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace qftest {

std::optional<ReadCode> ReadBarcodeAt(const QImage& page, const QRectF& boxMm, int dpi)
{
    // A little of the paper around the box, as the scanner sees it.
    const double px = dpi / 25.4;
    // The box grows by 2 mm on each side and is clipped to the page. At 300 dpi, a box at (5, 5)
    // of 10 × 20 mm covers roughly pixels (35, 35), 165 × 283.
    const QRect part = QRectF((boxMm.x() - 2) * px, (boxMm.y() - 2) * px, (boxMm.width() + 4) * px,
                              (boxMm.height() + 4) * px)
                           .toAlignedRect()
                           .intersected(page.rect());
    const QImage grey = page.copy(part).convertToFormat(QImage::Format_Grayscale8);
    // The stride is passed separately because QImage pads each row to a multiple of 4 bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Only symbols printed upright are tried.
    hints.setTryRotate(false);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    if (!r.isValid())
        return std::nullopt;
    return ReadCode{QString::fromLatin1(ZXing::ToString(r.format())), QString::fromStdString(r.text())};
}

QStringList ReadPrintedBarcodes(const qf::report::Document& doc, const QString& pdf, int dpi)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QImage page = PdfPageImage(pdf, i + 1, dpi);
        for (const qf::report::DrawItem& it : doc.pages[size_t(i)].items) {
            if (it.kind != qf::report::Element::Kind::Barcode)
                continue;
            // When the page could not be pictured, each barcode on it still yields an "unreadable"
            // entry.
            const std::optional<ReadCode> c = page.isNull() ? std::nullopt : ReadBarcodeAt(page, it.mm, dpi);
            out << (c ? c->format + u':' + c->text : QStringLiteral("unreadable"));
        }
    }
    return out;
}

QImage PdfPageImage(const QString& pdf, int page, int dpi)
{
    // The directory and the PNG in it are removed on return, after QImage has already loaded the
    // file.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    // With -singlefile, pdftoppm writes prefix.png without a page-number suffix, which is the name
    // read back below.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"),
                                         QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                         pdf, prefix});
    // A run longer than 60 s, or a non-zero exit, gives a null image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

}  // namespace qftest
