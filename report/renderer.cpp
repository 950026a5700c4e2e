/*
 * Lays a report out on pages as positioned draw items and paints those pages. Paginator walks the
 * data source once and turns each band into an Instance, whose items sit relative to the band's
 * corner. place() then shifts those items onto the current page at a cursor that Paginator keeps
 * together with the column and page state. Two Scope totals, one for the whole report and one for
 * the current group, feed the sum and count of expressions. Render() returns the finished
 * Document. PaintPage() draws one page in hundredths of a millimetre and fills in page marks only
 * then; PaintPages(), WritePdf() and PageImage() drive it on printers, PDF files and images.
 */
#include "report/renderer.h"

#include "report/barcodesymbol.h"
#include "report/datasource.h"
#include "report/expression.h"
#include "report/mask.h"
#include "report/printtext.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextDocumentFragment>
#include <map>

namespace qf::report {

namespace {

// Tolerance for comparing millimetre positions, so that rounding in sums of doubles neither sends
// a band that exactly fits to the next page nor misses an element lying on a band's bottom edge.
constexpr double kEps = 0.001;  // mm

// Column bands flow inside one column's width at columnX(). Every other kind (title, page header,
// summary, page footer) spans the page from the left margin.
bool isColumnBand(BandKind k)
{
    return k == BandKind::ColumnHeader || k == BandKind::GroupHeader || k == BandKind::Detail
        || k == BandKind::GroupFooter;
}

// Running totals of a scope: the whole report or the current group.
struct Scope {
    // Keyed by the lower-cased field name, so SUM lookups ignore case.
    std::map<QString, double> sums;
    int count = 0;

    void clear()
    {
        sums.clear();
        count = 0;
    }
    // Every row adds one to count, but only values that NumberOf accepts reach the sums. For
    // example, Money values of 12.5 and 3 give a count of 2 and a sum of 15.5.
    void add(const DataSource& data, const QStringList& fields)
    {
        ++count;
        for (const QString& f : fields) {
            double v = 0;
            if (NumberOf(data.value(f), &v))
                sums[f.toLower()] += v;
        }
    }
    // A field that never held a number, or was never summed, reads as 0.
    double sum(const QString& field) const
    {
        const auto it = sums.find(field.toLower());
        return it == sums.end() ? 0.0 : it->second;
    }
};

// A band made concrete for one row: its items relative to the band's corner.
struct Instance {
    std::vector<DrawItem> items;
    // The band's height, grown when a stretching text needs more room.
    double height = 0;
};

// Single-use: run() moves m_doc out, so each Paginator renders exactly one document.
class Paginator {
public:
    // Only the fields that SummedFields finds in some expression are totalled per row. The body
    // ends above the page footer: an A4 page with a 10 mm bottom margin and a 6 mm footer gives
    // 297 − 10 − 6 = 281 mm.
    Paginator(const Report& r, DataSource* data, const RenderOptions& o) : m_r(r), m_data(data), m_opt(o)
    {
        m_doc.title = r.title;
        m_doc.page = r.page;
        for (const Band& b : r.bands)
            for (const Element& e : b.elements)
                if (e.kind == Element::Kind::Expr)
                    m_sumFields << SummedFields(e.text);
        m_sumFields.removeDuplicates();
        const Band* footer = r.band(BandKind::PageFooter);
        m_bodyBottom = r.page.sizeMm.height() - r.page.marginsMm.bottom() - (footer ? footer->height : 0);
    }

