/*
 * Builds the single SQL query behind the monthly in/out statistics and reads its result. Each
 * source produces the four goods columns plus five quantity columns q0–q4, with zeros outside its
 * own column. The sources are the previous month's snapshot, five posted document kinds and one of
 * three closing sources. They are joined with union all, and an outer query groups them by goods
 * number, sums each column and prefers the Goods table's names. The parameter list is built in
 * step with the text, so each source or filter appends its values right after adding its
 * placeholders.
 */
#include "statistics/inoutcount.h"

#include "common/documenttables.h"
#include "common/feedback.h"
#include "common/refusal.h"

#include <QSqlQuery>

namespace qf {

namespace {

// One source of the statistic: rows of (GNo, GName, GColor, GUnit) and a
// quantity that goes into one of the five columns.
enum Column { Opening, In, Out, Counted, Closing };

// Puts the quantity expression in the column's slot and a literal 0 in the other four, each
// aliased q0–q4 by enum value, so every source has the same shape for the union. For example,
// sourceRow(names, "LMStock", Opening) yields "Select names,LMStock as q0,0 as q1,0 as q2,0 as
// q3,0 as q4 ", and the trailing space lets the caller append its from clause.
QString sourceRow(const QString& names, const QString& quantity, Column column)
{
    QStringList q;
    for (int c = Opening; c <= Closing; ++c)
        q << (c == column ? quantity : QStringLiteral("0")) + QStringLiteral(" as q%1").arg(c);
    return QStringLiteral("Select ") + names + QLatin1Char(',') + q.join(QLatin1Char(',')) + QLatin1Char(' ');
}

// Posted lines of one document kind dated in the month.
QString movementSource(int kind, const QString& quantity, Column column)
{
    // The returned text ends with the date condition, so the caller must append that condition's
    // values at the same position in the parameter list.
    const DocumentTables* t = documentTablesOf(kind);
    return sourceRow(QStringLiteral("b.GNo,b.GName,b.GColor,b.GUnit"), quantity, column) +
           QStringLiteral("from %1 a,%2 b where a.OrderNo=b.OrderNo and a.Tag=1 and ").arg(t->header, t->lines) +
           Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"));
}

// Compares with the first day of today's month, so any day of the current month, and any later
// month, counts as current.
bool isCurrentOrLater(const QDate& first, const QDate& today)
{
    return first >= QDate(today.year(), today.month(), 1);
}

}  // namespace

QString InOutPeriodText(int year, int month)
{
    return QStringLiteral("月份：%1 年 %2 月").arg(year).arg(month);
}

std::vector<InOutRow> InOutCount(const Db& db, const InOutCriteria& c, Feedback* feedback)
{
    // A month outside 1 to 12, or a year QDate rejects, gives an invalid date, and the request is
    // refused before any database work.
    const QDate first(c.year, c.month, 1);
    if (!first.isValid())
        throw Refusal(QStringLiteral("输入的年月不正确！"));
    // A today supplied in the criteria fixes which closing source is chosen; otherwise the system
    // date decides.
    const QDate today = c.today.isValid() ? c.today : QDate::currentDate();
    const DateRange month = Dialect::monthRange(c.year, c.month);
    // addMonths(-1) crosses the year, so for January the opening comes from the previous year's
    // December snapshot.
    const DateRange before = Dialect::monthRange(first.addMonths(-1).year(), first.addMonths(-1).month());
    const QString plainNames = QStringLiteral("GNo,GName,GColor,GUnit");
    const QString goodsNames = QStringLiteral("g.GNo,g.GName,g.GColor,g.GUnit");

    // The journal existence check and the main query both run inside this one read-only
    // transaction.
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);

