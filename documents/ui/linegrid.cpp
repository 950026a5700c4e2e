/*
 * Implements the document line grid: a table view over DocumentLineModel that, while editing,
 * keeps an editor open on the current cell and sends keys from both the grid and its cell editors
 * (through LineDelegate) to gridKey. Typing into the goods columns starts a delayed search rather
 * than an immediate one. Key timing kept in m_lastKeyAt and m_burst, fed by keyArrived and
 * editorTextEdited, lets isScanned tell a scanner's burst from hand typing when Enter comes.
 * commitEditor learns of a refused number through m_refused, which refuseNumber sets during
 * commitData. Focus leaving for another control of the form is caught through
 * QApplication::focusChanged and acted on one event-loop turn later.
 */
#include "documents/ui/linegrid.h"

#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "documents/ui/linedelegate.h"
#include "documents/ui/linemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace qf {

namespace {
using M = DocumentLineModel;

// A function-local static, so the clock set by SetKeyClock is shared by every grid; while it holds
// no function, keyTime uses its own steady timer.
KeyClock& keyClock()
{
    static KeyClock clock;
    return clock;
}

// Milliseconds from the test clock when one is set, otherwise from a process-wide timer started on
// the first call, so readings start near 0; only differences between two readings are ever used.
qint64 keyTime()
{
    if (keyClock())
        return keyClock()();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

// CurrentChanged opens the editor as soon as a cell becomes current, which keeps an editor open
// while Enter and the arrows move around; setEditing switches between this set and NoEditTriggers.
const QAbstractItemView::EditTriggers kEditing = QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                                 QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed |
                                                 QAbstractItemView::EditKeyPressed;
}  // namespace

// Setting an empty function brings back the steady timer, because keyTime tests the function
// before calling it.
void SetKeyClock(KeyClock clock)
{
    keyClock() = std::move(clock);
}

TLineGrid::TLineGrid(DocumentLineModel* model, const LineKeyRules& rules, QWidget* parent)
    : QTableView(parent), m_model(model), m_rules(rules), m_btnQry(new QToolButton(viewport())),
      m_searchDelay(new QTimer(this))
{
    // Single-shot, with the scan gap as its interval: each edit in a goods column restarts it, so
    // searchNow fires only after the keys pause for longer than kScanKeyGapMs.
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kScanKeyGapMs);
    connect(m_searchDelay, &QTimer::timeout, this, &TLineGrid::searchNow);
    setObjectName(QStringLiteral("sGrid"));
    setModel(model);
    setItemDelegate(new LineDelegate(this));
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    // The grid starts read-only; setEditing(true) turns the editing triggers on.
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    // White cells by the palette: a style sheet would put every cell editor
    // (one for each cell the operator moves to) through the slow style-sheet
    // style.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // Filtering the header's viewport lets eventFilter take every press on a title and sort
    // through the model instead of the view.
    horizontalHeader()->viewport()->installEventFilter(this);
    // By field: GNo, GName, GColor, GUnit, GCount, GPrice, GMoney, Remark, GID, GSpec, OldStock, InvCount, InvMoney.
    const int widths[] = {90, 220, 70, 50, 70, 80, 90, 160, 0, 90, 70, 70, 90};
    static_assert(std::size(widths) == M::FieldCount);
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, widths[model->fieldAt(c)]);
    setColumnHidden(model->col(M::GID), true);
    horizontalHeader()->setStretchLastSection(true);

    m_btnQry->setObjectName(QStringLiteral("btnQry"));
    m_btnQry->setText(QStringLiteral("..."));
    m_btnQry->setFocusPolicy(Qt::NoFocus);
    m_btnQry->hide();
    // The row is read before hidePickButton resets m_pickRow to -1; a row of -1 emits nothing.
    connect(m_btnQry, &QToolButton::clicked, this, [this] {
        const int row = m_pickRow;
        hidePickButton();
        if (row >= 0)
            emit pickGoods(row);
    });
    connect(this, &QAbstractItemView::pressed, this, &TLineGrid::cellPressed);
    connect(this, &QAbstractItemView::doubleClicked, this, &TLineGrid::cellDoubleClicked);
    // Watches focus across the whole application; the destructor drops this connection.
    connect(qApp, &QApplication::focusChanged, this, &TLineGrid::focusChanged);
    KeepEnterKey(this);
}

