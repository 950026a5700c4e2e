// Barcode symbols on the printed page: drawn by libzint as vectors into the
// PDF, read back by a scanner's decoder (ZXing) from the page rendered at a
// printer's resolution, at several sizes; and label sheets placing one
// label per row in a grid of cells.
#include "pdftext.h"
#include "report/barcodesymbol.h"
#include "report/datasource.h"
#include "report/renderer.h"
#include "support/barcodereader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf::report;

namespace {

// One symbol per row of codes, in boxes of the given size down the page,
// each under its code as a caption.
Document symbols(const QStringList& codes, const QSizeF& box, bool caption = true)
{
    Report r;
    r.title = QStringLiteral("条码");
    r.page = PageSetup::a4();
    Band& d = r.add(BandKind::Detail, box.height() + 6);
    if (caption)
        d.field(QStringLiteral("Code"), {0, 0, 60, 5});
    d.barcode(QStringLiteral("Code"), QRectF(QPointF(0, 5), box));
    RowSet rows({QStringLiteral("Code")});
    for (const QString& c : codes)
        rows.addRow({c});
    return Render(r, &rows);
}

QStringList decoded(const Document& doc, const QString& pdf, int dpi)
{
    EXPECT_TRUE(WritePdf(doc, pdf));
    return qftest::ReadPrintedBarcodes(doc, pdf, dpi);
}

}  // namespace

TEST(Barcodes, PrintedSymbolsDecode)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QSizeF box;  // mm
        int dpi;
    } const cases[] = {
        {"label size", {36, 14}, 300},
        {"a roll label at a thermal printer's resolution", {50, 15}, 203},
        {"large", {90, 40}, 150},
    };
    const QStringList codes{QStringLiteral("6901234567892"), QStringLiteral("96385074"), QStringLiteral("A01-001/x")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList read = decoded(symbols(codes, c.box), dir.filePath(QStringLiteral("codes.pdf")), c.dpi);
        EXPECT_EQ(read, (QStringList{"EAN-13:6901234567892", "EAN-8:96385074", "Code128:A01-001/x"}));
    }
}

TEST(Barcodes, TheDigitsPrintUnderTheBarsAsText)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("digits.pdf"));
    ASSERT_TRUE(WritePdf(symbols({QStringLiteral("6901234567892")}, {40, 20}, false), pdf));
    const QString text = reporttest::pdfText(pdf).simplified();
    // EAN-13 reads 6 901234 567892 under its bars.
    EXPECT_TRUE(text.contains(QStringLiteral("901234"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("567892"))) << text.toStdString();
}

TEST(Barcodes, WhatCannotBeASymbolPrintsNone)
{
    for (const QString& code : {QString(), QStringLiteral("6901234567891"), QStringLiteral("中文"), QString(40, u'x')})
        EXPECT_FALSE(LayOutBarcode(code, {40, 20})) << code.toStdString();
    const std::optional<BarcodeSymbol> s = LayOutBarcode(QStringLiteral("6901234567892"), {40, 20});
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->sizeMm.width(), 40, 0.01);
    EXPECT_NEAR(s->sizeMm.height(), 20, 0.01);
    EXPECT_EQ(s->bars.size(), 30u);  // 3 guards × 2 bars, 12 digits × 2 bars
    // A flat box gets bars of 10 modules at least, in a narrower symbol.
    const std::optional<BarcodeSymbol> flat = LayOutBarcode(QStringLiteral("6901234567892"), {40, 4});
    ASSERT_TRUE(flat);
    EXPECT_LT(flat->sizeMm.width(), 40);
    EXPECT_NEAR(flat->sizeMm.height(), 4, 0.01);
}

TEST(Barcodes, LabelSheetsFillRowByRowThenPageByPage)
{
    Report r;
    r.page.sizeMm = {100, 60};
    r.page.marginsMm = {5, 4, 5, 4};
    r.labels = LabelGrid{2, 3, 2, 1};  // 2 rows × 3 columns, 2 mm and 1 mm apart
    const QSizeF label = r.labels->labelSizeMm(r.page);
    EXPECT_NEAR(label.width(), (90 - 4) / 3.0, 1e-9);
    EXPECT_NEAR(label.height(), (52 - 1) / 2.0, 1e-9);
    r.add(BandKind::Detail, label.height()).field(QStringLiteral("N"), {0, 0, 10, 5});
    r.add(BandKind::PageHeader, 5).label(QStringLiteral("页眉"), {0, 0, 10, 5});  // a sheet prints labels only
    RowSet rows({QStringLiteral("N")});
    for (int i = 1; i <= 8; ++i)
        rows.addRow({i});
    const Document doc = Render(r, &rows);
    ASSERT_EQ(doc.pageCount(), 2);
    ASSERT_EQ(doc.pages[0].items.size(), 6u);
    EXPECT_EQ(doc.pageText(0), QStringLiteral("1\n2\n3\n4\n5\n6"));
    EXPECT_EQ(doc.pageText(1), QStringLiteral("7\n8"));
    const QPointF fifth = doc.pages[0].items[4].mm.topLeft();
    EXPECT_NEAR(fifth.x(), 5 + label.width() + 2, 1e-9);
    EXPECT_NEAR(fifth.y(), 4 + label.height() + 1, 1e-9);
    // No rows: one empty sheet.
    RowSet none({QStringLiteral("N")});
    EXPECT_EQ(Render(r, &none).pageCount(), 1);
}
