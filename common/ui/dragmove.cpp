/*
 * Lets the operator drag a panel by a handle widget. An event filter owned by the handle records
 * the grab offset on a left press. It then moves the panel on each mouse move while the left
 * button is held.
 */
#include "common/ui/dragmove.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace qf {

namespace {

class PanelMover : public QObject {
public:
    PanelMover(QWidget* panel, QWidget* handle, bool consume) : QObject(handle), m_panel(panel), m_consume(consume)
    {
        handle->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (!m_panel || (!press && event->type() != QEvent::MouseMove))
            return false;
        const auto* me = static_cast<QMouseEvent*>(event);
        if (press && me->button() == Qt::LeftButton) {
            // moveTo keeps this offset between the cursor and the panel's position, so the grabbed
            // point stays under the cursor.
            m_from = me->globalPosition().toPoint() - m_panel->pos();
            m_dragging = true;
            // With consume set, the handle itself never sees the press or the moves.
            return m_consume;
        }
        if (!press && m_dragging && (me->buttons() & Qt::LeftButton)) {
            m_panel->move(me->globalPosition().toPoint() - m_from);
            return m_consume;
        }
        return false;
    }

private:
    // The pointer goes null if the panel is deleted, and events then pass through.
    QPointer<QWidget> m_panel;
    bool m_consume;
    bool m_dragging = false;
    QPoint m_from;
};

}  // namespace

void DragMovesPanel(QWidget* panel, QWidget* handle, bool consume)
{
    // The mover's QObject parent is the handle, so it is deleted with the handle.
    new PanelMover(panel, handle, consume);
}

}  // namespace qf
