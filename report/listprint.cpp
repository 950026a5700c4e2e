/*
 * Turns a ListPrint description into a banded Report: a page header with company, title and
 * optional subtitle, a ruled column-title band, a detail band with one wrapping field per column,
 * a total band when any column sums, and a footer with page number and print date. Titles, detail
 * fields and totals share the geometry from columnCells, so they line up. RenderListPrint builds
 * this report and renders it against the list's DataSource, or against a copy of its rows.
 */
#include "report/listprint.h"

#include "app/companyinfo.h"
#include "app/settings.h"

namespace qf::report {

namespace {

constexpr double kCellPad = 1.0;  // mm of air left and right of a cell's text

// Left edges and widths of the columns in millimetres across `width`.
std::vector<QRectF> columnCells(const std::vector<ListColumn>& cols, double width, double height)
{
    // Negative widths count as zero. Example: widths 25, 60, 12 over 190 mm give a total of 97, so
    // the first column gets 25 × 190 / 97 ≈ 48.97 mm.
    double total = 0;
    for (const ListColumn& c : cols)
        total += std::max(c.width, 0.0);
    std::vector<QRectF> cells;
    double x = 0;
    for (const ListColumn& c : cols) {
        // When every width is zero or negative, the columns share the width equally; an empty list
        // never divides because the loop does not run.
        const double w = total > 0 ? std::max(c.width, 0.0) * width / total : width / double(cols.size());
        cells.emplace_back(x, 0, w, height);
        x += w;
    }
    return cells;
}

QRectF padded(const QRectF& cell)
{
    // Only the sides shrink, 1 mm each; the height stays.
    return cell.adjusted(kCellPad, 0, -kCellPad, 0);
}

}  // namespace

QString DefaultCompanyName()
{
    // A trimmed, non-empty configured name takes precedence over the company header.
    const QString configured = iniSettings().Company.trimmed();
    return configured.isEmpty() ? companyHeader().CompName : configured;
}

Report BuildListReport(const ListPrint& lp)
{
    Report r;
    r.title = lp.reportTitle;
    r.page = lp.landscape ? PageSetup::a4Landscape() : PageSetup::a4();
    r.page.marginsMm = lp.marginsMm;
    // At least one page column, whatever the description asks for.
    r.columns = std::max(1, lp.pageColumns);
    const double width = r.page.printableWidth();
    const double columnWidth = r.columnWidth();
    const Style text{.pt = lp.fontPt};

    // 20 mm holds the company (0 to 9 mm) and the title (10 to 18 mm); the subtitle at 19 to 25 mm
    // needs 26.
    const double headerHeight = lp.subtitle.isEmpty() ? 20 : 26;
    Band& header = r.add(BandKind::PageHeader, headerHeight);
    const QString company = lp.company.isEmpty() ? DefaultCompanyName() : lp.company;
    header.label(company, {0, 0, width, 9}, {.pt = lp.titlePt, .bold = true, .align = kCenter}).named("qrlTitle");
    header.label(lp.title, {0, 10, width, 8}, {.pt = lp.titlePt - 2, .align = kCenter}).named("qrlTop");
    if (!lp.subtitle.isEmpty())
        header.label(lp.subtitle, {0, 19, width, 6}, text).named("qrlSubTitle");

    // a gap of 4 mm between page columns
    const double tableWidth = r.columns > 1 ? columnWidth - 4 : columnWidth;
    const std::vector<QRectF> heads = columnCells(lp.columns, tableWidth, 7);
    Band& columnHeader = r.add(BandKind::ColumnHeader, 7);
    columnHeader.hline(0, 0, tableWidth, 0.3);
    columnHeader.hline(7, 0, tableWidth, 0.3);
    for (size_t i = 0; i < lp.columns.size(); ++i)
        columnHeader.label(lp.columns[i].title, padded(heads[i]), {.pt = lp.fontPt, .bold = true, .align = kCenter});

    // Same x positions and widths as the titles, since both come from the same widths; only the
    // height differs.
    const std::vector<QRectF> cells = columnCells(lp.columns, tableWidth, 6);
    Band& detail = r.add(BandKind::Detail, 6);
    for (size_t i = 0; i < lp.columns.size(); ++i) {
        const ListColumn& c = lp.columns[i];
        detail.field(c.field, padded(cells[i]), {.pt = lp.fontPt, .align = c.align}).masked(c.mask).wrapping();
    }
    detail.hline(6, 0, tableWidth, 0.1);

    bool anySum = false;
    for (const ListColumn& c : lp.columns)
        anySum = anySum || c.sum;
    if (anySum) {
        Band& summary = r.add(BandKind::Summary, 7);
        summary.hline(0, 0, tableWidth, 0.3);
        double labelRight = 0;
        // The label spans up to the right edge of the last column before the first summed one;
        // when the first column sums, labelRight stays 0 and no label is printed.
        for (size_t i = 0; i < lp.columns.size() && !lp.columns[i].sum; ++i)
            labelRight = cells[i].right();
        if (labelRight > 0)
            summary.label(lp.sumLabel, padded({0, 0, labelRight, 7}), {.pt = lp.fontPt, .bold = true}).named("qrlSumLabel");
        for (size_t i = 0; i < lp.columns.size(); ++i) {
            const ListColumn& c = lp.columns[i];
            // The total's mask is sumMask, else the rows' mask, else "0.00".
            if (c.sum)
                summary.expr(QStringLiteral("SUM(%1)").arg(c.field), padded(QRectF(cells[i].x(), 0, cells[i].width(), 7)),
                             {.pt = lp.fontPt, .bold = true, .align = c.align})
                    .masked(!c.sumMask.isEmpty() ? c.sumMask : c.mask.isEmpty() ? QStringLiteral("0.00") : c.mask);
        }
    }

    Band& footer = r.add(BandKind::PageFooter, 7);
    // Footer texts are expressions; the page mark they leave is replaced when the page is painted.
    footer.expr(QStringLiteral("'第 '+PAGENUMBER+' 页'"), {0, 1, width, 6}, {.pt = lp.fontPt, .align = kCenter})
        .named("qrlPage");
    // Right-aligned in the last 60 mm of the printable width.
    footer.expr(QStringLiteral("'打印日期:  '+DATE"), {width - 60, 1, 60, 6}, {.pt = lp.fontPt, .align = kRight})
        .named("qrlDate");
    return r;
}

Document RenderListPrint(const ListPrint& lp, const RenderOptions& options)
{
    const Report r = BuildListReport(lp);
    // A set source takes precedence over the rows.
    if (lp.source)
        return Render(r, lp.source, options);
    // Render receives a pointer to a local copy, so lp itself stays unchanged.
    RowSet rows = lp.rows;
    return Render(r, &rows, options);
}

}  // namespace qf::report
