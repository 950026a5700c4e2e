/*
 * Builds chart points from posted document headers, or from their lines, within one read
 * transaction. All three public functions share postedCondition for the period and company filter.
 * TopCompanies and TopGoods read (label, amount) rows through rankedPoints, which ranks them with
 * TopOf. Cancellation is checked before each query and every 256 rows, and progress is set to 100
 * at the end.
 */
#include "statistics/chartdata.h"

#include "common/documenttables.h"
#include "common/feedback.h"
#include "finance/ledger.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace qf {

namespace {

const DocumentTables& tablesOf(ChartSource source)
{
    // Sales maps to the OutOrder tables and every other source to InOrderC; the returned pointer
    // is dereferenced without a check.
    return *documentTablesOf(source == ChartSource::Sales ? Kind::OutOrder : Kind::InOrderC);
}

// "a.Tag=1 and a.OrderDate in the period [and a.Company like ...]" and its values.
QString postedCondition(const Db& db, const DateRange& period, const QString& company, QVariantList* params)
{
    // The text starts with a space because callers append it right after "where". Its parameters
    // are appended in the same order as its placeholders.
    QString sql = QStringLiteral(" a.Tag=1 and ") + Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"));
    *params << Dialect::dateRangeParams(period);
    // The company text is trimmed and matched as a contained substring; a blank text adds no
    // condition.
    if (!company.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + db.dialect().likeCondition(QStringLiteral("a.Company"));
        *params << Dialect::containsPattern(company.trimmed());
    }
    return sql;
}

// (label, amount) rows of a grouping statement, ranked.
std::vector<ChartPoint> rankedPoints(const Db& db, const QString& sql, const QVariantList& params, int n,
                                     bool restAsOthers, Feedback* feedback)
{
    QSqlQuery q = db.exec(sql, params);
    std::vector<ChartPoint> points;
    while (q.next()) {
        // The check also runs at row 0 and then every 256 rows.
        if ((points.size() & 255) == 0)
            ThrowIfCanceled(feedback);
        points.push_back({q.value(0).toString(), ToCents(q.value(1).toDouble())});
    }
    points = TopOf(std::move(points), n, restAsOthers);
    if (feedback)
        feedback->setProgress(100);
    return points;
}

}  // namespace

std::vector<ChartPoint> TopOf(std::vector<ChartPoint> points, int n, bool restAsOthers)
{
    // Orders by cents, largest first, with equal amounts ordered by label.
    std::stable_sort(points.begin(), points.end(), [](const ChartPoint& a, const ChartPoint& b) {
        return a.cents != b.cents ? a.cents > b.cents : a.label < b.label;
    });
    // A negative n, or an n that reaches the count, returns the whole sorted list with no "其它"
    // point.
    if (n < 0 || size_t(n) >= points.size())
        return points;
    qint64 rest = 0;
    // For cents A 100, B 500, C 300, D 300 with n=2: B and C are kept, and the rest, 400, becomes
    // "其它" when asked.
    for (size_t i = size_t(n); i < points.size(); ++i)
        rest += points[i].cents;
    points.resize(size_t(n));
    if (restAsOthers)
        points.push_back({kOthersLabel, rest});
    return points;
}

std::vector<ChartPoint> MonthlyTotals(const Db& db, ChartSource source, const DateRange& period,
                                      const QString& company, Feedback* feedback)
{
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    QVariantList params;
    const QString sql = QStringLiteral("Select a.OrderDate,a.AllMoney from %1 a where").arg(tablesOf(source).header) +
                        postedCondition(db, period, company, &params);
    QSqlQuery q = db.exec(sql, params);
    std::map<QDate, qint64> byMonth;
    // Every month from the start month through period.to is pre-filled with 0. A period from
    // mid-January to early March therefore gives three points even when February has no documents.
    for (QDate m(period.from.year(), period.from.month(), 1); m <= period.to; m = m.addMonths(1))
        byMonth[m] = 0;
    int n = 0;
    while (q.next()) {
        // Counting starts at 1, so the first check comes at the 256th row.
        if ((++n & 255) == 0)
            ThrowIfCanceled(feedback);
        const QDate d = toDate(q.value(0));
        byMonth[QDate(d.year(), d.month(), 1)] += ToCents(q.value(1).toDouble());
    }
    std::vector<ChartPoint> points;
    // std::map keeps the months in date order, so the points come out chronologically.
    for (const auto& [month, cents] : byMonth)
        points.push_back({month.toString(QStringLiteral("yyyy-MM")), cents});
    if (feedback)
        feedback->setProgress(100);
    return points;
}

std::vector<ChartPoint> TopCompanies(const Db& db, ChartSource source, const DateRange& period,
                                     const QString& company, int n, bool restAsOthers, Feedback* feedback)
{
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    QVariantList params;
    const QString sql = QStringLiteral("Select a.Company,sum(a.AllMoney) from %1 a where").arg(tablesOf(source).header) +
                        postedCondition(db, period, company, &params) + QStringLiteral(" Group by a.Company");
    return rankedPoints(db, sql, params, n, restAsOthers, feedback);
}

std::vector<ChartPoint> TopGoods(const Db& db, ChartSource source, const DateRange& period, const QString& company,
                                 int n, bool restAsOthers, Feedback* feedback)
{
    // Grouped by goods number. The label prefers the name now in Goods and falls back to the name
    // stored on the line.
    const DocumentTables& t = tablesOf(source);
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    QVariantList params;
    // One point per goods number, named as the goods are named now.
    const QString sql =
        QStringLiteral("Select COALESCE(max(g.GName),max(b.GName)),sum(%3) from %1 a join %2 b on a.OrderNo=b.OrderNo "
                       "left join Goods g on g.GNo=b.GNo where")
            .arg(t.header, t.lines, db.dialect().round(QStringLiteral("COALESCE(b.GCount,0)*COALESCE(b.GPrice,0)"), 2)) +
        postedCondition(db, period, company, &params) + QStringLiteral(" Group by b.GNo");
    return rankedPoints(db, sql, params, n, restAsOthers, feedback);
}

}  // namespace qf
