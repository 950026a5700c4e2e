/*
 * Helpers for the wage sheets: a per-sheet lock taken inside the writing transaction, the month
 * parsed from two typed fields, and the text of wage numbers.
 */
#include "finance/sheetlock.h"

namespace qf {

void LockWageSheet(const Db& db, const QString& key)
{
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("qf-wage:") + key});
}

QDate WageMonth(const QString& yearText, const QString& monthText)
{
    bool okYear = false, okMonth = false;
    const int year = yearText.trimmed().toInt(&okYear);
    const int month = monthText.trimmed().toInt(&okMonth);
    if (!okYear || !okMonth || year < 1900 || year > 9999 || month < 1 || month > 12)
        return {};
    return QDate(year, month, 1);
}

QString WageNumberText(double v)
{
    // -0.0 compares equal to 0, so it also prints "0".
    if (v == 0)
        return QStringLiteral("0");  // never "-0"
    return QString::number(v, 'g', 15);
}

}  // namespace qf
