/*
 * Builds, fills and reads the finders' read-only result grids. Each cell carries its row's key
 * under KeyRole, so CurrentKey can read it back from column 0 without looking in any other list.
 */
#include "finance/ui/resultgrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace qf {

QTableWidget* NewResultGrid(const QString& objectName, const QStringList& titles, QWidget* parent)
{
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(objectName);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void FillResultGrid(QTableWidget* grid, const std::vector<QStringList>& rows, const QStringList& keys,
                    const QString& select)
{
    // Clearing to zero rows first drops every old item before the new rows are sized.
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    int current = rows.empty() ? -1 : 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        // Texts beyond the grid's columns are dropped. A row without a key gets an empty key from
        // QStringList::value.
        for (int c = 0; c < rows[size_t(r)].size() && c < grid->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)][c]);
            item->setData(KeyRole, keys.value(r));
            grid->setItem(r, c, item);
        }
        // If several rows share the key, the last one is selected. With no rows, the current cell
        // is left alone.
        if (!select.isEmpty() && keys.value(r) == select)
            current = r;
    }
    if (current >= 0)
        grid->setCurrentCell(current, 0);
}

QString CurrentKey(const QTableWidget* grid)
{
    const QTableWidgetItem* item = grid->currentRow() >= 0 ? grid->item(grid->currentRow(), 0) : nullptr;
    return item ? item->data(KeyRole).toString() : QString();
}

}  // namespace qf
