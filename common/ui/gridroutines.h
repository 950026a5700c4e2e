#pragma once
// Row handling, checks, sums and sorting of string grids.  Data rows are
// 1..RowCount()-1; an empty grid keeps one empty data row (RowCount() 2).
// Only the data columns 1.. move with their rows.

#include <QList>
#include <QString>

namespace qf {

class TStringGrid;

// Focuses the grid and makes (col, row) the current cell, passing through
// (1, 1) so that the cell-change signals fire even when it was current.
void FocusGridCell(TStringGrid* grid, int col, int row);
// Appends an empty row.
bool Addgridrow(TStringGrid* grid);
// Removes the row (the rows below move up); the only data row is emptied
// instead.  A row outside the data rows: "Cucon.delgridrow error", false.
bool delgridrow(TStringGrid* grid, int row);
// Inserts an empty row before `row` (RowCount() inserts at the end).
bool InsertGridRow(TStringGrid* grid, int row);
// Empties every data row and leaves one.
void ClearGrid(TStringGrid* grid);
// Moves the rows that have text (other than blanks) in any of the columns
// to the top, in order, and drops the others (keeping at least one data row).
void PackGridRows(TStringGrid* grid, const QList<int>& columns);
// Sum of the column's non-empty cells: "%12.2f" trimmed with twoDecimals,
// else rounded to a whole number (halves to even).  A cell that is no number
// counts as 0 and sets *ok false.
QString SumGridColumn(const TStringGrid* grid, int col, bool twoDecimals, bool* ok = nullptr);
// Empty passes.  Above 9999999: label + "太大，请重输！"; negative: label +
// "不能为负数，请重输！"; no number: "请输入正确的" + label + "！".  On a
// refusal the cell is emptied and focused again; result false.
bool CheckGridNumber(TStringGrid* grid, int row, int col, const QString& label);
// The message CheckGridNumber refuses a cell's text with; empty when it
// passes.  Other grids (the document line grid) check their cells with it.
QString GridNumberRefusal(const QString& text, const QString& label);
// Sorts the data rows by the column (col >= 1) and marks its title: "↑"
// ascending, "↓" descending; the same title again reverses the order.  A
// column without text is left alone.
void SortGridByColumn(TStringGrid* grid, int col);
// Sorts the grid whenever a column title is clicked.
void EnableTitleSort(TStringGrid* grid);

}  // namespace qf
