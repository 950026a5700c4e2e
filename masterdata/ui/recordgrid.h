#pragma once
// TRecordGrid: the read-only, row-select list of a query result that every
// list screen shows (goods, companies, employees, warehouses, stock, the
// pickers).  It holds the rows as records, so the screen reads the current
// row's fields by name, as it would from its query.
//
// How to configure: setColumns() with caption, field and pixel width per
// column (width 0 or visible=false: hidden, yet still a field of the rows);
// then setRecords() whenever the query is (re)opened and clear() when it is
// closed.  Clicking a title sorts by that field (again: the other way;
// setSortableFields() limits it to some fields);
// a double click emits rowActivated(); the mouse wheel moves the current row
// one row per notch.  setTextColour() colours single cells (stock limits).
// visibleHeaders()/visibleRows() give the shown texts to the export and the
// list print.

#include <QColor>
#include <QSqlRecord>
#include <QTableView>
#include <functional>
#include <vector>

namespace qf {

struct GridColumn {
    QString caption;
    QString field;
    int width = 80;
    bool visible = true;
    // How the field's value is shown; empty: displayText().
    std::function<QString(const QVariant&)> format = {};
};

// GridColumn::format for number columns: amounts with two decimals, unit
// prices as FormatUnitPrice, average prices with four.  An empty cell stays
// empty; whole numbers (which SQLite returns as integers) get their decimals
// too.
QString MoneyCell(const QVariant& v);
QString UnitPriceCell(const QVariant& v);
QString AveragePriceCell(const QVariant& v);

class RecordModel;

class TRecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit TRecordGrid(QWidget* parent = nullptr);

    void setColumns(const std::vector<GridColumn>& columns);
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    void setRecords(std::vector<QSqlRecord> rows);
    void clear();
    bool isEmpty() const;
    int rowCount() const;
    const std::vector<QSqlRecord>& records() const;
    // The current row's record; an empty record when there is none.
    QSqlRecord currentRecord() const;
    // The selected rows' records in the grid's order (a grid that allows
    // several selected rows); the current row when none is selected.
    std::vector<QSqlRecord> selectedRecords() const;
    int currentRowIndex() const;
    void setCurrentRowIndex(int row);
    // Makes the first row whose field equals value current (the bookmark);
    // false when there is none.
    bool selectWhere(const QString& field, const QVariant& value);
    // The text a cell shows.
    QString cellText(int row, const QString& field) const;
    void sortByField(const QString& field, bool descending = false);
    // Only these fields sort when their title is clicked (every field when
    // none are named).
    void setSortableFields(const QStringList& fields);

    using TextColour = std::function<QColor(const QSqlRecord& row, const QString& field)>;
    void setTextColour(TextColour colour);

    QStringList visibleHeaders() const;
    QStringList visibleFields() const;
    QList<QStringList> visibleRows() const;

    // How values are shown: numbers without trailing zeros (up to four
    // decimals), dates as yyyy-MM-dd.
    static QString displayText(const QVariant& v);

signals:
    void rowActivated(int row);
    void currentRowChanged(int row);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    RecordModel* m_model;
    QString m_sortField;
    bool m_sortDescending = false;
    QStringList m_sortable;
};

}  // namespace qf
