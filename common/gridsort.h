#pragma once
// Sorting the data rows of a string grid by one column, and the "↑"/"↓"
// mark its title carries.  No widgets here: the grid routines call these.

#include <QList>
#include <QStringList>

namespace qf {

// Orders the rows by the cell at `index` of each row.  When every non-empty
// cell of that column is a number the order is numeric (an empty cell counts
// as 0 and stays empty); otherwise it is the Chinese locale's text order,
// ignoring case, with the other cells of the row deciding ties.  Equal rows
// keep their order.  False, rows untouched, when the column holds no text.
bool SortRowsByColumn(QList<QStringList>& rows, int index, bool descending);

// A title sorts descending next when it shows the ascending mark "↑".
bool TitleSortsDescending(const QString& title);
// The title without any mark (and whatever stood before the mark).
QString UnmarkedTitle(const QString& title);
// The title marked "↓" (descending) or "↑" (ascending).
QString MarkedTitle(const QString& title, bool descending);

}  // namespace qf
