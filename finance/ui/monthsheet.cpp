/*
 * Implements the wage month-sheet: SheetModel keeps each cell as a QVariant that is null when
 * empty, and TSheetGrid edits it with the wage screens' keys. The operator's typing reaches the
 * model through setData, which checks and stores the value, then runs the screen's `recompute` and
 * emits `sheetChanged`. Direct setText and setNumber calls emit only dataChanged. Every method
 * that changes rows leaves at least one row, so focusCell can always clamp to a real row. The free
 * functions wrap the save and post commands with the screens' messages.
 */
#include "finance/ui/monthsheet.h"

#include "common/format.h"
#include "common/ui/gridroutines.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/messages.h"
#include "finance/sheetlock.h"

#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace qf {

SheetModel::SheetModel(std::vector<SheetColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    // The sheet starts with one empty row, and reset, removeRowAt and pack all keep at least one.
    m_rows.assign(1, std::vector<QVariant>(m_columns.size()));
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const SheetColumn& c = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        // Computed columns are drawn in dark red so they stand apart from the typed ones.
        return c.kind == SheetColumn::Computed ? QBrush(QColor(128, 0, 0)) : QBrush(Qt::black);
    case Qt::BackgroundRole:
        return QBrush(Qt::white);
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < int(m_columns.size()) ? m_columns[size_t(section)].title : QString();
    return QString();
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Computed cells are never editable, and no cell is editable while the sheet is idle. setData
    // checks these flags too, so EditRole writes are refused in the same cases.
    if (index.isValid() && m_editable && m_columns[size_t(index.column())].kind != SheetColumn::Computed)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row(), col = index.column();
    const SheetColumn& c = m_columns[size_t(col)];
    const QString typed = value.toString();
    if (c.kind == SheetColumn::Number) {
        const QString refusal = GridNumberRefusal(typed, c.title);
        // On a refused number the cell is emptied, not left holding the old value. `edited`,
        // `recompute` and `sheetChanged` are skipped, and `refused` lets the view report it.
        if (!refusal.isEmpty()) {
            setNumber(row, col, std::nullopt);
            emit refused(row, col, refusal);
            return false;
        }
        double v = 0;
        ParseNumberText(typed, &v);
        // A blank entry clears the cell instead of storing 0.
        setNumber(row, col, typed.trimmed().isEmpty() ? std::nullopt : std::optional<double>(v));
    } else {
        setText(row, col, typed);
    }
    // The order matters: the value is stored, then `edited`, then the row's computed columns, then
    // `sheetChanged`. Listeners that total the sheet therefore see the recomputed values.
    emit edited(row, col);
    if (recompute)
        recompute(*this, row);
    emit sheetChanged();
    return true;
}

int SheetModel::column(const QString& field) const
{
    // Returns the first column with this field, or -1 when none matches.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return int(i);
    return -1;
}

QString SheetModel::text(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    const QVariant& v = m_rows[size_t(row)][size_t(col)];
    if (v.isNull())
        return {};
    // Number and computed cells are shown through WageNumberText, so the display can differ from
    // the stored double.
    return m_columns[size_t(col)].kind == SheetColumn::Text ? v.toString() : WageNumberText(v.toDouble());
}

std::optional<double> SheetModel::number(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return std::nullopt;
    const QVariant& v = m_rows[size_t(row)][size_t(col)];
    if (v.isNull())
        return std::nullopt;
    if (m_columns[size_t(col)].kind == SheetColumn::Text) {
        double d = 0;
        // A text column counts as a number only when its text parses and is not blank; a blank
        // text gives none, not 0.
        return ParseNumberText(v.toString(), &d) && !v.toString().trimmed().isEmpty() ? std::optional<double>(d)
                                                                                       : std::nullopt;
    }
    return v.toDouble();
}

void SheetModel::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    // A number or computed column given text stores the parsed number; blank or unparsable text
    // empties it. Out-of-range cells are ignored silently.
    if (m_columns[size_t(col)].kind != SheetColumn::Text) {
        double v = 0;
        setNumber(row, col, text.trimmed().isEmpty() || !ParseNumberText(text, &v) ? std::nullopt : std::optional<double>(v));
        return;
    }
    // An empty string is stored as null, so rowEmpty and text treat it like a never-filled cell.
    m_rows[size_t(row)][size_t(col)] = text.isEmpty() ? QVariant() : QVariant(text);
    emit dataChanged(index(row, col), index(row, col));
}

