/*
 * Lays out the finance prints as report bands and feeds them rows of text. Each grid line becomes
 * a RowSet row whose fields F0, F1, ... match the table columns built by printparts::addTable. The
 * month ledger spreads its columns over the printable width in proportion to their widths and
 * prints totals under the amount columns. The statement uses fixed columns and closing lines, and
 * StatementSheet places the same statement as spreadsheet cells.
 */
#include "finance/ledgerprint.h"

#include "documents/printparts.h"

namespace qf {

using printparts::Column;
using report::Band;
using report::BandKind;
using report::Element;
using report::kCenter;
using report::kLeft;
using report::kRight;
using report::PageSetup;
using report::Report;
using report::RowSet;
using report::Style;

namespace {

const Style kText{.pt = 10};

// Field names are positional: column i reads field Fi, so layout columns and row values must be
// produced in the same order.
QStringList fieldNames(qsizetype count)
{
    QStringList fields;
    for (qsizetype i = 0; i < count; ++i)
        fields << QStringLiteral("F%1").arg(i);
    return fields;
}

// Each row gets exactly columns values. QStringList::value yields an empty string past the end, so
// short lines are padded and extra cells are dropped.
RowSet rowsOf(const QList<QStringList>& lines, qsizetype columns)
{
    RowSet rows(fieldNames(columns));
    for (const QStringList& line : lines) {
        QVariantList row;
        for (qsizetype c = 0; c < columns; ++c)
            row << line.value(c);
        rows.addRow(row);
    }
    return rows;
}

// The page number centred in the footer ("第 n 页").
void pageNumberFooter(Report& r)
{
    printparts::addPageFooter(r);
    // Relies on addPageFooter having created the element named qrlPage, which is then turned into
    // an expression evaluated on each page.
    Element* page = r.element(QStringLiteral("qrlPage"));
    page->kind = Element::Kind::Expr;
    page->text = QStringLiteral("'第 '+PAGENUMBER+' 页'");
    page->style.align = kCenter;
    // Spans the whole printable width, so the centred text sits in the middle of the page.
    page->rect = {0, 1, r.page.printableWidth(), 5};
}

}  // namespace

DocumentPrint BuildMonthLedgerPrint(const MonthLedgerPrint& p)
{
    Report r;
    r.title = p.title;
    r.page = PageSetup{{210, 297}, {10, 5, 5, 10}};  // left, top, right, bottom
    const double width = r.page.printableWidth();

    Band& title = r.add(BandKind::Title, 21);
    title.label(p.title, {0, 0, width, 12}, {.pt = 22, .bold = true, .align = kCenter}).named(QStringLiteral("qrlTitle"));
    // For example, year 2026, month 4 and party 客户:城南商店 give "2026 年 4 月    客户:城南商店".
    QString line = QStringLiteral("%1 年 %2 月").arg(p.year).arg(p.month);
    if (!p.party.isEmpty())
        line += QStringLiteral("    ") + p.party;
    title.label(line, {0, 14, width * 0.6, 6}, kText).named(QStringLiteral("qrlMonth"));
    // The opening takes the right 40% of the width, right-aligned, beside the month line's left
    // 60%.
    title.label(p.openingCaption + p.opening, {width * 0.6, 14, width * 0.4, 6}, {.pt = 10, .align = kRight})
        .named(QStringLiteral("qrlJieCun"));

    double units = 0;
    for (const MonthLedgerPrint::Column& c : p.columns)
        units += c.width;
    const QStringList fields = fieldNames(p.columns.size());
    std::vector<Column> columns;
    std::vector<double> left;
    double x = 0;
    for (size_t i = 0; i < p.columns.size(); ++i) {
        const MonthLedgerPrint::Column& c = p.columns[i];
        // Widths are proportional: columns of 20, 30 and 50 units on a printable width W get W/5,
        // 3W/10 and W/2. When the units do not total more than 0, every width is 0.
        const double w = units > 0 ? width * c.width / units : 0;
        columns.push_back({c.title, fields[qsizetype(i)], w, c.amount ? kRight : kCenter});
        // left keeps each column's start so that the totals can be placed under their columns.
        left.push_back(x);
        x += w;
    }
    printparts::addTable(r, columns);

    Band& sum = r.add(BandKind::Summary, 8);
    // The caption sits in the first column, inset 1 mm on each side; with no columns, a 20 mm box
    // is used.
    sum.label(QStringLiteral("合计"), {1, 1, columns.empty() ? 20 : columns[0].width - 2, 6},
              {.pt = 10, .bold = true, .align = kCenter});
    for (size_t i = 0; i < columns.size(); ++i) {
        // Totals are matched to columns by index; a missing entry reads as an empty string.
        const QString total = p.totals.value(qsizetype(i));
        // Column 0 carries the caption and non-amount columns have no total, so both are skipped.
        if (i == 0 || !p.columns[i].amount)
            continue;
        sum.label(total == QStringLiteral("0.00") ? QString() : total, {left[i] + 1, 1, columns[i].width - 2, 6},
                  {.pt = 10, .bold = true, .align = kRight})
            .named(QStringLiteral("qrlSum%1").arg(i));
    }
    sum.hline(0, 0, width);
    pageNumberFooter(r);

    DocumentPrint out;
    out.layout = std::move(r);
    out.rows = rowsOf(p.rows, qsizetype(p.columns.size()));
    out.pageTotal = false;
    return out;
}

DocumentPrint BuildStatementPrint(const StatementPrint& s)
{
    Report r;
    r.title = s.firm + QStringLiteral("对账单");
    r.page = PageSetup{{210, 279.7}, {10, 10, 10, 9}};
    const double width = r.page.printableWidth();

    Band& head = r.add(BandKind::PageHeader, 20);
    head.label(s.firm + QStringLiteral("对账单"), {0, 0, width, 10}, {.pt = 20, .bold = true, .align = kCenter})
        .named(QStringLiteral("qrlTitle"));
    head.label(QStringLiteral("客户名：") + s.customer, {0, 12, width * 0.55, 6}, kText).named(QStringLiteral("qrlCompany"));
    head.label(s.period, {width * 0.55, 12, width * 0.45, 6}, {.pt = 10, .align = kRight}).named(QStringLiteral("qrlMonth"));
    // The four widths add up to 190 mm. The summary's caption box spans the first three columns
    // (38+44+68 = 150), so the total lands under 应收金额.
    const std::vector<Column> columns{{QStringLiteral("发货日期"), QStringLiteral("F0"), 38, kCenter},
                                      {QStringLiteral("单据号码"), QStringLiteral("F1"), 44, kCenter},
                                      {QStringLiteral("货 物 名 称"), QStringLiteral("F2"), 68, kCenter},
                                      {QStringLiteral("应收金额"), QStringLiteral("F3"), 40, kCenter}};
    printparts::addTable(r, columns);

    Band& sum = r.add(BandKind::Summary, 52);
    sum.label(QStringLiteral("合    计"), {0, 0, 150, 7}, {.pt = 10, .bold = true, .align = kCenter}).framed();
    sum.label(s.total, {150, 0, 40, 7}, {.pt = 10, .bold = true, .align = kCenter}).framed().named(QStringLiteral("qrlAllMoney"));
    sum.label(QStringLiteral("请贵司核对以上明细，无误后请付款。谢谢合作！"), {0, 10, width, 6}, kText);
    sum.label(QStringLiteral("祝："), {8, 17, 40, 6}, kText);
    sum.label(QStringLiteral("商  祺！"), {24, 24, 60, 6}, kText);
    // The firm, print date and maker stack in one 80 mm box at the right edge, each placed 7 mm
    // lower than the last.
    const QRectF right{width - 80, 31, 80, 6};
    sum.label(s.firm, right, {.pt = 10, .align = kRight}).named(QStringLiteral("qrlFirm"));
    sum.label(s.printed.toString(QStringLiteral("yyyy-MM-dd")), right.translated(0, 7), {.pt = 10, .align = kRight})
        .named(QStringLiteral("qrlPrintDate"));
    sum.label(QStringLiteral("制 表：") + s.maker, right.translated(0, 14), {.pt = 10, .align = kRight})
        .named(QStringLiteral("qrlUser"));

    QList<QStringList> lines;
    for (const QStringList& row : s.rows) {
        QStringList line = row;
        // Only a non-empty number gets the No. prefix, so the separator line's empty number stays
        // empty.
        if (!line.value(1).isEmpty())
            line[1] = QStringLiteral("No.") + line[1];
        lines << line;
    }
    DocumentPrint out;
    out.layout = std::move(r);
    out.rows = rowsOf(lines, qsizetype(columns.size()));
    return out;
}

ExportSheet StatementSheet(const StatementPrint& s)
{
    ExportSheet sheet;
    sheet.layout = SheetLayout::Placed;
    sheet.title = s.firm + QStringLiteral("对账单");
    sheet.sheetName = QStringLiteral("对账单");
    sheet.textColumns = {2};  // document numbers keep their leading zeros
    sheet.rowHeights = {{1, 40}, {2, 30}};
    for (int c = 1; c <= 6; ++c)
        sheet.columnWidths[c] = 16;
    auto put = [&sheet](int row, int column, const QString& text, bool right = false) {
        sheet.cells.append({row, column, text, right});
    };
    put(1, 2, sheet.title);
    put(2, 1, QStringLiteral("客户名:") + s.customer);
    put(2, 3, s.period);
    QList<QStringList> grid{{QStringLiteral("发货日期"), QStringLiteral("单据号码"), QStringLiteral("货物名称"),
                             QStringLiteral("应收金额")}};
    grid += s.rows;
    // Row 3 holds the titles, and data row k (counting from 1) goes to row k+3. Only the first
    // four cells of each row are placed.
    for (qsizetype r = 0; r < grid.size(); ++r)
        for (qsizetype c = 0; c < grid[r].size() && c < 4; ++c)
            put(int(r) + 3, int(c) + 1, grid[r][c]);
    // n counts the title row too. Two data rows give n=3, grid rows 3 to 5, the total in row 6 and
    // the greeting in row 8.
    const int n = int(grid.size());
    put(n + 3, 1, QStringLiteral("合计："));
    put(n + 3, 4, s.total);
    put(n + 5, 2, QStringLiteral("请贵司核对以上明细，无误后请付款。谢谢合作！"));
    put(n + 6, 2, QStringLiteral("    祝："));
    put(n + 7, 2, QStringLiteral("            商  祺！"));
    put(n + 8, 4, s.firm, true);
    put(n + 9, 4, s.printed.toString(QStringLiteral("yyyy-MM-dd")));
    put(n + 10, 4, QStringLiteral("制表：") + s.maker, true);
    return sheet;
}

}  // namespace qf
