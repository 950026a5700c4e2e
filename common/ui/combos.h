#pragma once
// Filling combo boxes from a table (the lists come from common/lookup.h).
// The combo's items are replaced; when the statement fails ShowError shows
// it, the combo is left as it was and the result is false.  The database is
// the workstation's connection unless one is given.

#include <QString>
#include <QVariantList>

class QComboBox;

namespace qf {

class Db;

bool FillComboDistinct(QComboBox* combo, const QString& table, const QString& column,
                       const QString& condition = {}, const QVariantList& params = {}, const Db* db = nullptr);
bool FillCombo(QComboBox* combo, const QString& table, const QString& column, const QString& clause = {},
               const QVariantList& params = {}, const Db* db = nullptr);
bool FillComboIndented(QComboBox* combo, const QString& table, const QString& textColumn,
                       const QString& levelColumn, const QString& clause = {}, const QVariantList& params = {},
                       const Db* db = nullptr);

}  // namespace qf
