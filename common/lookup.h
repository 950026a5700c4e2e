#pragma once
// The lists combo boxes are filled from.  Table and column names come from
// code (checked to be plain names); conditions and clauses carry '?'
// placeholders whose values are bound from `params`.  Items are trimmed.
// Throw SqlError.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qf {

class Db;

// "select distinct column from table [where condition]".
QStringList DistinctColumnValues(const Db& db, const QString& table, const QString& column,
                                 const QString& condition = {}, const QVariantList& params = {});
// "select column from table [clause]": the clause brings its own where/order by.
QStringList ColumnValues(const Db& db, const QString& table, const QString& column,
                         const QString& clause = {}, const QVariantList& params = {});
// As ColumnValues over a text column and a level column: each text is
// indented by three blanks per level below 1 (levels 1, 2, 3: 0, 3, 6 blanks).
QStringList IndentedColumnValues(const Db& db, const QString& table, const QString& textColumn,
                                 const QString& levelColumn, const QString& clause = {},
                                 const QVariantList& params = {});

}  // namespace qf
