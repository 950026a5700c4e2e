#include "common/ui/placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qf {

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame is known only once the window system has the window; until
    // then the client size stands for it.
    const QSize outer = window->frameGeometry().size().expandedTo(window->size());
    const int x = room.left() + std::max(0, (room.width() - outer.width()) / 2);
    const int y = room.top() + std::max(0, (room.height() - outer.height()) / 2);
    window->move(x, y);
}

bool HasVisibleOwner(const QWidget* window)
{
    const QWidget* owner = window ? window->parentWidget() : nullptr;
    return owner && owner->window()->isVisible();
}

}  // namespace qf
