/*
 * Builds the shared pieces of document prints: ruled line tables laid out from column lists, the
 * status stamp, the page footer, and the detail rows and stocktake totals taken from a document's
 * lines. addTable adds a column-header band and a detail band, and addCells fills both from the
 * same columns. LineRows fills the fields those detail cells name. The anonymous helpers compute
 * the counted-minus-book difference and its value, which both the rows and the totals use.
 */
#include "documents/printparts.h"

#include "app/db.h"
#include "common/format.h"

namespace qf::printparts {

using namespace report;

namespace {

// An absent value gives an empty cell rather than 0.
QString number(const std::optional<double>& v, int decimals, int minDecimals)
{
    return v ? FormatNumber(decimals, minDecimals, *v) : QString();
}

// Counted minus book stock, and only when both are set: a count of 12 against a book stock of 10
// gives 2, and a missing book stock gives no value.
std::optional<double> difference(const DocumentLine& l)
{
    if (!l.count || !l.bookStock)
        return std::nullopt;
    return roundQty(*l.count - *l.bookStock);
}

// The difference times the price: a difference of 2 at 3.5 gives 7. There is no value when either
// is missing.
std::optional<double> differenceValue(const DocumentLine& l)
{
    const std::optional<double> d = difference(l);
    if (!d || !l.price)
        return std::nullopt;
    return roundQty(*d * *l.price);
}

}  // namespace

// Columns sit side by side from x 0, so widths of 20, 30 and 15 mm start at 0, 20 and 50. Each
// title is a framed label 7 mm high. Each detail field sits kPad inside its ruled box, so a 20 mm
// column's text is 18 mm wide.
void addCells(Band& titles, double titleTop, Band& line, const std::vector<Column>& columns, double fontPt)
{
    constexpr double kPad = 1.0;
    double x = 0;
    for (const Column& c : columns) {
        titles.label(c.title, {x, titleTop, c.width, 7}, {.pt = fontPt, .bold = true, .align = kCenter}).framed();
        line.box({x, 0, c.width, line.height});
        line.field(c.field, {x + kPad, 0, c.width - 2 * kPad, line.height}, {.pt = fontPt, .align = c.align});
        x += c.width;
    }
}

Band& addTable(Report& r, const std::vector<Column>& columns, double fontPt, double lineHeight)
{
    // 7 mm matches the title label height that addCells uses with titleTop 0.
    Band& head = r.add(BandKind::ColumnHeader, 7);
    Band& line = r.add(BandKind::Detail, lineHeight);
    addCells(head, 0, line, columns, fontPt);
    return line;
}

// Reversed takes precedence. The unposted stamp is added only for Saved or None, and only when the
// kind asks for it; every other status gives an empty text.
QString StampText(int status, bool stampsUnposted)
{
    if (status == DocStatus::Reversed)
        return QStringLiteral("已冲销");
    if (stampsUnposted && (status == DocStatus::Saved || status == DocStatus::None))
        return QStringLiteral("未入帐");
    return {};
}

void addStamp(Band& header, const QRectF& mm, const QString& text)
{
    header.label(text, mm, {.pt = 22, .bold = true, .align = kCenter}).named(QStringLiteral("qrlType"));
}

void addPageFooter(Report& r, const QString& text)
{
    // The optional note takes the left 60 % and the page label the right 40 %. On a 190 mm
    // printable width the note is 114 mm wide and the page label starts at 114.
    const double width = r.page.printableWidth();
    Band& footer = r.add(BandKind::PageFooter, 6);
    if (!text.isEmpty())
        footer.label(text, {0, 1, width * 0.6, 5}, {.pt = 9}).named(QStringLiteral("qrlFootNote"));
    footer.label(QString(), {width * 0.6, 1, width * 0.4, 5}, {.pt = 9, .align = kRight}).named(QStringLiteral("qrlPage"));
}

QString longDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString shortDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-M-d"));
}

QString money(double v, bool shown)
{
    return shown ? FormatMoney(v) : QString();
}

RowSet LineRows(const Document& doc, bool hideCost)
{
    // The 14 names here must stay in the same order as the 14 values given to addRow below.
    RowSet rows({QStringLiteral("No"), QStringLiteral("GNo"), QStringLiteral("GName"), QStringLiteral("GColor"),
                 QStringLiteral("GUnit"), QStringLiteral("GSpec"), QStringLiteral("GCount"), QStringLiteral("GPrice"),
                 QStringLiteral("GMoney"), QStringLiteral("Remark"), QStringLiteral("OldStock"),
                 QStringLiteral("NewStock"), QStringLiteral("InvCount"), QStringLiteral("InvMoney")});
    // The number counts only lines that are not empty, so a blank line between two filled ones
    // leaves no gap in the numbering.
    int no = 0;
    for (const DocumentLine& l : doc.lines) {
        if (l.isEmpty())
            continue;
        // Applies only to the price, the amount and the difference value; counts and stocks stay
        // visible.
        const auto cost = [hideCost](const QString& text) { return hideCost ? QString() : text; };
        rows.addRow({++no, l.gno, l.gname, l.gcolor, l.gunit, l.gspec, number(l.count, 4, 0), cost(number(l.price, 4, 2)),
                     cost(number(l.amount(), 4, 2)), l.remark, number(l.bookStock, 4, 0), number(l.count, 4, 0),
                     number(difference(l), 2, 0), cost(number(differenceValue(l), 4, 2))});
    }
    return rows;
}

double DifferenceTotal(const Document& doc)
{
    double sum = 0;
    // A line lacking either value adds 0, and the sum is rounded once at the end.
    for (const DocumentLine& l : doc.lines)
        sum += difference(l).value_or(0.0);
    return roundQty(sum);
}

double DifferenceValueTotal(const Document& doc)
{
    double sum = 0;
    for (const DocumentLine& l : doc.lines)
        sum += differenceValue(l).value_or(0.0);
    return roundMoney(sum);
}

// Each ASCII unit counts 1 and each other UTF-16 unit 2. A low surrogate counts 0, so a character
// outside the BMP counts 2 rather than 4. For example, "AB中" gives 4.
int CodePageLength(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
    return n;
}

}  // namespace qf::printparts
