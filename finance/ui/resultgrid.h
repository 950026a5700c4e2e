#pragma once
// The read-only result list of the finance finders: whole-row selection,
// texts as the operator reads them, each row's key kept under KeyRole.

#include <QStringList>
#include <vector>

class QTableWidget;
class QWidget;

namespace qf {

inline constexpr int KeyRole = 0x0100 + 1;  // Qt::UserRole + 1

QTableWidget* NewResultGrid(const QString& objectName, const QStringList& titles, QWidget* parent);
// Replaces the rows; keys[i] is stored with row i.  Selects the row whose key
// is `select`, else the first.
void FillResultGrid(QTableWidget* grid, const std::vector<QStringList>& rows, const QStringList& keys,
                    const QString& select = {});
// The key of the current row; empty when none.
QString CurrentKey(const QTableWidget* grid);

}  // namespace qf
