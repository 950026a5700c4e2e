#pragma once
// Turns a report layout and its rows into pages, and paints the pages on any
// device: a PDF file, a printer, the preview, an image.
//
// Render() runs the data once: the page header (every page) and the title
// (first page), the column header (every page, in every column), for each row
// the group header when the group field changes, the detail band, the group
// footer when the group ends, then the summary, with the page footer at the
// bottom of every page.  A band that does not fit on the page starts the next
// column or page.  Texts are computed while paginating; the page number and
// page count are filled in when a page is painted.

#include "report/reportlayout.h"

#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QTime>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace qf::report {

class DataSource;

// One thing painted on a page, in millimetres from the paper's corner.
struct DrawItem {
    Element::Kind kind = Element::Kind::Label;  // Label stands for every plain text
    QRectF mm;
    QString text;
    Style style;
    bool wrap = false;
    int frame = NoFrame;
    double penMm = 0.2;
    QImage image;
    bool keepAspect = true;
};

struct Page {
    std::vector<DrawItem> items;
};

struct Document {
    QString title;
    PageSetup page;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page as printed, one per line in painting order.
    QString pageText(int index) const;
};

struct RenderOptions {
    QDate date = QDate::currentDate();  // DATE
    QTime time = QTime::currentTime();  // TIME
};

Document Render(const Report& report, DataSource* data, const RenderOptions& options = {});

// The printer/PDF page layout of a page set-up (no margins: pages are painted
// from the paper's corner).
QPageLayout PageLayoutOf(const PageSetup& page);
// Paints one page; the painter's origin is the paper's top left corner.
void PaintPage(QPainter& p, const Document& doc, int index);
// Paints pages first..last (0-based, inclusive) on a paged device, one per sheet.
bool PaintPages(QPagedPaintDevice& device, const Document& doc, int first, int last);
// Writes every page to a PDF file; false when the file cannot be written.
bool WritePdf(const Document& doc, const QString& path);
// A page as a picture at the given resolution (a thumbnail, a screenshot).
QImage PageImage(const Document& doc, int index, double dpi = 96);

}  // namespace qf::report
