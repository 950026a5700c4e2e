/*
 * Keeps named label layouts in table LabelLayout, checks them, and turns a layout and a list of
 * goods into a label report. LabelLayoutStore::save runs CheckLabelLayout before any write, then
 * checks the name and writes inside one transaction. A caller builds a list of LabelRequest
 * values, either directly or through LabelsOfLines. LabelRows reads the goods and their prices for
 * that list and repeats each row once per copy. BuildLabelReport lays out one label cell whose
 * elements are named after the RowSet columns Firm, GName, GSpec, Price and Code, so the two must
 * keep the same column names.
 */
#include "masterdata/labels.h"

#include "common/format.h"
#include "common/refusal.h"
#include "common/textfields.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace qf {

namespace {

// The column order here is the order of values() and of the indexes list() reads, so all three
// must change together; the insert has one placeholder per column, twelve in all.
const char kColumns[] = "Name,Roll,PageWidth,PageHeight,LabelRows,LabelCols,MarginLeft,MarginTop,MarginRight,"
                        "MarginBottom,GapX,GapY";

// Roll is stored as 1 or 0, and list() reads back only 1 as true.
QVariantList values(const LabelLayout& l)
{
    return {l.name,       l.roll ? 1 : 0, l.pageWidth,    l.pageHeight,   l.rows, l.columns,
            l.marginLeft, l.marginTop,    l.marginRight,  l.marginBottom, l.gapX, l.gapY};
}

// The refusal points at the name field in a warning box. It serves both the name check before
// writing and a unique-key violation raised by the write itself.
Refusal nameTaken(const QString& name)
{
    return Refusal(QStringLiteral("已有名为“%1”的标签格式！").arg(name), QStringLiteral("ledName"), Refusal::Box::Warning);
}

// Points for a line of text `mm` high (the glyphs take about three quarters of it).
double pointsForLine(double mm)
{
    // Dividing by 25.4/72 turns millimetres into points, and 0.72 keeps the glyph share. For
    // example, a 5 mm line is 14.17 pt, times 0.72 about 10.2 pt. The result is clamped to 5..14
    // pt.
    return std::clamp(mm / (25.4 / 72) * 0.72, 5.0, 14.0);
}

// A one-line text shrinks (to 5 points at least) until its characters fit the width.
std::function<void(QString&, report::Style&)> shrinkToFit(double widthMm)
{
    // The lambda runs when the element prints and changes only style.pt; the text itself is left
    // as it is.
    return [widthMm](QString& text, report::Style& style) {
        // Estimated width: characters below code point 0x2e80 count 0.55 em and all others a full
        // em, at pt points per em, converted back to millimetres.
        auto widthOf = [&text](double pt) {
            double ems = 0;
            for (QChar c : std::as_const(text))
                ems += c.unicode() < 0x2e80 ? 0.55 : 1.0;
            return ems * pt * 25.4 / 72;
        };
        // The size steps down 0.5 pt at a time. Ten such characters at 10 pt are 19.4 mm and fit a
        // 30 mm cell at once. Sixty of them are 116 mm at 10 pt and stop at the 5 pt floor, still
        // 58 mm wide.
        while (style.pt > 5 && widthOf(style.pt) > widthMm)
            style.pt = std::max(5.0, style.pt - 0.5);
    };
}

}  // namespace

report::PageSetup LabelLayout::page() const
{
    report::PageSetup p;
    p.sizeMm = QSizeF(pageWidth, pageHeight);
    p.marginsMm = QMarginsF(marginLeft, marginTop, marginRight, marginBottom);
    return p;
}

report::LabelGrid LabelLayout::grid() const
{
    report::LabelGrid g;
    // A roll label is the whole page: one cell and no gaps, whatever rows, columns and gaps the
    // record holds.
    g.rows = roll ? 1 : rows;
    g.columns = roll ? 1 : columns;
    g.gapXMm = roll ? 0 : gapX;
    g.gapYMm = roll ? 0 : gapY;
    return g;
}

