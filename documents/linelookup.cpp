/*
 * Runs the goods queries behind line entry and turns a goods row into the goods part of a
 * DocumentLine. Every goods query returns the same eleven columns, with stock joined from the main
 * warehouse through a parameter that comes first. Free-text search matches a number prefix or the
 * goods search. The exact and scanned-code look-ups can also limit goods to materials or to goods
 * with a stock row. CodeLookup prepares its two statements once and reuses them for each scan,
 * while RecentLinesOfGoods reads posted lines from the kind's own tables.
 */
#include "documents/linelookup.h"

#include "documents/posting.h"
#include "masterdata/textsearch.h"

#include <algorithm>

namespace qf {

namespace {
// No goods holds a NUL in its number or name (the stores refuse one), so
// typed text with one finds nothing; the engines would not take it.
bool findsNothing(const QString& text)
{
    return text.isEmpty() || text.contains(QChar(0));
}
}  // namespace

std::vector<QSqlRecord> SearchGoodsForLine(const Db& db, GoodsMatch match, const QString& text)
{
    if (findsNothing(text))
        return {};
    // Typed into the number: the numbers beginning with it; into the name:
    // what the goods search finds.
    SqlCondition c;
    // Text typed into the number becomes a prefix pattern on GNo; text typed into the name goes to
    // the shared goods search over the name columns of alias a.
    if (match == GoodsMatch::NumberPrefix)
        c = {db.dialect().likeCondition(QStringLiteral("a.GNo")), {Dialect::prefixPattern(text)}};
    else
        c = SearchCondition(db.dialect(), GoodsNameSearchColumns(QStringLiteral("a")), text);
    // With no condition built there is nothing to search for, and the statement is not run with a
    // bare where.
    if (c.sql.isEmpty())
        return {};
    return db.records(
        QStringLiteral("select a.GID, a.GNo, a.GName, a.GSpec, a.GColor, a.GUnit, a.InPrice, a.Price, s.Stock, a.Remark, c.TypeName "
                       "from Goods a inner join GType c on a.TypeNo = c.TypeNo "
                       "left join GoodsStock s on s.GID = a.GID and s.StockNo = ? "
                       "where ") +
            c.sql + QStringLiteral(" order by a.GNo"),
        QVariantList{QLatin1String(kMainWarehouse)} + c.params);
}

namespace {

// The statement of the goods among `among` meeting `condition` (on alias
// a), with their stock; its first value is the warehouse.
QString lineGoodsSql(LineGoods among, const QString& condition)
{
    // Stocked kinds inner-join the stock row, so goods without a main-warehouse stock row drop
    // out; the others left-join and get a null Stock. The materials limit keeps only goods whose
    // TypeNo begins with 'A', and StockedMaterials applies both limits.
    const bool stocked = among == LineGoods::Stocked || among == LineGoods::StockedMaterials;
    const bool materials = among == LineGoods::Materials || among == LineGoods::StockedMaterials;
    return QStringLiteral("select a.GID, a.GNo, a.GName, a.GSpec, a.GColor, a.GUnit, a.InPrice, a.Price, s.Stock, a.Remark, c.TypeName "
                          "from Goods a inner join GType c on a.TypeNo = c.TypeNo %1 join GoodsStock s on s.GID = a.GID and s.StockNo = ? "
                          "where %2%3 order by a.GNo")
        .arg(stocked ? QStringLiteral("inner") : QStringLiteral("left"), condition,
             materials ? QStringLiteral(" and substr(a.TypeNo,1,1) = 'A'") : QString());
}

// The first row, and the statement done with (it holds no read open).
std::optional<QSqlRecord> first(QSqlQuery& q)
{
    std::optional<QSqlRecord> row;
    if (q.next())
        row = q.record();
    // Finishing releases the prepared statement, so the next run of the same CodeLookup starts
    // fresh.
    q.finish();
    return row;
}

}  // namespace

std::vector<QSqlRecord> FindGoodsExactly(const Db& db, LineGoods among, GoodsKey key, const QString& text)
{
    const QString t = text.trimmed();
    if (findsNothing(t))
        return {};
    // Plain equality on the trimmed text, so '%' and '_' are taken literally; the warehouse
    // parameter comes before the key, as the statement requires.
    return db.records(lineGoodsSql(among, key == GoodsKey::Number ? QStringLiteral("a.GNo = ?") : QStringLiteral("a.GName = ?")),
                      {QLatin1String(kMainWarehouse), t});
}

CodeLookup::CodeLookup(const Db& db, LineGoods among)
    : m_byBarcode(db, lineGoodsSql(among, QStringLiteral("a.BarCode in (?, ?)"))),
      m_byNumber(db, lineGoodsSql(among, QStringLiteral("a.GNo = ?")))
{
}

std::optional<QSqlRecord> CodeLookup::find(const QString& code, CodeMatch match)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // A code of exactly 12 digits is also sought with a leading 0, so 123456789012 is also tried
    // as 0123456789012; any other code is bound twice unchanged.
    const bool upc = c.size() == 12 && std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.isDigit(); });
    std::optional<QSqlRecord> found =
        first(m_byBarcode.run({QLatin1String(kMainWarehouse), c, upc ? QStringLiteral("0") + c : c}));
    // The number look-up runs only when the barcode found nothing and the caller asked for the
    // fallback.
    if (!found && match == CodeMatch::BarcodeThenNumber)
        found = first(m_byNumber.run({QLatin1String(kMainWarehouse), c}));
    return found;
}

