/*
 * Moves, inserts, deletes, packs and sorts string grid rows by copying the texts of columns 1
 * onward between rows, so column 0 and the title row stay put. dataRow and setDataRow are the one
 * copy path; a short list writes empty strings, which is how rows are blanked.
 */
#include "common/ui/gridroutines.h"

#include "common/format.h"
#include "common/gridsort.h"
#include "common/ui/messages.h"
#include "common/ui/stringgrid.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {
QStringList dataRow(const TStringGrid* grid, int row)
{
    QStringList cells;
    for (int c = 1; c < grid->ColCount(); ++c)
        cells.append(grid->Cells(c, row));
    return cells;
}

void setDataRow(TStringGrid* grid, int row, const QStringList& cells)
{
    for (int c = 1; c < grid->ColCount(); ++c)
        grid->setCell(c, row, cells.value(c - 1));
}

bool isDataRow(const TStringGrid* grid, int row)
{
    return row >= 1 && row < grid->RowCount();
}
}  // namespace

void FocusGridCell(TStringGrid* grid, int col, int row)
{
    grid->setFocus();
    grid->MoveTo(1, 1);
    grid->MoveTo(col, row);
}

bool Addgridrow(TStringGrid* grid)
{
    grid->SetRowCount(grid->RowCount() + 1);
    return true;
}

bool delgridrow(TStringGrid* grid, int row)
{
    if (!isDataRow(grid, row)) {
        ShowInfo(QStringLiteral("Cucon.delgridrow error"), grid);
        return false;
    }
    // Example: RowCount 4, deleting row 1 copies row 2 to 1 and row 3 to 2, blanks row 3 and
    // leaves RowCount 3.
    for (int r = row; r < grid->RowCount() - 1; ++r)
        setDataRow(grid, r, dataRow(grid, r + 1));
    setDataRow(grid, grid->RowCount() - 1, {});
    if (grid->RowCount() > 2)
        grid->SetRowCount(grid->RowCount() - 1);
    return true;
}

bool InsertGridRow(TStringGrid* grid, int row)
{
    if (row < 1 || row > grid->RowCount())
        return false;
    grid->SetRowCount(grid->RowCount() + 1);
    // Rows shift from the bottom so none is overwritten before it is copied: RowCount 3, inserting
    // at 1 gives RowCount 4, row 2 to 3, row 1 to 2, then row 1 blanked.
    for (int r = grid->RowCount() - 1; r > row; --r)
        setDataRow(grid, r, dataRow(grid, r - 1));
    setDataRow(grid, row, {});
    return true;
}

void ClearGrid(TStringGrid* grid)
{
    grid->clearContents();
    for (int r = 1; r < grid->RowCount(); ++r)
        grid->setCell(0, r, QString());  // the indicator column too
    grid->SetRowCount(2);
}

void PackGridRows(TStringGrid* grid, const QList<int>& columns)
{
    QList<QStringList> used;
    // columns are grid column numbers read as they are; a row is kept when any of them holds more
    // than blanks.
    for (int r = 1; r < grid->RowCount(); ++r)
        if (std::ranges::any_of(columns, [&](int c) { return !grid->Cells(c, r).trimmed().isEmpty(); }))
            used.append(dataRow(grid, r));
    for (int r = 1; r < grid->RowCount(); ++r)
        setDataRow(grid, r, used.value(r - 1));
    grid->SetRowCount(int(used.size()) + 1);
}

QString SumGridColumn(const TStringGrid* grid, int col, bool twoDecimals, bool* ok)
{
    bool allNumbers = true;
    double sum = 0;
    for (int r = 1; r < grid->RowCount(); ++r) {
        double v = 0;
        // The parse comes before the &&, so it runs for every row and each value is added even
        // after a failure.
        allNumbers = ParseNumberText(grid->Cells(col, r), &v) && allNumbers;
        sum += v;
    }
    if (ok)
        *ok = allNumbers;
    if (twoDecimals)
        return FormatMoney(sum);
    double whole = std::nearbyint(sum);  // halves to the even neighbour
    // A sum such as -0.4 rounds to -0; comparing with 0 makes it print "0" rather than "-0".
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
}

QString GridNumberRefusal(const QString& text, const QString& label)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    double v = 0;
    // Checks run in this order: no number, then too big, then negative.
    if (!ParseNumberText(trimmed, &v))
        return QStringLiteral("请输入正确的") + label + QStringLiteral("！");
    if (v > 9999999)
        return label + QStringLiteral("太大，请重输！");
    if (v < 0)
        return label + QStringLiteral("不能为负数，请重输！");
    return {};
}

bool CheckGridNumber(TStringGrid* grid, int row, int col, const QString& label)
{
    const QString refusal = GridNumberRefusal(grid->Cells(col, row), label);
    if (refusal.isEmpty())
        return true;
    ShowInfo(refusal, grid);
    grid->setCell(col, row, QString());
    FocusGridCell(grid, col, row);
    return false;
}

void SortGridByColumn(TStringGrid* grid, int col)
{
    if (col < 1 || col >= grid->ColCount())
        return;
    QList<QStringList> rows;
    for (int r = 1; r < grid->RowCount(); ++r)
        rows.append(dataRow(grid, r));
    const bool descending = TitleSortsDescending(grid->Cells(col, 0));
    // col - 1 because the row lists start at grid column 1; on false the grid is left untouched.
    if (!SortRowsByColumn(rows, col - 1, descending))
        return;
    for (int r = 1; r < grid->RowCount(); ++r)
        setDataRow(grid, r, rows[r - 1]);
    for (int c = 1; c < grid->ColCount(); ++c)
        grid->setCell(c, 0, UnmarkedTitle(grid->Cells(c, 0)));
    grid->setCell(col, 0, MarkedTitle(grid->Cells(col, 0), descending));
}

void EnableTitleSort(TStringGrid* grid)
{
    // The grid is the connection's context, so the connection ends with the grid.
    QObject::connect(grid, &TStringGrid::titleClicked, grid, [grid](int col) { SortGridByColumn(grid, col); });
}

}  // namespace qf