void CheckLabelLayout(const LabelLayout& in)
{
    // The checks run on a copy, so the caller's layout is left unchanged whatever CleanTextFields
    // does to the name.
    LabelLayout l = in;
    CleanTextFields({{&l.name, 40, "标签格式名称", QStringLiteral("ledName")}});
    if (l.name.isEmpty())
        throw Refusal(QStringLiteral("请输入标签格式名称！"), QStringLiteral("ledName"));
    struct Size {
        double value;
        const char* field;
        const char* label;
    };
    // The negated range test also refuses NaN, which fails every comparison.
    for (const Size& s : {Size{l.pageWidth, "ledPageWidth", "纸宽"}, Size{l.pageHeight, "ledPageHeight", "纸高"}})
        if (!(s.value >= 10 && s.value <= 1000))
            throw Refusal(QStringLiteral("%1应在 10 到 1000 毫米之间！").arg(QString::fromUtf8(s.label)),
                          QLatin1String(s.field));
    for (const Size& s : {Size{l.marginLeft, "ledMarginLeft", "左边距"}, Size{l.marginTop, "ledMarginTop", "上边距"},
                          Size{l.marginRight, "ledMarginRight", "右边距"}, Size{l.marginBottom, "ledMarginBottom", "下边距"},
                          Size{l.gapX, "ledGapX", "左右间距"}, Size{l.gapY, "ledGapY", "上下间距"}})
        if (!(s.value >= 0 && s.value <= 500))
            throw Refusal(QStringLiteral("%1不能小于 0！").arg(QString::fromUtf8(s.label)), QLatin1String(s.field));
    // Rows and columns of a roll layout are not checked here; save() stores them as 1.
    if (!l.roll) {
        if (l.rows < 1 || l.rows > 50)
            throw Refusal(QStringLiteral("行数应在 1 到 50 之间！"), QStringLiteral("ledRows"));
        if (l.columns < 1 || l.columns > kMostLabelsAcross)
            throw Refusal(QStringLiteral("列数应在 1 到 %1 之间！").arg(kMostLabelsAcross), QStringLiteral("ledColumns"));
    }
    const QSizeF size = l.labelSize();
    // A negative size, where margins and gaps exceed the page, is shown as 0 in the message. The
    // field to correct is the page width for a roll and the rows otherwise.
    if (size.width() < kLeastLabelWidth || size.height() < kLeastLabelHeight)
        throw Refusal(QStringLiteral("按这个格式每张标签只有 %1×%2 毫米，标签至少要 %3×%4 毫米："
                                     "请减少行数或列数，或缩小边距和间距！")
                          .arg(FormatNumber(1, 0, std::max(0.0, size.width())),
                               FormatNumber(1, 0, std::max(0.0, size.height())))
                          .arg(kLeastLabelWidth)
                          .arg(kLeastLabelHeight),
                      l.roll ? QStringLiteral("ledPageWidth") : QStringLiteral("ledRows"));
}

std::vector<LabelLayout> LabelLayoutStore::list() const
{
    std::vector<LabelLayout> out;
    // Rows come back sorted by name, and indexes 0..11 follow kColumns.
    QSqlQuery q = m_db.exec(QStringLiteral("select %1 from LabelLayout order by Name").arg(QLatin1String(kColumns)));
    while (q.next()) {
        LabelLayout l;
        l.name = q.value(0).toString();
        l.roll = q.value(1).toInt() == 1;
        l.pageWidth = q.value(2).toDouble();
        l.pageHeight = q.value(3).toDouble();
        l.rows = q.value(4).toInt();
        l.columns = q.value(5).toInt();
        l.marginLeft = q.value(6).toDouble();
        l.marginTop = q.value(7).toDouble();
        l.marginRight = q.value(8).toDouble();
        l.marginBottom = q.value(9).toDouble();
        l.gapX = q.value(10).toDouble();
        l.gapY = q.value(11).toDouble();
        out.push_back(l);
    }
    return out;
}

