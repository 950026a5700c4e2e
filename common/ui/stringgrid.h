#pragma once
// TStringGrid: the string grid every document and list screen types into.
//
// Cells are addressed (col, row) as everywhere in this system: row 0 holds
// the column titles and column 0 is the fixed indicator column; data cells
// are columns 1..ColCount()-1 and rows 1..RowCount()-1.  Row 0 is the grid's
// horizontal header and column 0 its vertical header, so both stay in view
// when the grid scrolls and neither can be edited; Cells() and setCell()
// reach them like any other cell.
//
// Use the (col, row) members below.  QTableWidget's own indices (item(),
// rowCount(), setRowCount(), currentRow(), ...) count data cells only and
// are one less than the grid's.

#include <QSet>
#include <QTableWidget>

namespace qf {

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    // A grid of colCount x rowCount cells, titles and indicator included.
    TStringGrid(int colCount, int rowCount, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    // Titles of columns 1..n in one go.
    void setTitles(const QStringList& titles);

    int ColCount() const { return columnCount() + 1; }
    int RowCount() const { return rowCount() + 1; }
    // At least 2 (the titles and one data column/row).
    void SetColCount(int n);
    void SetRowCount(int n);

    // The current cell; 0 when there is none.
    int Col() const;
    int Row() const;
    void MoveTo(int col, int row);

    int ColWidth(int col) const;
    void setColWidth(int col, int width);

    // A read-only grid shows results; a read-only column is computed.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setColReadOnly(int col, bool readOnly);
    bool isColReadOnly(int col) const { return m_readOnly || m_readOnlyCols.contains(col); }

    using QTableWidget::edit;

signals:
    // A column title (col >= 1) was clicked.
    void titleClicked(int col);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QTableWidgetItem* headerItem(int col, int row) const;
    QString m_corner;
    bool m_readOnly = false;
    QSet<int> m_readOnlyCols;
};

}  // namespace qf
