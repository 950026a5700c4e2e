/*
 * Keeps a process-wide list of UnsavedWork objects and one CloseGuard event filter per window.
 * isModified() compares workValues() with the snapshot markClean() took; resolveUnsaved() asks the
 * save question and runs saveWork(). The guard calls resolveUnsaved() on its window's close event
 * or a dialog's Esc, and swallows the event when that returns false. ResolveAllUnsavedWork() asks
 * each modified window in registry order and gives up discarded work only after every window has
 * answered.
 */
#include "common/ui/unsavedwork.h"

#include "common/ui/messages.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <vector>

namespace qf {

namespace {

std::vector<UnsavedWork*>& registry()
{
    // The constructor appends and the destructor erases, so the order is oldest first.
    static std::vector<UnsavedWork*> r;
    return r;
}

// Watches the ways a window closes: the close event (close button, 退出,
// Ctrl+F4 of its frame, the main window closing it) and, for a dialog, Esc
// (which rejects it without a close event).
class CloseGuard : public QObject {
public:
    // Parented to the window so it goes with it; UnsavedWork's destructor deletes it first when it
    // dies earlier.
    CloseGuard(QWidget* window, UnsavedWork* work) : QObject(window), m_work(work) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Events of child widgets pass through untouched.
        if (watched != parent())
            return false;
        const bool closing = e->type() == QEvent::Close;
        const bool escape = e->type() == QEvent::KeyPress && qobject_cast<QDialog*>(watched) &&
                            static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel);
        if (!closing && !escape)
            return false;
        // While the question is already open (m_asking), a second close or Esc is swallowed rather
        // than asking again; ignore() keeps the window open.
        if (m_asking || !m_work->resolveUnsaved()) {
            e->ignore();
            return true;
        }
        // A dialog whose save ended it (its 确定) has nothing left to reject.
        return escape && !static_cast<QWidget*>(watched)->isVisible();
    }

    bool m_asking = false;

private:
    UnsavedWork* m_work;
};

void bringForward(QWidget* w)
{
    // Inside an MDI frame: restores it if minimized and activates it; otherwise only a top-level
    // window is raised.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (sub->isMinimized())
                sub->showNormal();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
            return;
        }
    }
    if (w->isWindow()) {
        w->raise();
        w->activateWindow();
    }
}

void addModelValues(const QAbstractItemModel* m, QVariantList& out)
{
    if (!m)
        return;
    // The shape goes in first, so adding or removing an empty row still changes the list.
    out << m->rowCount() << m->columnCount();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->index(r, c).data(Qt::EditRole);
}

void addWidgetValues(const QWidget* w, QVariantList& out)
{
    // Combo and spin boxes hold line edits of their own; returning here keeps the recursion out of
    // them, so each value is counted once. A date edit is a spin box and gives its text.
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        out << combo->currentText();
        return;
    }
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        out << spin->text();
        return;
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        out << edit->text();
        return;
    }
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w)) {
        out << memo->toPlainText();
        return;
    }
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) {
        out << rich->toPlainText();
        return;
    }
    // Buttons that are not checkable add nothing.
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->isCheckable())
            out << button->isChecked();
        return;
    }
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        addModelValues(view->model(), out);
        // Text typed into a cell editor not yet written to its cell (merely
        // opening the editor changes nothing).
        if (auto* editor = qobject_cast<const QLineEdit*>(view->indexWidget(view->currentIndex())); editor && editor->isModified())
            out << editor->text();
        return;
    }
    // Any other widget gives the values of its child widgets, in child order.
    for (const QObject* child : w->children())
        if (child->isWidgetType())
            addWidgetValues(static_cast<const QWidget*>(child), out);
}

}  // namespace

UnsavedWork::UnsavedWork(QWidget* window) : m_window(window), m_guard(new CloseGuard(window, this))
{
    registry().push_back(this);
}

UnsavedWork::~UnsavedWork()
{
    // The window outlives this part of it for a moment: it must no longer
    // ask anything.
    delete m_guard;
    std::erase(registry(), this);
}

QList<UnsavedWork*> UnsavedWork::all()
{
    return QList<UnsavedWork*>(registry().begin(), registry().end());
}

QString UnsavedWork::workTitle() const
{
    return m_window->windowTitle();
}

bool UnsavedWork::isModified() const
{
    // A window that is not editing is never modified, whatever its values.
    return isEditing() && workValues() != m_clean;
}

void UnsavedWork::markClean()
{
    m_clean = workValues();
}

bool UnsavedWork::resolveUnsaved(const QString& text)
{
    if (!isModified())
        return true;
    auto* guard = static_cast<CloseGuard*>(m_guard);
    // Raised around the modal question so the guard swallows closes and Esc during it.
    guard->m_asking = true;
    const SaveAnswer answer = AskSaveChanges(text.isEmpty() ? kUnsavedQuestion : text, m_window);
    guard->m_asking = false;
    switch (answer) {
    case SaveAnswer::Save:
        // A refused save keeps the old snapshot, so the work stays modified.
        if (!saveWork())
            return false;
        markClean();
        return true;
    case SaveAnswer::Discard:
        // No markClean(): the values still differ, which is how ResolveAllUnsavedWork() tells a
        // 不保存 answer afterwards.
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

QVariantList FieldValues(const QList<const QObject*>& parts)
{
    QVariantList out;
    for (const QObject* p : parts) {
        // Models are tried before widgets; null entries add nothing.
        if (auto* model = qobject_cast<const QAbstractItemModel*>(p))
            addModelValues(model, out);
        else if (p && p->isWidgetType())
            addWidgetValues(static_cast<const QWidget*>(p), out);
    }
    return out;
}

bool ResolveAllUnsavedWork(bool closeDiscarded)
{
    struct Open {
        QPointer<QWidget> window;
        UnsavedWork* work;
    };
    std::vector<Open> discarded;
    for (UnsavedWork* w : UnsavedWork::all()) {
        if (!w->isModified())
            continue;
        // QPointer because answering or saving may delete the window; a window gone after the
        // question ends the loop with false.
        const QPointer<QWidget> window(w->workWindow());
        bringForward(window);
        const QString text = w->workTitle() + QStringLiteral("：") + kUnsavedQuestion;
        if (!w->resolveUnsaved(text) || !window)
            return false;
        if (w->isModified())  // answered 不保存
            discarded.push_back({window, w});
    }
    // Deferred until every window has answered, so a later 取消 leaves the earlier 不保存 windows as
    // they were.
    for (const Open& d : discarded) {
        // Windows destroyed meanwhile are skipped before their work is touched.
        if (!d.window)
            continue;
        d.work->discardWork();
        if (closeDiscarded)
            d.window->close();
    }
    return true;
}

QStringList UnsavedWorkTitles()
{
    QStringList titles;
    for (const UnsavedWork* w : UnsavedWork::all())
        if (w->isModified())
            titles << w->workTitle();
    return titles;
}

}  // namespace qf