void LabelLayoutStore::save(const LabelLayout& raw, const QString& oldName) const
{
    // Validation comes first. The name is then trimmed for storage, and a roll layout gets 1 row
    // and 1 column so the stored record matches grid().
    CheckLabelLayout(raw);
    LabelLayout l = raw;
    l.name = l.name.trimmed();
    if (l.roll)
        l.rows = l.columns = 1;
    // The name check and the write share this transaction, and commit is reached only when every
    // step before it succeeded.
    Transaction tx(m_db);
    // An update that keeps its name skips this check; a new name already held by any row is
    // refused before writing.
    if (l.name != oldName && m_db.exists(QStringLiteral("select 1 from LabelLayout where Name = ?"), {l.name}))
        throw nameTaken(l.name);
    try {
        // An empty oldName means an insert. Otherwise the update matches on the old name, bound as
        // the thirteenth value after the twelve from values().
        if (oldName.isEmpty()) {
            m_db.execute(QStringLiteral("insert into LabelLayout(%1) values(?,?,?,?,?,?,?,?,?,?,?,?)").arg(QLatin1String(kColumns)),
                         values(l));
        } else {
            QVariantList p = values(l);
            p << oldName;
            // Zero rows changed means the old row no longer exists, and that is refused instead of
            // being turned into an insert.
            if (m_db.execute(QStringLiteral("update LabelLayout set Name=?,Roll=?,PageWidth=?,PageHeight=?,LabelRows=?,"
                                            "LabelCols=?,MarginLeft=?,MarginTop=?,MarginRight=?,MarginBottom=?,GapX=?,"
                                            "GapY=? where Name = ?"),
                             p) == 0)
                throw Refusal(QStringLiteral("标签格式“%1”已被其他用户删除！").arg(oldName));
        }
    } catch (const SqlError& e) {
        // A unique violation at this point, such as a name added between the check and the write,
        // gets the same refusal as the check. Any other SQL error is rethrown unchanged.
        if (Db::isUniqueViolation(e))
            throw nameTaken(l.name);
        throw;
    }
    tx.commit();
}

void LabelLayoutStore::remove(const QString& name) const
{
    // Deleting a name that does not exist changes nothing and is not reported.
    m_db.execute(QStringLiteral("delete from LabelLayout where Name = ?"), {name});
}

QStringList LabelPriceTypes(const Db& db)
{
    // The sales price type always comes first. It is left out of the query so it cannot be listed
    // twice, and blank types are dropped.
    QStringList types{QString::fromUtf8(kSalesPriceType)};
    QSqlQuery q = db.exec(QStringLiteral("select distinct PriceType from GoodsPrice where PriceType <> ? order by PriceType"),
                          {types.front()});
    while (q.next())
        if (!q.value(0).toString().trimmed().isEmpty())
            types << q.value(0).toString();
    return types;
}

report::RowSet LabelRows(const Db& db, const std::vector<LabelRequest>& goods, const QString& priceType,
                         const QString& firm)
{
    // The goods, read in batches of bound numbers.
    struct Goods {
        QString gName, gSpec, code;
        double price = 0;
    };
    // Keyed by goods number. Numbers are deduplicated first, so each is bound only once.
    std::map<QString, Goods> found;
    QStringList numbers;
    for (const LabelRequest& r : goods)
        if (!numbers.contains(r.gNo))
            numbers << r.gNo;
    // Numbers are bound 200 at a time, plus the price type, to keep each statement's parameter
    // count bounded. For example, 450 numbers run three statements of 200, 200 and 50.
    constexpr int kBatch = 200;
    for (qsizetype from = 0; from < numbers.size(); from += kBatch) {
        const QStringList batch = numbers.mid(from, kBatch);
        QVariantList params{priceType};
        for (const QString& n : batch)
            params << n;
        QStringList marks(batch.size(), QStringLiteral("?"));
        QSqlQuery q = db.exec(QStringLiteral("select a.GNo, a.GName, a.GSpec, a.Price, a.BarCode, p.OutPrice "
                                             "from Goods a left join GoodsPrice p on p.GID = a.GID and p.PriceType = ? "
                                             "where a.GNo in (%1)")
                                  .arg(marks.join(u',')),
                              params);
        while (q.next()) {
            Goods g;
            g.gName = q.value(1).toString();
            g.gSpec = q.value(2).toString();
            const QString barCode = q.value(4).toString().trimmed();
            // A blank barcode falls back to the goods number as the symbol's code.
            g.code = barCode.isEmpty() ? q.value(0).toString() : barCode;
            // A null OutPrice, meaning the left join found no price row of that type, falls back
            // to Goods.Price.
            g.price = q.value(5).isNull() ? q.value(3).toDouble() : q.value(5).toDouble();
            found[q.value(0).toString()] = g;
        }
    }
    report::RowSet rows({QStringLiteral("Firm"), QStringLiteral("GNo"), QStringLiteral("GName"), QStringLiteral("GSpec"),
                         QStringLiteral("Price"), QStringLiteral("Code")});
    // Output follows the request order, including repeats of the same number. Unknown numbers are
    // skipped, and copies of 0 or less add no row.
    for (const LabelRequest& r : goods) {
        const auto it = found.find(r.gNo);
        if (it == found.end())
            continue;
        const Goods& g = it->second;
        // The price is rounded to money and formatted once per request, then repeated for each
        // copy.
        const QString price = QStringLiteral("¥") + FormatMoney(roundMoney(g.price));
        for (int i = 0; i < r.copies; ++i)
            rows.addRow({firm, r.gNo, g.gName, g.gSpec, price, g.code});
    }
    return rows;
}

