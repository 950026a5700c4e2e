#pragma once
// The lines of a document form as a table whose columns are the kind's line
// columns: for the trade documents 编号, 品名规格, 颜色, 单位, 数量, 单价,
// 金额, 备注 and the hidden goods id; the requisition and the stocktakes show
// the goods' 规格, the book stock, the counted quantity and the difference
// instead.  There is always at least one row (an empty one when the document
// has no lines).  Quantities, prices and book stocks are typed values
// (EditRole: a double, or nothing while not typed); 金额, 盘盈/盘亏 and 盘点金额
// are computed, never typed.  Only the columns the kind marks editable can
// be changed, and only while the form adds or edits.
//
// Grid column numbers in the kind descriptions count 编号 as 1 (column 0 of
// the grid is the row indicator, the view's vertical header):
// column(gridNumber) gives the model column.

#include "documents/document.h"
#include "documents/documentkind.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStringList>
#include <vector>

namespace qf {

class DocumentLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a column shows.  The trade documents show the first nine, in this
    // order, so for them a field is also its column.  GCount is the line's
    // count: the quantity, or a stocktake's counted quantity (NewStock).
    enum Field { GNo, GName, GColor, GUnit, GCount, GPrice, GMoney, Remark, GID, GSpec, OldStock, InvCount, InvMoney, FieldCount };
    static int column(int gridNumber) { return gridNumber - 1; }
    // The field of a line field name ("GCount", "NewStock"), -1 when unknown.
    static int fieldOf(const QString& name);

    // The kind's line columns, in grid order.
    explicit DocumentLineModel(const std::vector<LineColumn>& columns, QObject* parent = nullptr);

    // The column showing the field, -1 when the kind shows none.
    int col(int field) const { return field >= 0 && field < FieldCount ? m_columnOf[field] : -1; }
    int fieldAt(int col) const { return col >= 0 && col < int(m_fields.size()) ? m_fields[size_t(col)] : -1; }
    // The column of a line field name ("GCount"), -1 when there is none.
    int columnOfField(const QString& name) const { return col(fieldOf(name)); }
    bool isNumberColumn(int col) const;
    // Computed from other cells (金额, 盘盈/盘亏, 盘点金额).
    bool isComputedColumn(int col) const;
    // The label CheckGridNumber's messages use for a number column.
    QString numberLabel(int c) const { return title(c); }
    const std::vector<LineColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Text columns take text; 数量 and 单价 a finite number or nothing (an
    // empty text); anything else is refused (false).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    bool isEditableColumn(int col) const;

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
    // unit, model text, goods id, price and book stock.  A price or stock of
    // 0 leaves its cell empty, or with `zeros` an empty one shows 0.
    // Quantity and remark stay.
    void takeGoods(int row, const DocumentLine& goods, bool zeros = false);
    // A goods scanned into `row`: with addsUp, a line of the same goods
    // (the same goods id, or the same number on a line without one) gets 1
    // more of its count and `row` is emptied; otherwise `row` takes the
    // goods as takeGoods does, with a count of 1.  Returns the row that
    // holds the goods.
    int addScanned(int row, const DocumentLine& goods, bool addsUp, bool zeros = false);
    // A cell marked for the operator (an unknown code or goods number),
    // drawn red until clearMark(), until its row gets goods or is typed into
    // again, or the lines are replaced; one at a time.  An editor open on the
    // cell shows the mark itself: it is cleared there without a repaint,
    // which would put the cell's text back into the editor.
    void markCell(int row, int col);
    void clearMark(bool repaint = true);
    bool isMarked(const QModelIndex& index) const { return index.isValid() && index == m_mark; }
    bool isMarked(int row, int col) const { return isMarked(index(row, col)); }

    // Sum of the amounts, to cents.
    double total() const;
    // Sum of a computed column's filled cells (盘盈/盘亏, 盘点金额).
    double sumOf(int field) const;
    // "共 3 行"; empty while the only row is empty.
    QString rowCountText() const;
    QString title(int col) const { return col >= 0 && col < columnCount() ? m_columns[size_t(col)].title : QString(); }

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

    std::vector<LineColumn> m_columns;
    std::vector<int> m_fields;     // by column
    int m_columnOf[FieldCount];    // by field, -1 when not shown
    std::vector<DocumentLine> m_lines;
    bool m_editable = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    QPersistentModelIndex m_mark;
};

}  // namespace qf
