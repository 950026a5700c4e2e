/*
 * Reads a statement's whole result the way the hand-written reference does, and times it through
 * TimeRows, which reports the row count of the last timed iteration.
 */
#include "support/measure.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qfbench {

size_t ReadAll(const qf::Db& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db.handle());
    // Forward-only means the driver need not keep earlier rows for scrolling back.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    q.exec();
    const int columns = q.record().count();
    size_t rows = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++rows;
    }
    return rows;
}

void TimeStatement(benchmark::State& state, const char* counter, const qf::Db& db, const QString& sql,
                   const QVariantList& params)
{
    TimeRows(state, counter, [&] { return ReadAll(db, sql, params); });
}

}  // namespace qfbench