    QStringList sources;
    QVariantList params;
    // Opening: the snapshot of the month before.
    sources << sourceRow(plainNames, QStringLiteral("LMStock"), Opening) + QStringLiteral("from MonthRep where ") +
                   Dialect::dateRangeCondition(QStringLiteral("RepDate"));
    // These values belong to the snapshot's date condition just appended, which selects the
    // previous month.
    params << Dialect::dateRangeParams(before);
    // Movements of the month.
    const struct {
        int kind;
        const char* quantity;
        Column column;
    } movements[] = {
        {Kind::InOrderC, "b.GCount", In},
        {Kind::BackOrder, "b.GCount", In},
        {Kind::OutOrder, "b.GCount", Out},
        {Kind::BackOrderC, "b.GCount", Out},
        {Kind::InvOrder, "b.NewStock-b.OldStock", Counted},
    };
    // Each movement source appends its own copy of the month's date values, in the same order as
    // the sources appear in the union.
    for (const auto& m : movements) {
        sources << movementSource(m.kind, QLatin1String(m.quantity), m.column);
        params << Dialect::dateRangeParams(month);
    }
    // Closing, for every goods item there is (nothing held: 0).
    const QString nextFirst = first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"));
    // Three closing sources are possible: the present stock for the current or a later month,
    // otherwise the journal when it has any entry before the next month's first day, otherwise the
    // month's own snapshot.
    if (isCurrentOrLater(first, today)) {
        sources << sourceRow(goodsNames, QStringLiteral("COALESCE(s.Stock,0)"), Closing) +
                       QStringLiteral("from Goods g left join GoodsStock s on s.GID=g.GID");
    } else if (db.exists(QStringLiteral("Select 1 from StockMove where MoveDate<?"), {nextFirst})) {
        // The left join gives one row per journal entry before nextFirst, or one row with 0 for
        // goods without any. The outer sum then adds them into q4.
        sources << sourceRow(goodsNames, QStringLiteral("COALESCE(m.Qty,0)"), Closing) +
                       QStringLiteral("from Goods g left join StockMove m on m.GID=g.GID and m.MoveDate<?");
        params << nextFirst;
    } else {
        // The month ended before the journal began: its own snapshot, the
        // opening of the month after, is all there is.
        sources << sourceRow(plainNames, QStringLiteral("LMStock"), Closing) + QStringLiteral("from MonthRep where ") +
                       Dialect::dateRangeCondition(QStringLiteral("RepDate"));
        // The month's own range is used here, not the previous month's, because that snapshot
        // serves as this month's closing.
        params << Dialect::dateRangeParams(month);
    }
    ThrowIfCanceled(feedback);

    // One row per goods number; the goods' own name wins over the copies.
    QString sql = QStringLiteral(
                      "Select * from (Select r.GNo as GNo,COALESCE(max(g.GName),max(r.GName)) as GName,"
                      "COALESCE(max(g.GColor),max(r.GColor)) as GColor,COALESCE(max(g.GUnit),max(r.GUnit)) as GUnit,"
                      "COALESCE(sum(r.q0),0) as LMStock,COALESCE(sum(r.q1),0) as InStock,COALESCE(sum(r.q2),0) as OutStock,"
                      "COALESCE(sum(r.q3),0) as InvCount,COALESCE(sum(r.q4),0) as TMStock from (") +
                  sources.join(QStringLiteral(" union all ")) +
                  QStringLiteral(") r left join Goods g on g.GNo=r.GNo where r.GNo is not null group by r.GNo) x where 1=1");
    // Filters apply to the grouped result x, so the name filter matches the resolved name. Their
    // values are appended after every source's values, matching their place in the text.
    if (!c.goodsNo.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + db.dialect().likeCondition(QStringLiteral("x.GNo"));
        params << Dialect::containsPattern(c.goodsNo.trimmed());
    }
    if (!c.goodsName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + db.dialect().likeCondition(QStringLiteral("x.GName"));
        params << Dialect::containsPattern(c.goodsName.trimmed());
    }
    // The category text is matched as either a TypeNo or a TypeName, hence the same value twice;
    // goods numbers no longer in Goods drop out under this filter.
    if (!c.category.trimmed().isEmpty()) {
        sql += QStringLiteral(" and x.GNo in (Select GNo from Goods where TypeNo in "
                              "(Select TypeNo from GType where TypeNo=? or TypeName=?))");
        params << c.category.trimmed() << c.category.trimmed();
    }
    QSqlQuery q = db.exec(sql + QStringLiteral(" Order by x.GNo"), params);
    std::vector<InOutRow> rows;
    while (q.next()) {
        // Checks for cancellation whenever the kept row count is a multiple of 256, starting with
        // the first row; skipped rows do not advance the count.
        if ((rows.size() & 255) == 0)
            ThrowIfCanceled(feedback);
        InOutRow r;
        r.gno = q.value(0).toString();
        r.gname = q.value(1).toString();
        r.gcolor = q.value(2).toString();
        r.gunit = q.value(3).toString();
        // The zero test below compares values after roundQty, not the raw sums read from the
        // query.
        r.opening = roundQty(q.value(4).toDouble());
        r.in = roundQty(q.value(5).toDouble());
        r.out = roundQty(q.value(6).toDouble());
        r.counted = roundQty(q.value(7).toDouble());
        r.closing = roundQty(q.value(8).toDouble());
        // Any movement is movement: a −3 stocktake, or 5 in and 5 out.
        if (c.onlyMoving && r.opening == 0 && r.in == 0 && r.out == 0 && r.counted == 0 && r.closing == 0)
            continue;
        rows.push_back(std::move(r));
    }
    // Progress is set to 100 only after every row is read; a null feedback skips it.
    if (feedback)
        feedback->setProgress(100);
    return rows;
}

}  // namespace qf