    Document run()
    {
        // A label sheet uses a separate flow that places only the detail band.
        if (m_r.labels)
            return runLabels(*m_r.labels);
        const Band* groupHeader = m_r.band(BandKind::GroupHeader);
        const Band* groupFooter = groupHeader ? m_r.band(BandKind::GroupFooter) : nullptr;
        const Band* detail = m_r.band(BandKind::Detail);
        // A group header without a group field prints no groups at all.
        const bool grouped = groupHeader && !groupHeader->groupField.isEmpty();

        // the page header of the first page already sees the first row
        if (m_data)
            m_data->reset();
        bool more = m_data && m_data->next();
        startPage();
        RowSet lastRow;  // the group footer prints after the next row has been read
        bool first = true;
        QString groupKey;
        for (; more; more = m_data->next()) {
            if (grouped) {
                const QString key = FormatValue(m_data->value(groupHeader->groupField));
                // Groups are compared by the formatted value, so values that format alike fall
                // into one group.
                if (first || key != groupKey) {
                    if (!first && groupFooter)
                        printBand(*groupFooter, &lastRow, m_group);
                    // Cleared before the header prints, so a header's group sums start at zero.
                    m_group.clear();
                    groupKey = key;
                    // Reserving one detail height keeps a header from ending alone at the foot of
                    // a column. With a header at 270 mm, a header height of 8, a detail height of
                    // 6 and a body bottom of 281: 270 + 8 + 6 = 284 > 281, so the header moves on.
                    printBand(*groupHeader, m_data, m_group, detail ? detail->height : 0);
                }
            }
            // Rows are added before the detail prints, so a running SUM in the detail includes its
            // own row.
            m_total.add(*m_data, m_sumFields);
            m_group.add(*m_data, m_sumFields);
            if (detail)
                printBand(*detail, m_data, m_total);
            if (groupFooter)
                lastRow = snapshot(*m_data);
            first = false;
        }
        // Closes the last group; !first guarantees that at least one row was read.
        if (grouped && groupFooter && !first)
            printBand(*groupFooter, &lastRow, m_group);
        if (const Band* summary = m_r.band(BandKind::Summary))
            printBand(*summary, m_data, m_total);
        // Only the last page's footer is printed here; earlier pages get theirs when printBand
        // breaks the page.
        finishPage();
        return std::move(m_doc);
    }

private:
    // A label sheet: one detail band per row in the next cell of the grid.
    Document runLabels(const LabelGrid& grid)
    {
        const Band* detail = m_r.band(BandKind::Detail);
        const QSizeF label = grid.labelSizeMm(m_r.page);
        // Cells fill row by row. On a 3 × 2 grid, n = 7 gives perPage 6, cell 1, row 0 and column
        // 1 on the second page.
        const int perPage = std::max(grid.rows, 1) * std::max(grid.columns, 1);
        int n = 0;
        if (m_data)
            m_data->reset();
        // Without a detail band the loop never runs and the result is one empty page.
        for (bool more = m_data && m_data->next(); more && detail; more = m_data->next(), ++n) {
            if (n % perPage == 0)
                m_doc.pages.emplace_back();
            const int cell = n % perPage;
            const int row = cell / std::max(grid.columns, 1);
            const int col = cell % std::max(grid.columns, 1);
            m_total.add(*m_data, m_sumFields);
            // Page headers and footers are never placed on label sheets, since startPage() and
            // finishPage() are not called here.
            place(instantiate(*detail, m_data, m_total), m_r.page.marginsMm.left() + col * (label.width() + grid.gapXMm),
                  m_r.page.marginsMm.top() + row * (label.height() + grid.gapYMm));
        }
        // A document always has at least one page, even with no rows.
        if (m_doc.pages.empty())
            m_doc.pages.emplace_back();
        return std::move(m_doc);
    }

    // Copies the current row into a one-row RowSet and moves it onto that row with next(), so a
    // group footer still reads the group's last values after the source has advanced.
    static RowSet snapshot(const DataSource& data)
    {
        const QStringList names = data.fieldNames();
        QVariantList row;
        for (const QString& n : names)
            row << data.value(n);
        RowSet one(names, {row});
        one.next();
        return one;
    }

    // Two columns on a 210 mm page with 10 mm margins are 95 mm wide each, so column 1 starts at
    // 10 + 95 = 105 mm.
    double columnX() const { return m_r.page.marginsMm.left() + m_col * m_r.columnWidth(); }

    void startPage()
    {
        m_doc.pages.emplace_back();
        m_y = m_r.page.marginsMm.top();
        // The page header goes first, so on page 1 the title appears below it.
        if (const Band* b = m_r.band(BandKind::PageHeader))
            placeAtCursor(instantiate(*b, m_data, m_total), m_r.page.marginsMm.left());
        if (m_doc.pages.size() == 1)
            if (const Band* b = m_r.band(BandKind::Title))
                placeAtCursor(instantiate(*b, m_data, m_total), m_r.page.marginsMm.left());
        // Columns begin below the headers, and the lowest point is reset for the new page.
        m_colTop = m_y;
        m_lowest = m_y;
        m_col = 0;
        startColumn();
    }

