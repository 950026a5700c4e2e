/*
 * Lays out and paints print text against a fixed reference image of 100000 dots per metre, so
 * fonts, line breaks and heights are computed in 0.01 mm units whatever device the painter is on.
 * Plain text goes through QTextLayout in layOut, HTML through QTextDocument in prepareDocument.
 * Each measuring and drawing call lays the text out afresh with the same settings, so a measured
 * height matches what is then painted. Painters must first be scaled with ScaleToHundredthsMm.
 */
#include "report/printtext.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace qf::report {

namespace {

constexpr double kUnitsPerMm = 100.0;

// 2540 dots per inch: one device pixel is 0.01 mm.
QPaintDevice* referenceDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(100000);
        img.setDotsPerMeterY(100000);
        return img;
    }();
    return &device;
}

struct LaidOutText {
    QTextLayout layout;
    double height = 0;  // 0.01 mm
    double naturalWidth = 0;
};

void layOut(LaidOutText& t, QString text, const Style& s, double widthMm, bool wrap)
{
    // '\n' becomes a line separator so QTextLayout breaks there; '\r' is dropped so CRLF gives one
    // break.
    text.replace(u'\n', QChar::LineSeparator);
    text.remove(u'\r');
    t.layout.setText(text);
    t.layout.setFont(PrintFont(s));
    // Only the horizontal alignment goes to the layout; DrawText places the text vertically
    // through verticalOffset.
    QTextOption opt(s.align & Qt::AlignHorizontal_Mask);
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    t.layout.setTextOption(opt);
    t.layout.setCacheEnabled(true);
    t.layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = t.layout.createLine();
        if (!line.isValid())
            break;
        // Without wrapping, one line holds all the text and may run past this width; naturalWidth
        // records the widest line so DrawText can tell.
        line.setLineWidth(widthMm * kUnitsPerMm);
        line.setPosition(QPointF(0, y));
        // Lines are stacked by their own height with no extra leading.
        y += line.height();
        t.naturalWidth = std::max(t.naturalWidth, line.naturalTextWidth());
    }
    t.layout.endLayout();
    t.height = y;
}

QRectF toUnits(const QRectF& mm)
{
    return {mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm};
}

double verticalOffset(Qt::Alignment align, double boxHeight, double textHeight)
{
    if (align & Qt::AlignBottom)
        return boxHeight - textHeight;
    if (align & Qt::AlignVCenter)
        return (boxHeight - textHeight) / 2;
    return 0;
}

void prepareDocument(QTextDocument& doc, const QString& html, const Style& s, double widthMm)
{
    doc.documentLayout()->setPaintDevice(referenceDevice());
    doc.setDefaultFont(PrintFont(s));
    doc.setDocumentMargin(0);
    QTextOption opt(s.align & Qt::AlignHorizontal_Mask);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(opt);
    doc.setHtml(html);
    doc.setTextWidth(widthMm * kUnitsPerMm);
}

}  // namespace

QFont PrintFont(const Style& s)
{
    QFont f(QString::fromLatin1(kPrintFont));
    f.setPointSizeF(s.pt);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    // With hinting and kerning off, the advances measured at the reference resolution still fit
    // after the page is scaled to another device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return QFont(f, referenceDevice());
}

void ScaleToHundredthsMm(QPainter& p)
{
    const QPaintDevice* d = p.device();
    // On a 600 dpi device one unit is 600 / 2540 ≈ 0.236 device pixels.
    p.scale(d->logicalDpiX() / (25.4 * kUnitsPerMm), d->logicalDpiY() / (25.4 * kUnitsPerMm));
}

double TextHeightMm(const QString& text, const Style& s, double widthMm, bool wrap)
{
    LaidOutText t;
    layOut(t, text, s, widthMm, wrap);
    return t.height / kUnitsPerMm;
}

void DrawText(QPainter& p, const QRectF& rectMm, const QString& text, const Style& s, bool wrap)
{
    if (text.isEmpty())
        return;
    LaidOutText t;
    layOut(t, text, s, rectMm.width(), wrap);
    const QRectF box = toUnits(rectMm);
    // The 1-unit (0.01 mm) margin keeps rounding from triggering the clip; text that fits is drawn
    // without one.
    const bool overflows = t.height > box.height() + 1 || t.naturalWidth > box.width() + 1;
    p.save();
    if (overflows)
        p.setClipRect(box, Qt::IntersectClip);
    p.setPen(Qt::black);
    // Taller text under bottom or centre alignment gets a negative offset, so it starts above the
    // box and the clip cuts its top.
    t.layout.draw(&p, QPointF(box.x(), box.y() + verticalOffset(s.align, box.height(), t.height)));
    p.restore();
}

double RichTextHeightMm(const QString& html, const Style& s, double widthMm)
{
    QTextDocument doc;
    prepareDocument(doc, html, s, widthMm);
    return doc.size().height() / kUnitsPerMm;
}

void DrawRichText(QPainter& p, const QRectF& rectMm, const QString& html, const Style& s)
{
    QTextDocument doc;
    prepareDocument(doc, html, s, rectMm.width());
    const QRectF box = toUnits(rectMm);
    p.save();
    p.translate(box.topLeft());
    // Drawing is limited to the box; there is no vertical alignment for HTML, which always starts
    // at the top.
    doc.drawContents(&p, QRectF(0, 0, box.width(), box.height()));
    p.restore();
}

}  // namespace qf::report
