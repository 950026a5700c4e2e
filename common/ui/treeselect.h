#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace qf {

// Selects the last node whose text is `text`, expanding its ancestors; the
// node found, or nullptr (the selection is then left as it was).
QTreeWidgetItem* SelectTreeNode(QTreeWidget* tree, const QString& text);

}  // namespace qf
