#pragma once
// The layout of a banded print: a report is a page set-up and a list of bands
// (title, page header, column header, group header, detail, group footer,
// summary, page footer); each band holds elements placed in millimetres
// relative to the band's top left corner.
//
// A layout is written once in a few lines with the band helpers:
//
//   Report r;
//   r.title = "进仓单";
//   r.page = PageSetup::custom(210, 140);
//   Band& head = r.add(BandKind::PageHeader, 24);
//   head.label("进仓单", {0, 0, 190, 10}, {.pt = 18, .align = Qt::AlignCenter}).name = "qrlTitle";
//   Band& line = r.add(BandKind::Detail, 6);
//   line.field("GNo", {0, 0, 30, 6});
//   line.field("Money", {150, 0, 40, 6}, {.align = kRight}).mask = "0.00";
//   r.add(BandKind::PageFooter, 6).expr("'第 '+PAGENUMBER+' 页'", {0, 0, 190, 6}, {.align = Qt::AlignCenter});
//
// Every text prints in one font family (kPrintFont) so pages are the same on
// every machine.

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

namespace qf::report {

// The layouts' "宋体" prints in this family on every machine.
inline constexpr const char* kPrintFont = "WenQuanYi Micro Hei";

inline constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kCenter = Qt::AlignCenter;

struct Style {
    double pt = 10;  // font size in points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = kLeft;
};

// Which sides of a text element carry a rule.
enum FrameSide { NoFrame = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Element {
    enum class Kind {
        Label,     // fixed text
        Field,     // a column of the current data row
        Expr,      // an expression (PAGENUMBER, DATE, SUM(field), '...'+...)
        RichText,  // HTML text that wraps inside the element's width
        Image,
        Line,      // from rect.topLeft() to rect.bottomRight()
        Box,       // a rectangle
        Barcode,   // the symbol of a field's code with its digits (report/barcodesymbol.h)
    };
    Kind kind = Kind::Label;
    QString name;  // e.g. "qrlTitle": found again with Report::element()
    QRectF rect;   // millimetres inside the band
    QString text;  // label text, field name, expression or HTML
    QString mask;  // display mask of numbers: "0.00", "####.00", "%12.2f"
    Style style;
    bool wrap = false;     // text breaks into lines inside the width
    bool stretch = false;  // a wrapped text makes its band taller to fit
    int frame = NoFrame;   // rules around a text element
    double penMm = 0.2;    // width of lines, boxes and frames
    QImage image;
    bool keepAspect = true;  // images: scaled to fit, centred
    bool visible = true;
    // Called for each printing of a text element with the text about to print
    // and its style, which it may change (a long goods name in a smaller size).
    std::function<void(QString& text, Style& style)> onPrint;

    Element& named(const QString& n) { name = n; return *this; }
    Element& masked(const QString& m) { mask = m; return *this; }
    Element& wrapping() { wrap = true; stretch = true; return *this; }
    Element& framed(int sides = FrameAll) { frame = sides; return *this; }
};

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 6;  // millimetres; stretching texts may add to it
    QString groupField;  // group header: a new group starts when this field changes
    // Deque: references returned by the helpers stay valid as elements are added.
    std::deque<Element> elements;

    Element& add(Element e);
    Element& label(const QString& text, const QRectF& mm, const Style& s = {});
    Element& field(const QString& field, const QRectF& mm, const Style& s = {});
    Element& expr(const QString& expression, const QRectF& mm, const Style& s = {});
    Element& richText(const QString& html, const QRectF& mm, const Style& s = {});
    Element& image(const QImage& img, const QRectF& mm);
    Element& line(const QPointF& fromMm, const QPointF& toMm, double penMm = 0.2);
    Element& hline(double y, double x1, double x2, double penMm = 0.2);
    Element& box(const QRectF& mm, double penMm = 0.2);
    // The barcode symbol of the field's value, as wide as the rectangle
    // allows and with bars as tall as it leaves room for.
    Element& barcode(const QString& field, const QRectF& mm);
    // A row of framed cells side by side, one per text (digit boxes of a
    // voucher, a ruled column header); cells are named names[i] when given.
    void boxRow(const QPointF& topLeftMm, double cellWidth, double cellHeight,
                const QStringList& texts, const Style& s = {.align = kCenter},
                const QStringList& names = {});
};

struct PageSetup {
    QSizeF sizeMm{210, 297};
    QMarginsF marginsMm{10, 10, 10, 10};  // left, top, right, bottom
    static PageSetup a4() { return {}; }
    static PageSetup a4Landscape() { return {{297, 210}, {10, 10, 10, 10}}; }
    // Continuous forms of the documents: 210 × 140, 210 × 280, 210 × 279.7.
    static PageSetup custom(double widthMm, double heightMm) { return {{widthMm, heightMm}, {10, 10, 10, 10}}; }
    bool landscape() const { return sizeMm.width() > sizeMm.height(); }
    double printableWidth() const { return sizeMm.width() - marginsMm.left() - marginsMm.right(); }
    double printableHeight() const { return sizeMm.height() - marginsMm.top() - marginsMm.bottom(); }
};

// A sheet of labels: the page's printable area (inside the margins) holds
// rows × columns labels with gaps between them; each data row prints the
// detail band as one label, filled row by row and page by page.  The other
// bands do not print.  A roll printer's page is one label (1 × 1).
struct LabelGrid {
    int rows = 1;
    int columns = 1;
    double gapXMm = 0;  // between two labels side by side
    double gapYMm = 0;  // between two rows
    // The size of one label on the page (negative when it does not fit).
    QSizeF labelSizeMm(const PageSetup& page) const
    {
        return {(page.printableWidth() - (columns - 1) * gapXMm) / std::max(columns, 1),
                (page.printableHeight() - (rows - 1) * gapYMm) / std::max(rows, 1)};
    }
};

struct Report {
    QString title;  // the report's title: preview caption, PDF title, print job
    PageSetup page;
    int columns = 1;  // column header and detail bands flow in this many columns
    std::optional<LabelGrid> labels;  // set: a label sheet (see LabelGrid)
    std::deque<Band> bands;

    Band& add(BandKind kind, double heightMm);
    // The first band of that kind, or nullptr.
    Band* band(BandKind kind);
    const Band* band(BandKind kind) const;
    // The element called name in any band, or nullptr.
    Element* element(const QString& name);
    // Sets the text of the named element; false when there is none.
    bool setText(const QString& name, const QString& text);
    double columnWidth() const { return page.printableWidth() / (columns > 0 ? columns : 1); }
};

}  // namespace qf::report
