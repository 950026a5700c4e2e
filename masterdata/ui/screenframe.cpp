/*
 * Puts a screen in its QMdiSubWindow, maximised or fixed at its size hint and centred in the MDI
 * area's viewport. Both do nothing unless the parent is a sub-window, and both wait on a
 * zero-delay timer until the current show has finished.
 */
#include "masterdata/ui/screenframe.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace qf {

void MaximiseInFrame(QWidget* screen)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
}

void FixedSizeInFrame(QWidget* screen)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (!sub)
        return;
    QTimer::singleShot(0, sub, [sub, screen] {
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint().expandedTo(screen->minimumSizeHint()));
        if (QMdiArea* area = sub->mdiArea()) {
            const QSize room = area->viewport()->size();
            // Clamped at 0, so a sub-window larger than the viewport sits at its top left.
            sub->move(std::max(0, (room.width() - sub->width()) / 2), std::max(0, (room.height() - sub->height()) / 2));
        }
    });
}

}  // namespace qf