TLineGrid::~TLineGrid()
{
    // Focus moves while the children go; this grid must no longer hear it.
    disconnect(qApp, nullptr, this, nullptr);
}

// Turning editing off first writes the open editor's text to its cell and hides btnQry, then makes
// the model and the view read-only.
void TLineGrid::setEditing(bool on)
{
    if (!on) {
        commitEditor();
        hidePickButton();
    }
    m_model->setEditable(on);
    setEditTriggers(on ? kEditing : NoEditTriggers);
}

bool TLineGrid::isEditing() const
{
    return m_model->isEditable();
}

// An editor counts as open only in EditingState; indexWidget of the current index is then that
// editor.
QWidget* TLineGrid::openEditor() const
{
    return state() == EditingState ? indexWidget(currentIndex()) : nullptr;
}

bool TLineGrid::inside(const QWidget* w) const
{
    return w && (w == this || isAncestorOf(w));
}

// Indexes out of range are ignored. When the cell is already current, setCurrentIndex would not
// fire the CurrentChanged trigger, so the editor is opened with edit() directly, but only while
// editing and when the cell is editable.
void TLineGrid::focusCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= m_model->rowCount() || col >= m_model->columnCount())
        return;
    if (!inside(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    const QModelIndex target = m_model->index(row, col);
    if (currentIndex() != target)
        setCurrentIndex(target);
    else if (isEditing() && !openEditor() && (target.flags() & Qt::ItemIsEditable))
        edit(target, AllEditTriggers, nullptr);
    scrollTo(target);
}

// m_refused is reset, then commitData runs the delegate's setModelData, which calls refuseNumber
// for a bad number. The editor closes in both cases; false means the cell was emptied and focus
// will return to it later.
bool TLineGrid::commitEditor()
{
    QWidget* editor = openEditor();
    if (!editor)
        return true;
    m_refused = false;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !m_refused;
}

void TLineGrid::discardEditor()
{
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TLineGrid::hidePickButton()
{
    m_btnQry->hide();
    m_pickRow = -1;
}

// A row past the end appends one row first. Only one is appended, so a row two or more past the
// end is then ignored by focusCell.
void TLineGrid::moveTo(int row, int col)
{
    if (row >= m_model->rowCount())
        m_model->appendRow();
    focusCell(row, col);
}

QString TLineGrid::editorText() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(openEditor());
    return edit ? edit->text() : QString();
}

// With eight characters in the editor, eight printable keys each within 30 ms of the last, and
// Enter no later than 30 ms after the last edit, the result is true; one slow key in between
// resets m_burst to 1, and 1 < 8 fails.
bool TLineGrid::isScanned() const
{
    const QString text = editorText();
    return !text.isEmpty() && m_burst >= kScanLeastChars && m_burst >= text.size() &&
           keyTime() - m_lastKeyAt <= kScanKeyGapMs;
}

bool TLineGrid::isSearchDue() const
{
    return m_searchDelay->isActive();
}

// Only printable keys without Ctrl or Alt count, so Enter leaves the timing alone. m_lastKeyAt of
// -1 means no key yet, and the burst starts at 1.
void TLineGrid::keyArrived(const QKeyEvent* e)
{
    if (e->text().isEmpty() || !e->text().front().isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    const qint64 now = keyTime();
    m_burst = m_lastKeyAt >= 0 && now - m_lastKeyAt <= kScanKeyGapMs ? m_burst + 1 : 1;
    m_lastKeyAt = now;
}

// The pending cell is taken and cleared first, so a second call finds nothing left to search.
void TLineGrid::searchNow()
{
    m_searchDelay->stop();
    const QPersistentModelIndex cell = std::exchange(m_searchCell, QPersistentModelIndex());
    // Only for the cell still being typed into.
    if (cell.isValid() && cell == currentIndex() && openEditor())
        emit goodsTextEdited(cell.row(), cell.column(), m_searchText);
}

void TLineGrid::enterKey(int row, int col)
{
    const int field = m_model->fieldAt(col);
    // A search put off by fast keys: a scan needs none, typed text its pop-up.
    if (m_searchDelay->isActive()) {
        if (isScanned()) {
            m_searchDelay->stop();
            m_searchCell = QPersistentModelIndex();
        } else {
            searchNow();
        }
    }
    // The goods handler gets the row before anything is committed; when it takes the key, the
    // editor stays open and nothing moves.
    if ((field == M::GNo || field == M::GName) && m_goodsEnter && m_goodsEnter(row))
        return;
    // A refused number keeps the cell; refuseNumber brings the focus back to it later.
    if (!commitEditor())
        return;
    const int gid = m_model->col(M::GID);
    // Steps right past computed and hidden columns, with GID as the bound. In a layout where
    // GMoney follows GPrice, Enter in GPrice lands on the column after GMoney.
    int next = col + 1;
    while (next < gid && (m_model->isComputedColumn(next) || isColumnHidden(next)))
        ++next;
    // Wraps to GNo of the next row once col reaches the rules' wrap column, or when no column is
    // left before GID; moveTo appends a row when the current one is the last.
    if (col >= m_rules.enterWrapColumn || next >= gid)
        moveTo(row + 1, m_model->col(M::GNo));
    else
        focusCell(row, next);
}

// Returns true when the key has been used up. It is called from keyPressEvent and from the
// delegate's filter on every editor key, and it returns false while not editing, so the view then
// handles keys itself.
bool TLineGrid::gridKey(QKeyEvent* e)
{
    if (!isEditing())
        return false;
    hidePickButton();
    const QModelIndex cur = currentIndex();
    // With no current cell, row 0 and column 0 are used.
    const int row = cur.isValid() ? cur.row() : 0;
    const int col = cur.isValid() ? cur.column() : 0;
    const int last = m_model->rowCount() - 1;
    // Each Ctrl shortcut commits the editor first, because the rows change under it; other Ctrl
    // keys are left unhandled.
    if (e->modifiers() & Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_A:
            commitEditor();
            m_model->appendRow();
            focusCell(m_model->rowCount() - 1, m_model->col(M::GNo));
            return true;
        case Qt::Key_I:
            commitEditor();
            m_model->insertRowAt(row);
            focusCell(row, col);
            return true;
        case Qt::Key_D:
            commitEditor();
            m_model->removeRowAt(row);
            // removeRowAt keeps the last remaining row (emptying it), so the minimum keeps the
            // target in range.
            focusCell(std::min(row, m_model->rowCount() - 1), col);
            return true;
        default:
            return false;
        }
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterKey(row, col);
        return true;
    case Qt::Key_Down:
        // A refused number blocks the move; moveTo appends a row when Down comes on the last one.
        if (commitEditor())
            moveTo(row + 1, col);
        return true;
    case Qt::Key_Up:
        if (!commitEditor())
            return true;
        // Dropping empty rows can remove the current one; the focus then goes to GNo of the last
        // row left.
        if (m_rules.upRemovesEmptyRows) {
            m_model->removeEmptyRows();
            if (row > m_model->rowCount() - 1) {
                focusCell(m_model->rowCount() - 1, m_model->col(M::GNo));
                return true;
            }
        }
        // On row 0 the focus stays on row 0.
        focusCell(std::max(row - 1, 0), col);
        return true;
    default:
        break;
    }
    // A read-only clearing column has no editor to type into: the key itself
    // empties the row.
    if (!e->text().isEmpty() && !(e->modifiers() & Qt::AltModifier) && m_rules.clearingColumns.contains(col) &&
        !(cur.flags() & Qt::ItemIsEditable) && row <= last)
        m_model->clearRowExcept(row, col);
    // False lets the key go on to the view or the editor even after the row was cleared.
    return false;
}

void TLineGrid::editorTextEdited(const QModelIndex& index, const QString& text)
{
    hidePickButton();
    if (!index.isValid())
        return;
    // The red mark is dropped without a repaint, and the editor's palette is reset instead,
    // because setEditorData painted the mark under it.
    if (m_model->isMarked(index)) {
        m_model->clearMark(false);
        if (QWidget* editor = openEditor())
            editor->setPalette(palette());
    }
    // The same clearing gridKey does for read-only columns, here for edits that changed the text.
    if (m_rules.clearingColumns.contains(index.column()))
        m_model->clearRowExcept(index.row(), index.column());
    const int field = m_model->fieldAt(index.column());
    if (field == M::GNo || field == M::GName) {
        // Searched once the keys pause: a hand pauses after every key, a
        // scanner only at the end of its code (which needs no pop-up).
        m_searchCell = index;
        m_searchText = text;
        m_searchDelay->start();
    }
    // The next key's gap counts from here: the work above is ours, not the typist's.
    m_lastKeyAt = keyTime();
}

// Shows btnQry only for a GNo cell while editing; any other press hides it. The button is at most
// 22 pixels wide, at the cell's right edge, in the viewport coordinates that visualRect gives.
void TLineGrid::cellPressed(const QModelIndex& index)
{
    if (!isEditing() || !index.isValid() || index.column() != m_model->col(M::GNo)) {
        hidePickButton();
        return;
    }
    const QRect cell = visualRect(index);
    const int w = std::min(22, cell.width());
    m_btnQry->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
    m_pickRow = index.row();
    m_btnQry->show();
    m_btnQry->raise();
}

void TLineGrid::cellDoubleClicked(const QModelIndex& index)
{
    cellPressed(index);
    // After the click has been handled (the window it opens is modal).
    if (index.isValid())
        QTimer::singleShot(0, this, [this, row = index.row()] { emit rowDoubleClicked(row); });
}

// Called from the delegate's setModelData inside commitData. The cell is emptied at once, while
// the message and the refocus wait for the event loop; the persistent index follows the cell if
// its row moves and turns invalid if the row is removed.
void TLineGrid::refuseNumber(const QModelIndex& index, const QString& message)
{
    m_refused = true;
    m_model->setData(index, QVariant());
    // Shown once the view has finished moving, then back to the cell.
    const QPersistentModelIndex cell(index);
    QTimer::singleShot(0, this, [this, cell, message] {
        ShowInfo(message, this);
        if (cell.isValid())
            focusCell(cell.row(), cell.column());
    });
}

// Grid keys come here when no editor has the focus; gridKey decides first, and the view gets the
// rest.
void TLineGrid::keyPressEvent(QKeyEvent* e)
{
    if (gridKey(e))
        return;
    QTableView::keyPressEvent(e);
}

// Every press on the header viewport is eaten, even outside any section, so the view's own header
// handling never runs; this happens whether or not the grid is editing.
bool TLineGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const int section = horizontalHeader()->logicalIndexAt(me->position().toPoint());
        if (section >= 0) {
            commitEditor();
            hidePickButton();
            m_model->sortByColumn(section);
        }
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void TLineGrid::focusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of the form leaves the grid (not one
    // to another window or another screen of the main window).
    if (!inside(old) || !now || inside(now) || !parentWidget() || !parentWidget()->isAncestorOf(now))
        return;
    // Moving into an exempt widget, or into any child of one, does not count as leaving.
    for (QWidget* w : std::as_const(m_exempt))
        if (w && (w == now || w->isAncestorOf(now)))
            return;
    // Deferred and checked again, so focus that comes back to the grid within the same turn is not
    // treated as leaving.
    QTimer::singleShot(0, this, [this] {
        if (inside(QApplication::focusWidget()))
            return;
        m_model->removeEmptyRows();
        hidePickButton();
        emit leftGrid();
    });
}

}  // namespace qf
