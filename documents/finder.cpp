/*
 * Builds the finder's SQL over the kind's header and line tables and reads the rows back into
 * typed structs. FindDocuments gathers each criterion into a Condition, whose SQL fragments and
 * parameters grow in step. It always adds a date bound, and for kinds that do not match texts
 * exactly it adds an exists test on the lines. The select list grows with the kind's flags in the
 * same order the reading loop consumes it. FindDocumentLines fills absent line columns with
 * literals, so its eleven positions are fixed for every kind.
 */
#include "documents/finder.h"

#include "masterdata/textsearch.h"

namespace qf {

namespace {

// Each fragment is appended with a leading " and " after the query's "1=1", and its one parameter
// is pushed at the same time, so placeholders and parameters stay in the same order.
struct Condition {
    QString sql;
    QVariantList params;
    void add(const QString& s, const QVariant& v)
    {
        sql += QStringLiteral(" and ") + s;
        params << v;
    }
};

}  // namespace

std::vector<FoundDocument> FindDocuments(const Db& db, const DocumentKind& k, const FinderCriteria& c)
{
    const Dialect& d = db.dialect();
    const DocumentTables& t = *k.tables;
    const bool exact = k.finder.exactTexts;
    const bool joinLines = !exact;
    Condition w;
    // A blank value adds nothing; otherwise the trimmed text is matched by equality on exact
    // kinds, or through the dialect's like condition with a contains pattern.
    auto text = [&](const QString& value, const QString& column) {
        if (value.trimmed().isEmpty())
            return;
        if (exact)
            w.add(column + QStringLiteral("=?"), value.trimmed());
        else
            w.add(d.likeCondition(column), Dialect::containsPattern(value.trimmed()));
    };
    if (!c.orderNo.trimmed().isEmpty())
        w.add(QStringLiteral("a.OrderNo=?"), c.orderNo.trimmed());
    // The name a document keeps, or a company the search finds by its
    // number, name or initials under that name.
    if (k.tradeHeader && exact) {
        text(c.company, QStringLiteral("a.Company"));
    } else if (k.tradeHeader) {
        const CopiedName company{QStringLiteral("a.Company"), QStringLiteral("a.Company"), "Company", "CName",
                                 CompanySearchColumns};
        // An empty SQL from CopiedNameCondition adds no fragment; otherwise its parameters are
        // appended as a whole, after those already collected.
        if (const SqlCondition s = CopiedNameCondition(d, company, c.company); !s.sql.isEmpty()) {
            w.sql += QStringLiteral(" and ") + s.sql;
            w.params << s.params;
        }
    }
    if (k.hasRequisitioner && !c.requisitioner.trimmed().isEmpty())
        w.add(QStringLiteral("a.LingLiao=?"), c.requisitioner.trimmed());
    text(c.operatorName, QStringLiteral("a.Operator"));
    text(c.remark, QStringLiteral("a.Remark"));
    if (k.tradeHeader && c.cash)
        w.add(QStringLiteral("a.XJTag=?"), *c.cash);
    // An unticked range collapses to one day: both ends become c.from.
    const DateRange days{c.from, c.range ? c.to : c.from};
    // The date bound is added on every search, so no search runs without it.
    w.sql += QStringLiteral(" and ") + Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"));
    w.params += Dialect::dateRangeParams(days);
    if (c.status)
        w.add(QStringLiteral("a.Tag=?"), *c.status);
    if (joinLines) {
        // Listed only with lines (and, when asked, a line of that name).
        QString lines = QStringLiteral("exists(select 1 from %1 b where b.OrderNo=a.OrderNo").arg(t.lines);
        // The name the line keeps, or goods the search finds by their
        // number, name, 规格 or initials.
        const CopiedName goods{QStringLiteral("b.GName"), QStringLiteral("b.GNo"), "Goods", "GNo", GoodsSearchColumns};
        // The goods parameters are pushed here, but the subquery text joins w.sql only below,
        // after the status fragment; nothing is added in between, so the placeholder order still
        // matches.
        if (const SqlCondition s = CopiedNameCondition(d, goods, c.goodsName); !s.sql.isEmpty()) {
            lines += QStringLiteral(" and ") + s.sql;
            w.params << s.params;
        }
        w.sql += QStringLiteral(" and ") + lines + u')';
    }

    // The loop below reads these columns by position with i++, so a column added here without its
    // read shifts every later value.
    QStringList cols{QStringLiteral("a.OrderNo"), QStringLiteral("a.OrderDate"), QStringLiteral("a.Operator"),
                     QStringLiteral("a.Remark"), QStringLiteral("a.Tag")};
    if (k.hasRequisitioner)
        cols << QStringLiteral("a.LingLiao");
    if (k.tradeHeader) {
        cols << QStringLiteral("a.Company") << QStringLiteral("a.AllMoney") << QStringLiteral("a.XJTag");
        // Charges a header does not store read as 0.
        for (auto [charge, name] : {std::pair{Charge::YunFei, "a.YunFei"}, std::pair{Charge::ShuiJin, "a.ShuiJin"},
                                    std::pair{Charge::HuiKou, "a.HuiKou"}, std::pair{Charge::QiTa, "a.QiTa"}})
            cols << (k.stores(charge) ? QLatin1String(name) : QLatin1String("0"));
        if (k.hasOrderType)
            cols << QStringLiteral("a.OrderType");
    }
    // "1=1" gives every collected fragment a clause to follow, even when only the date bound was
    // added.
    const QString sql = QStringLiteral("Select %1 from %2 a where 1=1%3 order by a.OrderNo")
                            .arg(cols.join(u','), t.header, w.sql);
    std::vector<FoundDocument> out;
    QSqlQuery q = db.exec(sql, w.params);
    while (q.next()) {
        FoundDocument f;
        int i = 0;
        f.orderNo = q.value(i++).toString();
        f.orderDate = toDate(q.value(i++));
        f.operatorName = q.value(i++).toString();
        f.remark = q.value(i++).toString();
        f.status = q.value(i++).toInt();
        if (k.hasRequisitioner)
            f.requisitioner = q.value(i++).toString();
        if (k.tradeHeader) {
            f.company = q.value(i++).toString();
            f.allMoney = roundMoney(q.value(i++).toDouble());
            f.cash = q.value(i++).toInt();
            f.yunFei = roundMoney(q.value(i++).toDouble());
            f.shuiJin = roundMoney(q.value(i++).toDouble());
            f.huiKou = roundMoney(q.value(i++).toDouble());
            f.qiTa = roundMoney(q.value(i++).toDouble());
            if (k.hasOrderType)
                f.orderType = q.value(i++).toString();
            // The paid amount is worked out by the kind's formula from the rounded total and
            // charges just read; it is not a stored column.
            f.paid = PaidAmount(k, f.allMoney, f.shuiJin, f.qiTa);
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<FoundLine> FindDocumentLines(const Db& db, const DocumentKind& k, const QString& orderNo)
{
    const QStringList& store = k.lineStore;
    // Names the line column when the kind stores it, else a literal ('' for texts, or the given
    // fallback such as 0 for numbers), so every kind yields the same eleven columns.
    auto col = [&](const char* name, const char* otherwise = "''") {
        return store.contains(QLatin1String(name)) ? QLatin1String(name) : QLatin1String(otherwise);
    };
    // Stocktake kinds store the counted quantity in NewStock, which then takes the count's
    // position.
    const bool counted = store.contains(QStringLiteral("NewStock"));
    const QString sql = QStringLiteral("Select %1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11 from %12 where OrderNo=? order by rid")
                            .arg(col("GID", "0"), col("TypeName"), col("GNo"), col("GName"), col("GSpec"), col("GColor"),
                                 col("GUnit"), col("Remark"), counted ? QStringLiteral("NewStock") : col("GCount", "0"),
                                 col("GPrice", "0"), col("OldStock", "0"))
                            .arg(k.tables->lines);
    std::vector<FoundLine> out;
    QSqlQuery q = db.exec(sql, {orderNo});
    while (q.next()) {
        FoundLine l;
        l.gid = q.value(0).toLongLong();
        l.typeName = q.value(1).toString();
        l.gno = q.value(2).toString();
        l.gname = q.value(3).toString();
        l.gspec = q.value(4).toString();
        l.gcolor = q.value(5).toString();
        l.gunit = q.value(6).toString();
        l.remark = q.value(7).toString();
        l.count = roundQty(q.value(8).toDouble());
        l.price = roundQty(q.value(9).toDouble());
        l.bookStock = roundQty(q.value(10).toDouble());
        // A count of 8 against a book stock of 10 at a price of 2.5 gives a difference of -2 and
        // an amount of -5; other kinds use count × price, so 3 at 4 gives 12.
        if (counted) {
            l.difference = roundQty(l.count - l.bookStock);
            l.amount = roundQty(l.difference * l.price);
        } else {
            l.amount = roundQty(l.count * l.price);
        }
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace qf
