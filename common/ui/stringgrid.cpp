/*
 * Maps the grid's (col, row) addressing onto QTableWidget, whose indices are one less: row 0 goes
 * to horizontal header items, column 0 to vertical header items, and (0, 0) to the string kept in
 * m_corner. Cells() and setCell() check bounds against ColCount()/RowCount() and ignore anything
 * outside them. SetColCount()/SetRowCount() subtract the header row or column. The edit() override
 * refuses to open an editor in a read-only column.
 */
#include "common/ui/stringgrid.h"

#include <QHeaderView>

namespace qf {

TStringGrid::TStringGrid(QWidget* parent) : TStringGrid(5, 5, parent) {}

TStringGrid::TStringGrid(int colCount, int rowCount, QWidget* parent) : QTableWidget(parent)
{
    SetColCount(colCount);
    SetRowCount(rowCount);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumWidth(24);
    // Header section 0 is grid column 1, so the section number is raised by one.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit titleClicked(section + 1); });
}

QTableWidgetItem* TStringGrid::headerItem(int col, int row) const
{
    // Only called for header cells; (0, 0) is handled by the callers before this.
    return row == 0 ? horizontalHeaderItem(col - 1) : verticalHeaderItem(row - 1);
}

QString TStringGrid::Cells(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    if (col == 0 && row == 0)
        return m_corner;
    const QTableWidgetItem* it = (col == 0 || row == 0) ? headerItem(col, row) : item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void TStringGrid::setCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    if (col == 0 && row == 0) {
        m_corner = text;
        return;
    }
    if (col == 0 || row == 0) {
        // With no item and an empty text nothing is created, since a missing item already reads as
        // "".
        if (QTableWidgetItem* it = headerItem(col, row))
            it->setText(text);
        else if (text.isEmpty())
            return;
        else if (row == 0)
            setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
        else
            setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* it = item(row - 1, col - 1))
        it->setText(text);
    else if (!text.isEmpty())
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

void TStringGrid::setTitles(const QStringList& titles)
{
    // Only grows: 3 titles need 4 columns (the indicator plus 3); a wider grid keeps its width.
    if (ColCount() < titles.size() + 1)
        SetColCount(int(titles.size()) + 1);
    for (int c = 0; c < titles.size(); ++c)
        setCell(c + 1, 0, titles[c]);
}

void TStringGrid::SetColCount(int n)
{
    // n = 5 gives 4 widget columns; n of 0 or 1 still leaves one data column.
    setColumnCount(qMax(2, n) - 1);
}

void TStringGrid::SetRowCount(int n)
{
    setRowCount(qMax(2, n) - 1);
}

int TStringGrid::Col() const
{
    // currentColumn() is -1 when there is no current cell, giving 0.
    return currentColumn() + 1;
}

int TStringGrid::Row() const
{
    return currentRow() + 1;
}

void TStringGrid::MoveTo(int col, int row)
{
    // Header cells and cells out of range are ignored, leaving the current cell as it was.
    if (col >= 1 && row >= 1 && col < ColCount() && row < RowCount())
        QTableWidget::setCurrentCell(row - 1, col - 1);
}

int TStringGrid::ColWidth(int col) const
{
    // Column 0 is the vertical header; setColWidth() fixes that header's width.
    return col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
}

void TStringGrid::setColWidth(int col, int width)
{
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else
        setColumnWidth(col - 1, width);
}

void TStringGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void TStringGrid::setColReadOnly(int col, bool readOnly)
{
    if (readOnly)
        m_readOnlyCols.insert(col);
    else
        m_readOnlyCols.remove(col);
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The +1 turns the widget column into the grid's column; returning false keeps the editor
    // closed for every trigger.
    if (index.isValid() && isColReadOnly(index.column() + 1))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

}  // namespace qf
