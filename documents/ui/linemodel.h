#pragma once
// The lines of a document form as a table: 编号, 品名规格, 颜色, 单位, 数量,
// 单价, 金额, 备注 and the hidden goods id.  There is always at least one row
// (an empty one when the document has no lines).  Quantities and prices are
// typed values (EditRole: a double, or nothing while not typed); 金额 is
// quantity × price, computed, never typed.  Only 编号, 品名规格, 数量, 单价
// and 备注 can be changed, and only while the form adds or edits.
//
// Grid column numbers in the kind descriptions count 编号 as 1 (column 0 of
// the grid is the row indicator, the view's vertical header):
// column(gridNumber) gives the model column.

#include "documents/document.h"
#include "documents/documentkind.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace qf {

class DocumentLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { GNo, GName, GColor, GUnit, GCount, GPrice, GMoney, Remark, GID, ColumnCount };
    static int column(int gridNumber) { return gridNumber - 1; }
    // The column of a line field name ("GCount"), -1 when there is none.
    static int columnOfField(const QString& field);
    static bool isNumberColumn(int col) { return col == GCount || col == GPrice; }
    // The label CheckGridNumber's messages use for a number column.
    static QString numberLabel(int col);

    // Titles of columns 编号.. (the kind's line columns, in model order).
    explicit DocumentLineModel(const std::vector<LineColumn>& columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Text columns take text; 数量 and 单价 a number or nothing (an empty
    // text); anything else is refused (false).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    static bool isEditableColumn(int col);

    const std::vector<DocumentLine>& lines() const { return m_lines; }
    const DocumentLine& line(int row) const { return m_lines.at(size_t(row)); }
    // The document's lines (none: one empty row).
    void setLines(std::vector<DocumentLine> lines);
    // One empty row.
    void clear();
    void appendRow();
    // An empty row before `row` (the rows from there move down).
    void insertRowAt(int row);
    // The rows below move up; the only row is emptied instead.
    void removeRowAt(int row);
    // Drops the rows without 编号 and 品名规格, keeping one row.
    void removeEmptyRows();
    // Typing a new goods into `keep` empties the row's other cells (an
    // editor open on `keep` keeps its text).
    void clearRowExcept(int row, int keep);
    // A goods taken from the pop-up or the picker: number, name, colour,
    // unit, model text, goods id and price (a price of 0 leaves 单价 empty).
    // Quantity and remark stay.
    void takeGoods(int row, const DocumentLine& goods);

    // Sum of the amounts, to cents.
    double total() const;
    // "共 3 行"; empty while the only row is empty.
    QString rowCountText() const;
    QString title(int col) const { return m_titles.value(col); }

    // Orders the rows by the column, ascending, or descending when the
    // column is sorted ascending now; its title carries "↑" or "↓".  Numbers
    // sort by value when the column holds only numbers.
    void sortByColumn(int col);
    // The rows are in another order than they were given in.
    bool isSorted() const { return m_sortColumn >= 0; }

    // The text a cell shows.
    QString text(int row, int col) const;

signals:
    // Anything that may change the total or the row count.
    void linesChanged();

private:
    void rowChanged(int row);

    QStringList m_titles;
    std::vector<DocumentLine> m_lines;
    bool m_editable = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

}  // namespace qf