    void startColumn()
    {
        m_y = m_colTop;
        m_bodyPlaced = false;
        if (const Band* b = m_r.band(BandKind::ColumnHeader))
            placeAtCursor(instantiate(*b, m_data, m_total), columnX());
    }

    // Anchored to the bottom margin by the instantiated height (which a stretching text may have
    // grown), whatever the cursor position.
    void finishPage()
    {
        const Band* b = m_r.band(BandKind::PageFooter);
        if (!b)
            return;
        const Instance inst = instantiate(*b, m_data, m_total);
        const double y = m_r.page.sizeMm.height() - m_r.page.marginsMm.bottom() - inst.height;
        place(inst, m_r.page.marginsMm.left(), y);
    }

    // Places a band below what is on the page; a band that does not fit
    // (with reserve millimetres to spare) moves to the next column or page,
    // unless nothing has been placed there yet.
    void printBand(const Band& band, const DataSource* data, const Scope& scope, double reserve = 0)
    {
        const Instance inst = instantiate(band, data, scope);
        const bool column = isColumnBand(band.kind);
        // A page-wide band has to clear the lowest column, not just the current one.
        auto top = [&] { return column ? m_y : std::max(m_y, m_lowest); };
        // The m_bodyPlaced guard means a band taller than the whole body is still placed, at the
        // top of a fresh column or page, instead of breaking forever.
        if (m_bodyPlaced && top() + inst.height + reserve > m_bodyBottom + kEps) {
            if (column && m_col + 1 < m_r.columns) {
                ++m_col;
                startColumn();
            } else {
                finishPage();
                startPage();
            }
        }
        if (!column && m_r.columns > 1) {
            // a band across the page goes below every column; columns start again under it
            m_y = std::max(m_y, m_lowest);
            m_col = 0;
        }
        placeAtCursor(inst, column ? columnX() : m_r.page.marginsMm.left());
        // Columns after a page-wide band start again just under it.
        if (!column && m_r.columns > 1)
            m_colTop = m_y;
        m_bodyPlaced = true;
    }

    void placeAtCursor(const Instance& inst, double x)
    {
        place(inst, x, m_y);
        m_y += inst.height;
        // Tracks the deepest column, so that page-wide bands and page breaks can clear all
        // columns.
        m_lowest = std::max(m_lowest, m_y);
    }

    void place(const Instance& inst, double x, double y)
    {
        std::vector<DrawItem>& items = m_doc.pages.back().items;
        // Each item is copied and then shifted, so the same Instance could be placed at several
        // positions.
        for (DrawItem it : inst.items) {
            it.mm.translate(x, y);
            items.push_back(std::move(it));
        }
    }

    Instance instantiate(const Band& band, const DataSource* data, const Scope& scope) const
    {
        ExprContext ctx;
        ctx.data = data;
        // Captures scope by reference, so the context is valid only during this call.
        ctx.sum = [&scope](const QString& f) { return scope.sum(f); };
        ctx.count = scope.count;
        ctx.date = m_opt.date;
        ctx.time = m_opt.time;

        Instance inst;
        // Starts at the band's height; stretched texts can only push it lower, never raise it.
        double bottom = band.height;
        std::vector<const Element*> sources;
        for (const Element& e : band.elements) {
            // A skipped element adds nothing to sources, so items and sources stay index-aligned.
            if (!e.visible)
                continue;
            DrawItem it;
            it.kind = e.kind;
            it.mm = e.rect;
            it.style = e.style;
            it.wrap = e.wrap;
            it.frame = e.frame;
            it.penMm = e.penMm;
            it.keepAspect = e.keepAspect;
            switch (e.kind) {
            case Element::Kind::Label: it.text = e.text; break;
            case Element::Kind::Field:
                // Fields and expressions become plain labels here, which is why PaintPage ignores
                // those two kinds.
                it.kind = Element::Kind::Label;
                it.text = FormatValue(data ? data->value(e.text) : QVariant(), e.mask);
                break;
            case Element::Kind::Expr:
                it.kind = Element::Kind::Label;
                it.text = FormatValue(EvaluateExpr(e.text, ctx), e.mask);
                break;
            case Element::Kind::RichText: it.text = e.text; break;
            case Element::Kind::Image: it.image = e.image; break;
            // The barcode gets the field's value formatted without the element's mask.
            case Element::Kind::Barcode: it.text = FormatValue(data ? data->value(e.text) : QVariant()); break;
            case Element::Kind::Line:
            case Element::Kind::Box: break;
            }
            // Runs after the text is resolved, so the hook sees and may change the final text and
            // style.
            if (e.onPrint && (it.kind == Element::Kind::Label || it.kind == Element::Kind::RichText))
                e.onPrint(it.text, it.style);
            // Only wrapped, stretching texts are measured. An element at top 2 mm whose text needs
            // 11 mm, in an 8 mm band, gives bottom = max(8, 2 + 11) = 13.
            if (e.stretch && e.wrap) {
                const double h = it.kind == Element::Kind::RichText
                    ? RichTextHeightMm(it.text, it.style, e.rect.width())
                    : TextHeightMm(it.text, it.style, e.rect.width(), true);
                if (h > e.rect.height()) {
                    it.mm.setHeight(h);
                    bottom = std::max(bottom, e.rect.top() + h);
                }
            }
            inst.items.push_back(std::move(it));
            sources.push_back(&e);
        }
        // The growth step runs only when a text actually made the band taller.
        if (bottom > band.height + kEps)
            growToBottom(inst, sources, band.height, bottom);
        inst.height = bottom;
        return inst;
    }

