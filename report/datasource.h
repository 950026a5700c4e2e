#pragma once
// Where the detail rows of a print come from: rows copied from a query, a
// table model, or a callback asked for one row after the other (the documents
// print line by line from their grid).  Fields are found by name, ignoring
// case (PostgreSQL returns column names in lower case).

#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QSqlQuery;

namespace qf::report {

class DataSource {
public:
    virtual ~DataSource() = default;
    // Goes back before the first row; a print may be rendered more than once.
    virtual void reset() = 0;
    // Moves to the next row; false when there is none.
    virtual bool next() = 0;
    // The value of a field in the current row; invalid when there is no such field.
    virtual QVariant value(const QString& field) const = 0;
    // The names of the fields of a row.
    virtual QStringList fieldNames() const = 0;
};

// Rows held in memory.
class RowSet : public DataSource {
public:
    RowSet() = default;
    explicit RowSet(QStringList columns, std::vector<QVariantList> rows = {});
    // Copies every remaining row of an executed query.
    static RowSet fromQuery(QSqlQuery& query);

    void addRow(QVariantList row) { m_rows.push_back(std::move(row)); }
    const QStringList& columns() const { return m_columns; }
    const std::vector<QVariantList>& rows() const { return m_rows; }
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    int columnIndex(const QString& field) const;

    void reset() override { m_current = -1; }
    bool next() override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override { return m_columns; }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    qsizetype m_current = -1;
};

// The rows of a table model.  Fields are named by the model's horizontal
// header texts unless names are given for the columns in order.
class ModelData : public DataSource {
public:
    explicit ModelData(const QAbstractItemModel* model, QStringList fieldNames = {});
    void reset() override { m_current = -1; }
    bool next() override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override { return m_names; }

private:
    const QAbstractItemModel* m_model;
    QStringList m_names;
    int m_current = -1;
};

// Rows handed over one at a time: the callback fills the row with the values
// of row number index (0, 1, ...) and returns false when there are no more.
class CallbackData : public DataSource {
public:
    using NeedData = std::function<bool(int index, QVariantList& row)>;
    CallbackData(QStringList columns, NeedData needData);
    void reset() override;
    bool next() override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override { return m_columns; }

private:
    QStringList m_columns;
    NeedData m_needData;
    QVariantList m_row;
    int m_index = -1;
};

// Index of field in names, ignoring case; -1 when absent.
int findField(const QStringList& names, const QString& field);

}  // namespace qf::report
