#include "common/insertrows.h"

#include <algorithm>

namespace qf {

namespace {
// Fifty rows of a dozen columns stay far below either engine's limit on
// bound values.
constexpr size_t kRowsPerStatement = 50;
}  // namespace

void InsertRows(const Db& db, const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows)
{
    const QString row = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (size_t from = 0; from < rows.size(); from += kRowsPerStatement) {
        const size_t count = std::min(kRowsPerStatement, rows.size() - from);
        QVariantList values;
        for (size_t i = from; i < from + count; ++i)
            values += rows[i];
        db.execute(QStringLiteral("Insert into %1(%2) values %3")
                       .arg(table, columns.join(u','), QStringList(qsizetype(count), row).join(u',')),
                   values);
    }
}

}  // namespace qf
