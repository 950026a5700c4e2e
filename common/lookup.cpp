/*
 * Builds the SELECTs that fill combo boxes. Table and column names are checked to be plain
 * identifiers before they are pasted into the text. The caller's condition or clause follows as
 * given, with params bound to its '?', and each row's first value comes back trimmed.
 */
#include "common/lookup.h"

#include "app/db.h"

#include <QRegularExpression>
#include <stdexcept>

namespace qf {

namespace {
const QString& requireName(const QString& name)
{
    // A valid name is a letter or underscore followed by letters, digits or underscores; a dotted,
    // quoted or spaced name throws std::invalid_argument before any SQL runs. The name is returned
    // so that the check can sit inside arg().
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("not a table or column name: " + name.toStdString());
    return name;
}

QStringList firstColumn(const Db& db, const QString& sql, const QVariantList& params)
{
    QStringList items;
    QSqlQuery q = db.exec(sql, params);
    // Only column 0 is read; a NULL gives an empty item.
    while (q.next())
        items.append(q.value(0).toString().trimmed());
    return items;
}
}  // namespace

QStringList DistinctColumnValues(const Db& db, const QString& table, const QString& column,
                                 const QString& condition, const QVariantList& params)
{
    QString sql = QStringLiteral("select distinct %1 from %2").arg(requireName(column), requireName(table));
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral("\n where ") + condition;
    return firstColumn(db, sql, params);
}

QStringList ColumnValues(const Db& db, const QString& table, const QString& column, const QString& clause,
                         const QVariantList& params)
{
    QString sql = QStringLiteral("select %1 from %2").arg(requireName(column), requireName(table));
    // No keyword is added, so the clause must begin with its own where or order by.
    if (!clause.trimmed().isEmpty())
        sql += QLatin1Char('\n') + clause;
    return firstColumn(db, sql, params);
}

QStringList IndentedColumnValues(const Db& db, const QString& table, const QString& textColumn,
                                 const QString& levelColumn, const QString& clause, const QVariantList& params)
{
    QString sql = QStringLiteral("select %1,%2 from %3")
                      .arg(requireName(textColumn), requireName(levelColumn), requireName(table));
    if (!clause.trimmed().isEmpty())
        sql += QLatin1Char('\n') + clause;
    QStringList items;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const int level = q.value(1).toInt();
        // Levels of 1 or less, NULL included, get no indent; level 3 gets 6 blanks.
        items.append(QString(3 * qMax(0, level - 1), QLatin1Char(' ')) + q.value(0).toString().trimmed());
    }
    return items;
}

}  // namespace qf
