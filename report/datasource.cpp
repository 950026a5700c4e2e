/*
 * Three row sources share one cursor rule: reset puts it before the first row, next advances it
 * and returns false past the end. Their value looks a field up by name through findField and reads
 * the current row. RowSet holds copied rows, ModelData reads its model each time, and CallbackData
 * asks its callback for each next row.
 */
#include "report/datasource.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qf::report {

// Linear scan; with duplicate names the first match wins.
int findField(const QStringList& names, const QString& field)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

RowSet::RowSet(QStringList columns, std::vector<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

RowSet RowSet::fromQuery(QSqlQuery& query)
{
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    RowSet set(names);
    while (query.next()) {
        QVariantList row;
        // The record was read before iterating, so every copied row has one value per column.
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        set.addRow(std::move(row));
    }
    return set;
}

int RowSet::columnIndex(const QString& field) const
{
    return findField(m_columns, field);
}

bool RowSet::next()
{
    if (m_current + 1 >= rowCount())
        return false;
    ++m_current;
    return true;
}

QVariant RowSet::value(const QString& field) const
{
    const int col = columnIndex(field);
    if (col < 0 || m_current < 0 || m_current >= rowCount())
        return {};
    const QVariantList& row = m_rows[size_t(m_current)];
    // Rows given through addRow may be shorter than the column list; their missing cells read as
    // invalid.
    return col < row.size() ? row[col] : QVariant();
}

ModelData::ModelData(const QAbstractItemModel* model, QStringList fieldNames)
    : m_model(model), m_names(std::move(fieldNames))
{
    // Header texts are used only when no names were given; a null model leaves the list empty.
    if (m_names.isEmpty() && m_model)
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_names << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool ModelData::next()
{
    if (!m_model || m_current + 1 >= m_model->rowCount())
        return false;
    ++m_current;
    return true;
}

QVariant ModelData::value(const QString& field) const
{
    const int col = findField(m_names, field);
    if (!m_model || col < 0 || m_current < 0)
        return {};
    // Returns display-role data, the text the model shows, for the current row.
    return m_model->data(m_model->index(m_current, col), Qt::DisplayRole);
}

CallbackData::CallbackData(QStringList columns, NeedData needData)
    : m_columns(std::move(columns)), m_needData(std::move(needData))
{
}

void CallbackData::reset()
{
    m_index = -1;
    // The row is cleared too, so value gives invalid results until next succeeds.
    m_row.clear();
}

bool CallbackData::next()
{
    QVariantList row;
    // The callback is asked for row m_index + 1; when it refuses, the cursor and the current row
    // stay as they were.
    if (!m_needData || !m_needData(m_index + 1, row))
        return false;
    ++m_index;
    m_row = std::move(row);
    return true;
}

QVariant CallbackData::value(const QString& field) const
{
    const int col = findField(m_columns, field);
    return col >= 0 && col < m_row.size() ? m_row[col] : QVariant();
}

}  // namespace qf::report
