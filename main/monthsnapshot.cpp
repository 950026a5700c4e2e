#include "main/monthsnapshot.h"

namespace qf {

QDate SnapshotMonth(const QDate& today)
{
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

int TakeMonthlySnapshot(const Db& db, const QDate& today)
{
    const QDate month = SnapshotMonth(today);
    const QString key = month.toString(QStringLiteral("yyyy-MM-dd"));
    Transaction tx(db);
    if (db.exists(QStringLiteral("select 1 from MonthRepLog where RepDate=?"), {key})) {
        tx.commit();  // taken already: nothing to do
        return 0;
    }
    try {
        // The unique key on RepDate lets one workstation of several starting
        // together take the snapshot; the others stop here.
        db.execute(QStringLiteral("insert into MonthRepLog(RepDate, TakenAt) values(?, ?)"),
                   {key, QDateTime::currentDateTime()});
    } catch (const SqlError& e) {
        if (Db::isUniqueViolation(e))
            return 0;
        throw;
    }
    int rows = 0;
    // Snapshots written before the log existed count as taken.
    const DateRange range = Dialect::monthRange(month.year(), month.month());
    if (!db.exists(QStringLiteral("select 1 from MonthRep where ") + Dialect::dateRangeCondition(QStringLiteral("RepDate")),
                   Dialect::dateRangeParams(range))) {
        const QString date = db.engine() == Engine::PostgreSQL ? QStringLiteral("CAST(? AS TIMESTAMP)")
                                                                : QStringLiteral("?");
        rows = db.execute(QStringLiteral("insert into MonthRep(RepDate, GNo, GName, GColor, GUnit, LMStock) "
                                         "select ") + date + QStringLiteral(", a.GNo, a.GName, a.GColor, a.GUnit, "
                                         "COALESCE(b.Stock, 0) from Goods a left join GoodsStock b on a.GID = b.GID"),
                          {month});
    }
    tx.commit();
    return rows;
}

}  // namespace qf
