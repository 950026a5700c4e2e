/*
 * Finds a tree node by its column-0 text, expands each of its ancestors, then makes it current and
 * scrolls to it.
 */
#include "common/ui/treeselect.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qf {

QTreeWidgetItem* SelectTreeNode(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* found = nullptr;
    // The walk never stops early, so the last match in iteration order wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            found = *it;
    if (!found)
        return nullptr;
    for (QTreeWidgetItem* p = found->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->setCurrentItem(found);
    tree->scrollToItem(found);
    return found;
}

}  // namespace qf
