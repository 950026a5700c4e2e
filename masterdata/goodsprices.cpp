/*
 * Reads and writes GoodsPrice, the per-type sales prices of goods, through GoodsPriceStore. The
 * list and the match functions look goods up by id, number prefix, name search or rounded prices.
 * They return PriceGoods built by goodsOf from the columns GID, GNo, GName and Price. Writes
 * either price one goods, derive a type's prices for a prefix group in SQL from Goods.Price, or
 * change and remove existing rows. Prices pass through roundQty or the dialect's four-decimal
 * round before storage.
 */
#include "masterdata/goodsprices.h"

#include "common/refusal.h"
#include "common/textfields.h"
#include "masterdata/textsearch.h"

#include <cmath>

namespace qf {

namespace {

// Ends with the join condition, so every filter in list() is appended with " and ".
const QString kListSelect = QStringLiteral(
    "select a.GNo as PNo, a.GName as PName, a.GUnit as pUnit, a.GSpec as pSpec, b.GID as rid, "
    "b.PriceType as pType, b.OutPrice as pctPrice from Goods a, GoodsPrice b where a.GID = b.GID");

// Expects the columns GID, GNo, GName and Price, which each lookup query selects.
PriceGoods goodsOf(const QSqlRecord& r)
{
    return {r.value(QStringLiteral("GID")).toLongLong(), r.value(QStringLiteral("GNo")).toString(),
            r.value(QStringLiteral("GName")).toString(), r.value(QStringLiteral("Price")).toDouble()};
}

// The type is cleaned by the master-data text rule first; if nothing remains, it is refused on
// field edType.
QString checkedType(const QString& type)
{
    QString t = type;
    CleanTextFields({{&t, 2, QStringLiteral("价格类别"), QStringLiteral("edType")}});
    if (t.isEmpty())
        throw Refusal(QStringLiteral("请输入价格类别！"), QStringLiteral("edType"));
    return t;
}

}  // namespace

// Example: base 10, factor 0.15 gives 10 × 1.15 = 11.5; factor -1 gives 0.
double DerivedPrice(double base, double factor)
{
    return roundQty(base * (1 + factor));
}

double ParsePriceFactor(const QString& text)
{
    // The isfinite check rejects texts that parse to infinity or NaN; the bounds -1 and 1 are
    // themselves accepted.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v > 1 || v < -1)
        throw Refusal(QStringLiteral("请输入-1到1之间的数！"), QStringLiteral("edUD"));
    return v;
}

std::vector<QSqlRecord> GoodsPriceStore::list(const PriceFilter& f) const
{
    const Dialect& d = m_db.dialect();
    QString sql = kListSelect;
    QVariantList params;
    if (f.gid) {
        sql += QStringLiteral(" and b.GID = ?");
        params << *f.gid;
    }
    if (!f.gNoPrefix.isEmpty()) {
        sql += QStringLiteral(" and ") + d.likeCondition(QStringLiteral("a.GNo"));
        params << Dialect::prefixPattern(f.gNoPrefix);
    }
    // SearchCondition yields empty sql for an empty name text, and then nothing is appended.
    if (const SqlCondition s = SearchCondition(d, GoodsNameSearchColumns(QStringLiteral("a")), f.gName); !s.sql.isEmpty()) {
        sql += QStringLiteral(" and ") + s.sql;
        params << s.params;
    }
    if (f.basePrice) {
        // Both the column and the parameter are rounded to four decimals, so stored prices compare
        // equal despite floating-point representation.
        sql += QStringLiteral(" and ") + d.round(QStringLiteral("a.Price"), 4) + QStringLiteral(" = ?");
        params << roundQty(*f.basePrice);
    }
    if (!f.priceType.isEmpty()) {
        sql += QStringLiteral(" and b.PriceType = ?");
        params << f.priceType;
    }
    if (f.price) {
        sql += QStringLiteral(" and ") + d.round(QStringLiteral("b.OutPrice"), 4) + QStringLiteral(" = ?");
        params << roundQty(*f.price);
    }
    sql += QStringLiteral(" order by b.PriceType, a.GNo");
    return m_db.records(sql, params);
}

PriceNumberMatch GoodsPriceStore::matchNumber(const QString& gNo) const
{
    // An empty or all-blank number returns found = false.
    PriceNumberMatch m;
    const QString no = gNo.trimmed();
    if (no.isEmpty())
        return m;
    const auto exact = m_db.records(QStringLiteral("select GID, GNo, GName, Price from Goods where GNo = ?"), {no});
    if (!exact.empty()) {
        m.found = true;
        m.goods = goodsOf(exact.front());
        return m;
    }
    // Reached only without an exact match. A prefix match sets group; goods is filled only when
    // one goods matches, so several matches leave it unset.
    const auto group = m_db.records(QStringLiteral("select GID, GNo, GName, Price from Goods where ")
                                        + m_db.dialect().likeCondition(QStringLiteral("GNo"))
                                        + QStringLiteral(" order by GNo"),
                                    {Dialect::prefixPattern(no)});
    if (group.empty())
        return m;
    m.found = true;
    m.group = true;
    if (group.size() == 1)
        m.goods = goodsOf(group.front());
    return m;
}

std::optional<PriceGoods> GoodsPriceStore::matchName(const QString& text) const
{
    // An empty alias addresses Goods' columns unqualified, as this query has no alias.
    const SqlCondition s = SearchCondition(m_db.dialect(), GoodsNameSearchColumns(QString()), text);
    if (s.sql.isEmpty())
        return std::nullopt;
    const auto rows = m_db.records(QStringLiteral("select GID, GNo, GName, Price from Goods where ") + s.sql
                                       + QStringLiteral(" order by GNo"),
                                   s.params);
    if (rows.empty())
        return std::nullopt;
    return goodsOf(rows.front());
}

void GoodsPriceStore::saveOne(qint64 gid, const QString& type, double price) const
{
    const QString t = checkedType(type);
    Transaction tx(m_db);
    // The existence check runs inside the transaction, so goods deleted by another user are
    // refused before the upsert.
    if (!m_db.exists(QStringLiteral("select 1 from Goods where GID = ?"), {gid}))
        throw Refusal(QStringLiteral("此货物已被其他用户删除！"), QStringLiteral("edPNo"));
    m_db.execute(QStringLiteral("insert into GoodsPrice(GID, PriceType, OutPrice) values(?, ?, ?) "
                                "on conflict(GID, PriceType) do update set OutPrice = excluded.OutPrice"),
                 {gid, t, roundQty(price)});
    tx.commit();
}

int GoodsPriceStore::saveGroup(const QString& gNoPrefix, const QString& type, double factor) const
{
    const QString t = checkedType(type);
    const Dialect& d = m_db.dialect();
    QString goods = QStringLiteral("select GID from Goods");
    QString where;
    QVariantList prefix;
    if (!gNoPrefix.trimmed().isEmpty()) {
        where = QStringLiteral(" where ") + d.likeCondition(QStringLiteral("GNo"));
        prefix << Dialect::prefixPattern(gNoPrefix.trimmed());
    }
    Transaction tx(m_db);
    // Old prices of the type are deleted first, then one row per selected goods is inserted. The
    // same where clause and prefix parameter serve both statements; the prefix is bound after the
    // type, and after the type and multiplier respectively.
    m_db.execute(QStringLiteral("delete from GoodsPrice where PriceType = ? and GID in (") + goods + where
                     + QStringLiteral(")"),
                 QVariantList{t} + prefix);
    // A missing Price counts as 0, and the multiplier 1 + factor matches DerivedPrice. The
    // returned count is the one from this insert.
    const int n = m_db.execute(QStringLiteral("insert into GoodsPrice(GID, PriceType, OutPrice) select GID, ?, ")
                                   + d.round(QStringLiteral("coalesce(Price, 0) * ?"), 4) + QStringLiteral(" from Goods")
                                   + where,
                               QVariantList{t, 1 + factor} + prefix);
    tx.commit();
    return n;
}

void GoodsPriceStore::modify(qint64 gid, const QString& type, double price) const
{
    Transaction tx(m_db);
    // Exactly one updated row is required; zero means the row was removed or its type changed
    // since it was listed. The type is matched as given, without checkedType.
    if (m_db.execute(QStringLiteral("update GoodsPrice set OutPrice = ? where GID = ? and PriceType = ?"),
                     {roundQty(price), gid, type})
        != 1)
        throw Refusal(QStringLiteral("此记录已被其他用户修改或删除，请刷新后重试！"));
    tx.commit();
}

void GoodsPriceStore::remove(qint64 gid, const QString& type) const
{
    // A row that no longer exists is not reported; the delete just affects nothing.
    m_db.execute(QStringLiteral("delete from GoodsPrice where GID = ? and PriceType = ?"), {gid, type});
}

int GoodsPriceStore::removeType(const QString& type) const
{
    return m_db.execute(QStringLiteral("delete from GoodsPrice where PriceType = ?"), {type});
}

}  // namespace qf
