#include "common/ui/enterkey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>

namespace qf {

namespace {
const char* const kKeepEnter = "qfKeepEnterKey";

bool keepsEnter(QWidget* w, QWidget* form)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property(kKeepEnter).toBool())
            return true;
        if (qobject_cast<QTextEdit*>(p) || qobject_cast<QPlainTextEdit*>(p))
            return true;
        // A cell editor lives in the viewport of its view.
        if (auto* view = qobject_cast<QAbstractItemView*>(p); view && p != w && view->viewport()->isAncestorOf(w))
            return true;
        if (p == form)
            break;
    }
    return false;
}

// The next control of the form in tab order that can take the focus.
QWidget* nextControl(QWidget* from, QWidget* form)
{
    // Start from the control itself, not an inner part of it (the line edit
    // of a combo or spin box hands its focus to its owner).
    QWidget* start = from;
    while (start->parentWidget() && start->parentWidget()->focusProxy() == start)
        start = start->parentWidget();
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || start->isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form))
            return w;
    }
    return nullptr;
}

class EnterFilter : public QObject {
public:
    explicit EnterFilter(QWidget* form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (watched != focus || !m_form || !m_form->isAncestorOf(focus) || keepsEnter(focus, m_form))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (button && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
            button->click();
            return true;
        }
        if (QWidget* next = nextControl(focus, m_form))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QPointer<QWidget> m_form;
};
}  // namespace

void EnterMovesFocus(QWidget* form)
{
    qApp->installEventFilter(new EnterFilter(form));
}

void KeepEnterKey(QWidget* widget, bool keep)
{
    widget->setProperty(kKeepEnter, keep);
}

}  // namespace qf