void SheetModel::setNumber(int row, int col, std::optional<double> value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    m_rows[size_t(row)][size_t(col)] = value ? QVariant(*value) : QVariant();
    emit dataChanged(index(row, col), index(row, col));
}

bool SheetModel::rowEmpty(int row) const
{
    // Null cells and whitespace-only texts count as empty, but a stored 0 reads as "0", so a row
    // holding a zero is kept. `row` must be a valid index; it is not checked.
    for (const QVariant& v : m_rows[size_t(row)])
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return false;
    return true;
}

void SheetModel::setEditable(bool editable)
{
    m_editable = editable;
    // Tells the views the whole sheet changed so they re-read the flags and open or close editing.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void SheetModel::clear() { reset(1); }

void SheetModel::reset(int n)
{
    beginResetModel();
    // For example, reset(0) and reset(-3) both give one empty row.
    m_rows.assign(size_t(std::max(n, 1)), std::vector<QVariant>(m_columns.size()));
    endResetModel();
    emit sheetChanged();
}

void SheetModel::appendRow() { insertRowAt(rowCount()); }

void SheetModel::insertRowAt(int row)
{
    // Out-of-range positions are clamped. With 3 rows, insertRowAt(10) appends at index 3, and
    // insertRowAt(-1) inserts at index 0.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, std::vector<QVariant>(m_columns.size()));
    endInsertRows();
    emit sheetChanged();
}

void SheetModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Removing the only row would leave the grid without a cell to focus, so that row is blanked
    // in place.
    if (rowCount() == 1) {
        m_rows[0].assign(m_columns.size(), QVariant());
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    } else {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    emit sheetChanged();
}

int SheetModel::pack()
{
    int removed = 0;
    // Walking backwards keeps the indices still to visit valid after each erase. For example, 3
    // empty rows lose rows 2 and 1, keep row 0, and return 2.
    for (int r = rowCount() - 1; r >= 0 && rowCount() > 1; --r) {
        if (rowEmpty(r)) {
            beginRemoveRows({}, r, r);
            m_rows.erase(m_rows.begin() + r);
            endRemoveRows();
            ++removed;
        }
    }
    if (removed)
        emit sheetChanged();
    return removed;
}

qint64 SheetModel::columnCents(int col) const
{
    qint64 sum = 0;
    for (int r = 0; r < rowCount(); ++r) {
        qint64 c = 0;
        // Cells that are empty, unparsable or fail ScaledRound are skipped; for example, 12.5 and
        // 3 give 1250 + 300 = 1550.
        if (const auto v = number(r, col); v && ScaledRound(*v, 2, &c))
            sum += c;
    }
    return sum;
}

// ---- the view

TSheetGrid::TSheetGrid(SheetModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setObjectName(QStringLiteral("sGrid"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Selection is a single cell, not a row, because Enter and the arrow keys move from cell to
    // cell.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open the editor directly; keyPressEvent swallows printable keys
    // while the sheet is idle.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, model->columns()[size_t(c)].width);
    connect(model, &SheetModel::refused, this, [this](int row, int col, const QString& message) {
        // After the editor has closed: the box, then the emptied cell again.
        QTimer::singleShot(0, this, [this, row, col, message] {
            ShowInfo(message, this);
            focusCell(row, col);
        });
    });
}

void TSheetGrid::focusCell(int row, int col)
{
    // Indices are clamped to the sheet; for example, row 5 on a 3-row sheet focuses row 2.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    col = std::clamp(col, 0, m_model->columnCount() - 1);
    setFocus();
    setCurrentIndex(m_model->index(row, col));
    scrollTo(currentIndex());
}

void TSheetGrid::appendAndFocus()
{
    m_model->appendRow();
    focusCell(m_model->rowCount() - 1, 0);
}

void TSheetGrid::moveNext(int row, int col)
{
    const auto& cols = m_model->columns();
    // Computed columns are skipped. Past the last typable column, focus goes to column 0 of the
    // next row, and that row is appended first when the current row is the last.
    for (int c = col + 1; c < int(cols.size()); ++c)
        if (cols[size_t(c)].kind != SheetColumn::Computed) {
            focusCell(row, c);
            return;
        }
    if (row + 1 >= m_model->rowCount())
        m_model->appendRow();
    focusCell(row + 1, 0);
}

void TSheetGrid::pressEnter()
{
    const QModelIndex cur = currentIndex();
    // Does nothing without a current cell or while the sheet is idle. The screen's hook gets the
    // first chance, for a look-up, and moving on happens only when the hook declines.
    if (!cur.isValid() || !m_model->isEditable())
        return;
    if (enterHook && enterHook(cur.row(), cur.column()))
        return;
    moveNext(cur.row(), cur.column());
}

void TSheetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in the editor: the text is in the model, and Enter does what it
    // does on a cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        pressEnter();
}

void TSheetGrid::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex cur = currentIndex();
    if (!m_model->isEditable()) {
        // Idle: nothing typed reaches a cell; moving around still works.
        if (!e->text().isEmpty() && e->text().at(0).isPrint())
            return;
        QTableView::keyPressEvent(e);
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && e->key() == Qt::Key_A) {
        appendAndFocus();
        return;
    }
    if (ctrl && e->key() == Qt::Key_I) {
        const int row = cur.isValid() ? cur.row() : 0;
        // The new row goes above the current one, and focus goes to its first column.
        m_model->insertRowAt(row);
        focusCell(row, 0);
        return;
    }
    if (ctrl && e->key() == Qt::Key_D) {
        const int row = cur.isValid() ? cur.row() : 0;
        const int col = cur.isValid() ? cur.column() : 0;
        m_model->removeRowAt(row);
        // After a delete, the same column stays focused on the row that took the deleted row's
        // place, or on the new last row. For example, deleting row 4 of 5 focuses row 3.
        focusCell(std::min(row, m_model->rowCount() - 1), col);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From an open editor the key arrives here too: closing the editor
        // runs Enter once (closeEditor).
        if (state() != QAbstractItemView::EditingState)
            pressEnter();
        return;
    case Qt::Key_Down:
        if (cur.isValid() && cur.row() == m_model->rowCount() - 1) {
            appendAndFocus();
            return;
        }
        break;
    case Qt::Key_Up: {
        const int row = cur.row();
        // Packing can remove the current row or rows above it. For example, with rows 0–3 where
        // rows 1 and 3 are empty and row 3 is current, two rows remain, and focus jumps to the
        // last row without the key's normal move.
        m_model->pack();
        if (row >= m_model->rowCount()) {
            focusCell(m_model->rowCount() - 1, 0);
            return;
        }
        break;
    }
    default:
        break;
    }
    QTableView::keyPressEvent(e);
}

bool RefuseWhileEditing(int state, QWidget* form)
{
    // Only states 1 (adding) and 2 (editing) refuse; any other state lets the command go on.
    if (state != 1 && state != 2)
        return false;
    ShowInfo(QStringLiteral("请先保存！"), form);
    return true;
}

bool SaveSheet(QWidget* form, TSheetGrid* grid, const SheetModel& model, const std::function<void()>& save,
               const QString& failure)
{
    try {
        // The busy cursor is scoped to the try block, so it is restored while the exception
        // unwinds, before any message box appears. Other exception types pass to the caller.
        BusyCursor busy;
        save();
        return true;
    } catch (const Refusal& r) {
        ShowRefusal(r, form);
        // A refusal naming a row focuses that cell. A field not in the sheet gives column -1,
        // which focusCell clamps to 0.
        if (r.row() >= 0)
            grid->focusCell(r.row(), model.column(r.column()));
    } catch (const SqlError& e) {
        ShowSqlError(e, form, failure);
    }
    return false;
}

bool PostSheet(QWidget* form, QLabel* labTag, const QString& question, const std::function<void()>& post,
               const QString& failure)
{
    // A declined question or a failed post returns false before the label changes, so `labTag`
    // says 已入账 only after a successful post.
    if (!Confirm(question, form) || !RunRefusable(form, post, failure))
        return false;
    labTag->setText(QStringLiteral("已入账"));
    ShowInfo(QStringLiteral("入账成功！"), form);
    return true;
}

}  // namespace qf