std::optional<QSqlRecord> FindGoodsByCode(const Db& db, LineGoods among, const QString& code, CodeMatch match)
{
    // Prepares both statements for this one call; a run of scans uses one CodeLookup instead.
    return CodeLookup(db, among).find(code, match);
}

DocumentLine GoodsForLine(const QSqlRecord& goods, GoodsPrice price)
{
    DocumentLine l;
    auto text = [&goods](const char* f) { return goods.value(QLatin1String(f)).toString(); };
    l.gid = goods.value(QStringLiteral("GID")).toLongLong();
    l.gno = text("GNo");
    l.gname = text("GName");
    l.gcolor = text("GColor");
    l.gunit = text("GUnit");
    l.gspec = text("GSpec");
    l.typeName = text("TypeName");
    // Stock is copied only when the row has a Stock column and its value is not null; otherwise
    // bookStock is left untouched.
    const QVariant stock = goods.value(QStringLiteral("Stock"));
    if (goods.contains(QStringLiteral("Stock")) && !stock.isNull())
        l.bookStock = roundQty(stock.toDouble());
    // The kind chooses the purchase or the sale price, and a price of 0 leaves the line's price
    // untouched.
    if (price != GoodsPrice::None) {
        const double p = roundQty(goods.value(price == GoodsPrice::Purchase ? QStringLiteral("InPrice") : QStringLiteral("Price")).toDouble());
        if (p != 0)
            l.price = p;
    }
    return l;
}

std::vector<QSqlRecord> RecentLinesOfGoods(const Db& db, const DocumentKind& kind, const QString& gno,
                                           const QString& exceptOrderNo, int limit)
{
    // A kind without a line table, an empty goods number, or a NUL in either number returns no
    // rows without querying.
    if (!kind.tables || kind.tables->lines.isEmpty() || findsNothing(gno) || exceptOrderNo.contains(QChar(0)))
        return {};
    // Kinds without a company column select '', so the Company column is always present.
    const QString company = kind.tables->companyColumn.isEmpty() ? QStringLiteral("''") : QStringLiteral("a.") + kind.tables->companyColumn;
    // Parameters follow the placeholders: posted status, goods number, then the excluded number
    // only when one is given; the dialect's limit clause goes last.
    QVariantList params{DocStatus::Posted, gno};
    QString other;
    if (!exceptOrderNo.isEmpty()) {
        other = QStringLiteral(" and a.OrderNo <> ?");
        params << exceptOrderNo;
    }
    return db.records(QStringLiteral("select %1 as Company, a.OrderNo, a.OrderDate, b.GNo, b.GName, b.GSpec, b.GColor, "
                                     "b.GUnit, b.GCount, b.GPrice from %2 a inner join %3 b on a.OrderNo = b.OrderNo "
                                     "where a.Tag = ? and b.GNo = ?%4 "
                                     "order by a.OrderDate desc, a.OrderNo desc%5")
                          .arg(company, kind.tables->header, kind.tables->lines, other, db.dialect().limit(limit)),
                      params);
}

}  // namespace qf