std::vector<LabelRequest> LabelsOfLines(const std::vector<LineUnits>& lines, int copies)
{
    std::vector<LabelRequest> out;
    for (const LineUnits& l : lines) {
        const QString gNo = l.gNo.trimmed();
        if (gNo.isEmpty())
            continue;
        // With copies above 0, each goods number appears once with that many copies, however many
        // lines carry it.
        if (copies > 0) {
            if (std::none_of(out.begin(), out.end(), [&gNo](const LabelRequest& r) { return r.gNo == gNo; }))
                out.push_back({gNo, copies});
            continue;
        }
        // The 1e-9 keeps an exact whole quantity from being lifted by ceil. For example, 2.3 gives
        // 3, 2 gives 2, and 0 or below gives no label; counts above a million are capped.
        const double units = std::ceil(roundQty(l.quantity) - 1e-9);
        if (units >= 1)
            out.push_back({gNo, int(std::min(units, 1e6))});
    }
    return out;
}

int LabelCount(const std::vector<LabelRequest>& goods)
{
    // Summed in 64 bits so large counts cannot overflow. Negative copies count 0, and the total is
    // capped at the int maximum.
    qint64 n = 0;
    for (const LabelRequest& r : goods)
        n += std::max(r.copies, 0);
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

report::Report BuildLabelReport(const LabelLayout& l)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("货物标签");
    r.page = l.page();
    r.labels = l.grid();
    const QSizeF size = l.labelSize();
    // Padding is 4% of the label width, at most 1.5 mm; a 30 mm label gets 1.2 mm and a 60 mm
    // label 1.5 mm.
    const double pad = std::min(1.5, size.width() * 0.04);
    const double w = size.width() - 2 * pad;
    const double h = size.height() - 2 * pad;
    Band& label = r.add(BandKind::Detail, size.height());
    double y = pad;
    // Each call takes the next strip of the padded height. The shares 0.14, 0.17, 0.17 and 0.52
    // add up to the whole inner height.
    auto line = [&](double share) {
        const QRectF rect(pad, y, w, h * share);
        y += h * share;
        return rect;
    };
    const QRectF firm = line(0.14);
    const QRectF name = line(0.17);
    const QRectF specPrice = line(0.17);
    const QRectF symbol = line(0.52);
    // The firm line prints at 85% of its line size and, like the name, shrinks to fit the inner
    // width.
    Element& f = label.field(QStringLiteral("Firm"), firm, {.pt = pointsForLine(firm.height()) * 0.85, .align = kCenter});
    f.onPrint = shrinkToFit(w);
    Element& n = label.field(QStringLiteral("GName"), name, {.pt = pointsForLine(name.height()), .bold = true, .align = kLeft});
    n.onPrint = shrinkToFit(w);
    // The spec/price strip splits 55% for the spec on the left and 45% for the price on the right;
    // only the spec shrinks to fit.
    const QRectF model(specPrice.x(), specPrice.y(), w * 0.55, specPrice.height());
    const QRectF price(specPrice.x() + w * 0.55, specPrice.y(), w * 0.45, specPrice.height());
    label.field(QStringLiteral("GSpec"), model, {.pt = pointsForLine(model.height()) * 0.9, .align = kLeft}).onPrint =
        shrinkToFit(model.width());
    label.field(QStringLiteral("Price"), price, {.pt = pointsForLine(price.height()), .bold = true, .align = kRight});
    // Not wider than 60 mm: an EAN-13 symbol is 37 mm at its nominal size.
    const double symbolWidth = std::min(w, 60.0);
    // The symbol is centred across the inner width and starts 0.5 mm below the top of its strip,
    // giving up that 0.5 mm of height.
    label.barcode(QStringLiteral("Code"), QRectF(pad + (w - symbolWidth) / 2, symbol.y() + 0.5, symbolWidth,
                                                 symbol.height() - 0.5));
    return r;
}

}  // namespace qf