    // Rules, boxes and cells that reach the band's bottom edge follow it down
    // when a wrapped text makes the band taller, so ruled rows stay closed.
    static void growToBottom(Instance& inst, const std::vector<const Element*>& sources, double oldBottom,
                             double newBottom)
    {
        // Elements are compared with their original rectangles from sources, not the grown ones.
        // When a band grows from 6 to 13 mm, a box with its bottom at 6 and an hline at y 6 both
        // move to 13.
        auto atBottom = [&](double y) { return std::abs(y - oldBottom) < kEps; };
        for (size_t i = 0; i < inst.items.size(); ++i) {
            DrawItem& it = inst.items[i];
            const QRectF& orig = sources[i]->rect;
            // Each end of a line moves on its own, so a vertical rule from 0 to 6 stretches to 13
            // while a line wholly above the edge stays put.
            if (it.kind == Element::Kind::Line) {
                QPointF a = orig.topLeft(), b = orig.bottomRight();
                if (atBottom(a.y()))
                    a.setY(newBottom);
                if (atBottom(b.y()))
                    b.setY(newBottom);
                it.mm = QRectF(a, b);
            } else if (atBottom(orig.bottom())) {
                it.mm.setBottom(newBottom);
            }
        }
    }

    const Report& m_r;
    DataSource* m_data;
    RenderOptions m_opt;
    Document m_doc;
    QStringList m_sumFields;
    Scope m_total;
    Scope m_group;
    double m_bodyBottom = 0;
    double m_y = 0;       // where the next band goes in the current column
    double m_colTop = 0;  // where the columns begin on this page
    double m_lowest = 0;  // the lowest point reached by any column
    int m_col = 0;
    bool m_bodyPlaced = false;
};

QRectF units(const QRectF& mm)
{
    // Converts to hundredths of a millimetre, the unit PaintPage sets up with ScaleToHundredthsMm.
    return {mm.x() * 100, mm.y() * 100, mm.width() * 100, mm.height() * 100};
}

QPen rulePen(double mm)
{
    // Pen widths use the same unit; square caps and mitre joins make frame sides meet at the
    // corners.
    return QPen(Qt::black, mm * 100, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

void drawFrame(QPainter& p, const DrawItem& it)
{
    // frame is a bit set: 5 draws only the left and right sides.
    if (it.frame == NoFrame)
        return;
    const QRectF r = units(it.mm);
    p.setPen(rulePen(it.penMm));
    if (it.frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (it.frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (it.frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (it.frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawImage(QPainter& p, const DrawItem& it)
{
    if (it.image.isNull())
        return;
    QRectF target = units(it.mm);
    // The image is fitted inside the target and centred. A 400 × 200 picture in a 30 × 30 mm cell
    // prints 30 × 15 mm, with 7.5 mm above and below.
    if (it.keepAspect) {
        const QSizeF fitted = QSizeF(it.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    p.drawImage(target, it.image);
}

}  // namespace

QString Document::pageText(int index) const
{
    QStringList lines;
    // An index out of range gives an empty string.
    if (index < 0 || index >= pageCount())
        return {};
    for (const DrawItem& it : pages[size_t(index)].items) {
        // Page marks are resolved with 1-based page numbers, just as when painting. Images, lines
        // and boxes contribute no text.
        if (it.kind == Element::Kind::Label)
            lines << ResolvePageMarks(it.text, index + 1, pageCount());
        else if (it.kind == Element::Kind::RichText)
            lines << QTextDocumentFragment::fromHtml(it.text).toPlainText();
        else if (it.kind == Element::Kind::Barcode && !it.text.isEmpty())
            lines << it.text;
    }
    return lines.join(u'\n');
}

Document Render(const Report& report, DataSource* data, const RenderOptions& options)
{
    return Paginator(report, data, options).run();
}

QPageLayout PageLayoutOf(const PageSetup& page)
{
    const QSizeF s = page.sizeMm;
    // A landscape size that is a standard size turned sideways keeps that standard size in
    // landscape: 297 × 210 becomes A4 landscape. Other sizes, such as 210 × 140, stay custom
    // portrait at their exact dimensions.
    if (s.width() > s.height()) {
        const QPageSize::PageSizeId id = QPageSize::id(s.transposed(), QPageSize::Millimeter, QPageSize::ExactMatch);
        if (id != QPageSize::Custom)
            return QPageLayout(QPageSize(id), QPageLayout::Landscape, QMarginsF());
    }
    return QPageLayout(QPageSize(s, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF());
}

void PaintPage(QPainter& p, const Document& doc, int index)
{
    if (index < 0 || index >= doc.pageCount())
        return;
    // save()/restore() leave the caller's painter state as it was.
    p.save();
    ScaleToHundredthsMm(p);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (const DrawItem& it : doc.pages[size_t(index)].items) {
        switch (it.kind) {
        case Element::Kind::Label:
            DrawText(p, it.mm, ResolvePageMarks(it.text, index + 1, doc.pageCount()), it.style, it.wrap);
            drawFrame(p, it);
            break;
        case Element::Kind::RichText:
            DrawRichText(p, it.mm, it.text, it.style);
            drawFrame(p, it);
            break;
        case Element::Kind::Image: drawImage(p, it); break;
        case Element::Kind::Line:
            p.setPen(rulePen(it.penMm));
            p.drawLine(units(it.mm).topLeft(), units(it.mm).bottomRight());
            break;
        case Element::Kind::Box:
            p.setPen(rulePen(it.penMm));
            p.setBrush(Qt::NoBrush);
            p.drawRect(units(it.mm));
            break;
        case Element::Kind::Barcode: DrawBarcode(p, it.mm, it.text); break;
        case Element::Kind::Field:
        case Element::Kind::Expr: break;  // resolved to labels while paginating
        }
    }
    p.restore();
}

bool PaintPages(QPagedPaintDevice& device, const Document& doc, int first, int last)
{
    // The requested range is clamped to the document. When nothing remains, as with an empty
    // document, the painter still begins and ends but paints no page.
    first = std::max(first, 0);
    last = std::min(last, doc.pageCount() - 1);
    device.setPageLayout(PageLayoutOf(doc.page));
    QPainter p;
    if (!p.begin(&device))
        return false;
    for (int i = first; i <= last; ++i) {
        // A new sheet is requested between pages, never before the first.
        if (i > first)
            device.newPage();
        PaintPage(p, doc, i);
    }
    return p.end();
}

bool WritePdf(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    // Sets the PDF writer's resolution to 1200 dpi; PaintPage scales to millimetres.
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("晴枫进销存"));
    return PaintPages(writer, doc, 0, doc.pageCount() - 1);
}

QImage PageImage(const Document& doc, int index, double dpi)
{
    const QSizeF mm = doc.page.sizeMm;
    // A 210 mm width at 96 dpi gives 210 / 25.4 × 96 ≈ 793.7, rounded to 794 pixels.
    QImage img(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // 96 dpi is 96 / 0.0254 ≈ 3779.5, stored as 3780 dots per metre.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A freshly created QImage holds no defined pixels, so the page is first filled white.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, doc, index);
    p.end();
    return img;
}

}  // namespace qf::report
