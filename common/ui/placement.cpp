#include "common/ui/placement.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QPointer>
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

void CentreOnOwner(QWidget* window)
{
    if (!window)
        return;
    if (!HasVisibleOwner(window)) {
        CentreOnScreen(window);
        return;
    }
    const QWidget* owner = window->parentWidget()->window();
    const QRect over = owner->frameGeometry();
    QScreen* screen = owner->screen();
    const QRect room = screen ? screen->availableGeometry() : over;
    // Frame around the client area, known once the window has been shown.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (window->minimumSize() != window->maximumSize()) {
        const QSize fit = (over.size() - frame).boundedTo(window->size()).expandedTo(window->minimumSizeHint());
        if (fit != window->size())
            window->resize(fit);
    }
    const QSize outer = window->size() + frame;
    QPoint at = over.center() - QPoint(outer.width() / 2, outer.height() / 2) + QPoint(1, 1);
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    window->move(at);
}

namespace {
class DialogPlacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(o);
        // A dialog placed by its code, or maximised, keeps its place.
        if (dialog && dialog->isWindow() && !dialog->testAttribute(Qt::WA_Moved) &&
            !(dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            CentreOnOwner(dialog);
            // Placed by this rule, not by its code: centred again when shown again.
            dialog->setAttribute(Qt::WA_Moved, false);
        }
        return false;
    }
};
}  // namespace

void CentreDialogsOnOwner()
{
    static QPointer<DialogPlacer> placer;
    if (placer || !qApp)
        return;
    placer = new DialogPlacer(qApp);
    qApp->installEventFilter(placer);
}

}  // namespace qf
