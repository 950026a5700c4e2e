/*
 * Fills combo boxes from lookup queries. The three public functions differ only in the query they
 * pass to one template. The template picks the database, replaces the items only when the query
 * succeeds, and shows a failing statement over the combo.
 */
#include "common/ui/combos.h"

#include "app/datamodule.h"
#include "common/lookup.h"
#include "common/ui/messages.h"

#include <QComboBox>

namespace qf {

namespace {
template <typename Query>
bool fill(QComboBox* combo, const Db* db, Query query)
{
    try {
        // The query runs before clear(), so when it throws, the old items stay. A null db means
        // the data module's AdoConn.
        const QStringList items = query(db ? *db : DM().AdoConn);
        combo->clear();
        combo->addItems(items);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, combo);
        return false;
    }
}
}  // namespace

bool FillComboDistinct(QComboBox* combo, const QString& table, const QString& column, const QString& condition,
                       const QVariantList& params, const Db* db)
{
    return fill(combo, db, [&](const Db& d) { return DistinctColumnValues(d, table, column, condition, params); });
}

bool FillCombo(QComboBox* combo, const QString& table, const QString& column, const QString& clause,
               const QVariantList& params, const Db* db)
{
    return fill(combo, db, [&](const Db& d) { return ColumnValues(d, table, column, clause, params); });
}

bool FillComboIndented(QComboBox* combo, const QString& table, const QString& textColumn,
                       const QString& levelColumn, const QString& clause, const QVariantList& params,
                       const Db* db)
{
    return fill(combo, db,
                [&](const Db& d) { return IndentedColumnValues(d, table, textColumn, levelColumn, clause, params); });
}

}  // namespace qf
