/*
 * Keeps the document lines behind the grid in a vector of DocumentLine that always holds at least
 * one line, and maps model columns to the fields named at construction. Text and number fields are
 * reached through the textField and numberField pointers, while money and difference columns are
 * computed from the line and never stored. Each change to a line is announced through rowChanged
 * or the row insert and remove notifications, followed by linesChanged. One cell at a time can be
 * marked with a red background, held as a persistent index and dropped when its row is cleared,
 * filled or reset.
 */
#include "documents/ui/linemodel.h"

#include "app/db.h"
#include "common/format.h"
#include "common/gridsort.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace qf {

namespace {
// Indexed by field number: fieldOf returns the position of a name in this table.
const char* const kFields[] = {"GNo",   "GName", "GColor", "GUnit", "GCount",   "GPrice",  "GMoney",
                               "Remark", "GID",  "GSpec",  "OldStock", "InvCount", "InvMoney"};

// An empty value gives empty text rather than 0.
QString numberText(const std::optional<double>& v, int decimals, int minDecimals)
{
    return v ? FormatNumber(decimals, minDecimals, *v) : QString();
}

// Null for fields with no text storage, which is how callers tell text fields from number and
// computed ones.
QString* textField(DocumentLine& l, int field)
{
    switch (field) {
    case DocumentLineModel::GNo: return &l.gno;
    case DocumentLineModel::GName: return &l.gname;
    case DocumentLineModel::GColor: return &l.gcolor;
    case DocumentLineModel::GUnit: return &l.gunit;
    case DocumentLineModel::GSpec: return &l.gspec;
    case DocumentLineModel::Remark: return &l.remark;
    default: return nullptr;
    }
}

// The OldStock column is stored in the line's bookStock.
std::optional<double>* numberField(DocumentLine& l, int field)
{
    switch (field) {
    case DocumentLineModel::GCount: return &l.count;
    case DocumentLineModel::GPrice: return &l.price;
    case DocumentLineModel::OldStock: return &l.bookStock;
    default: return nullptr;
    }
}

// Computed fields come from the line's own methods; every other field gives nullopt.
std::optional<double> computed(const DocumentLine& l, int field)
{
    switch (field) {
    case DocumentLineModel::GMoney: return l.amount();
    case DocumentLineModel::InvCount: return l.difference();
    case DocumentLineModel::InvMoney: return l.differenceValue();
    default: return std::nullopt;
    }
}
}  // namespace

// "NewStock" is read as GCount; a name that is not in kFields gives -1.
int DocumentLineModel::fieldOf(const QString& name)
{
    if (name == QLatin1String("NewStock"))
        return GCount;
    for (int f = 0; f < FieldCount; ++f)
        if (name == QLatin1String(kFields[f]))
            return f;
    return -1;
}

bool DocumentLineModel::isNumberColumn(int col) const
{
    const int f = fieldAt(col);
    return f == GCount || f == GPrice || f == OldStock;
}

bool DocumentLineModel::isComputedColumn(int col) const
{
    const int f = fieldAt(col);
    return f == GMoney || f == InvCount || f == InvMoney;
}

bool DocumentLineModel::isEditableColumn(int col) const
{
    return col >= 0 && col < columnCount() && m_columns[size_t(col)].editable;
}

// An unknown field name asserts in debug builds and is skipped otherwise; m_columnOf keeps -1 for
// each field that has no column. m_lines(1) starts the model with one empty line.
DocumentLineModel::DocumentLineModel(const std::vector<LineColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_lines(1)
{
    std::fill(std::begin(m_columnOf), std::end(m_columnOf), -1);
    for (const LineColumn& c : columns) {
        const int f = fieldOf(c.field);
        Q_ASSERT_X(f >= 0, "DocumentLineModel", "unknown line field");
        if (f < 0)
            continue;
        m_columnOf[f] = int(m_fields.size());
        m_fields.push_back(f);
        m_columns.push_back(c);
    }
}

int DocumentLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int DocumentLineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QString DocumentLineModel::text(int row, int col) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const DocumentLine& l = m_lines[size_t(row)];
    switch (const int f = fieldAt(col)) {
    case GCount:
    // const_cast only to reuse numberField for reading. Counts and stock show up to four decimals
    // with none forced, while price and money show at least two.
    case OldStock: return numberText(*numberField(const_cast<DocumentLine&>(l), f), 4, 0);
    case GPrice: return numberText(l.price, 4, 2);
    case GMoney:
    case InvMoney: return numberText(computed(l, f), 4, 2);
    case InvCount: return numberText(l.difference(), 2, 0);
    case GID: return l.gid ? QString::number(l.gid) : QString();
    default: {
        auto* t = textField(const_cast<DocumentLine&>(l), f);
        return t ? *t : QString();
    }
    }
}

QVariant DocumentLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int col = index.column();
    const int f = fieldAt(col);
    DocumentLine& l = const_cast<DocumentLine&>(m_lines[size_t(index.row())]);
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), col);
    case Qt::EditRole: {
        // Number columns give the raw double in EditRole, or an invalid value when empty, so a
        // number editor starts blank instead of at 0; GID gives its integer, and everything else
        // gives its display text.
        const std::optional<double> v = isComputedColumn(col) ? computed(l, f) : numberField(l, f) ? *numberField(l, f) : std::nullopt;
        if (v)
            return *v;
        if (isComputedColumn(col) || numberField(l, f))
            return {};
        if (f == GID)
            return l.gid;
        return text(index.row(), col);
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (isMarked(index))
            return QColor(255, 190, 190);
        return {};
    case Qt::ForegroundRole:
        if (f == GMoney)
            return QColor(Qt::darkMagenta);
        // Columns flagged grey are drawn dark grey, GMoney dark magenta, and the rest black.
        return m_columns[size_t(col)].grey ? QColor(Qt::darkGray) : QColor(Qt::black);
    default:
        return {};
    }
}

bool DocumentLineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    DocumentLine& l = m_lines[size_t(index.row())];
    const int f = fieldAt(index.column());
    if (std::optional<double>* number = numberField(l, f)) {
        std::optional<double> v;
        // Strings are trimmed and parsed with ParseNumberText, an empty string or an invalid
        // QVariant clears the number, and other types must convert to a finite double. Example: "
        // 12.5 " stores 12.5, "" empties the cell, and text that does not parse returns false and
        // leaves the cell as it was.
        const QString typed = value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
        if (value.typeId() == QMetaType::QString && !typed.isEmpty()) {
            double d = 0;
            if (!ParseNumberText(typed, &d))
                return false;
            v = d;
        } else if (value.isValid() && value.typeId() != QMetaType::QString) {
            bool ok = false;
            v = value.toDouble(&ok);
            if (!ok || !std::isfinite(*v))
                return false;
        }
        if (v)
            v = roundQty(*v);  // stored to four decimals
        *number = v;
    } else if (f == GID) {
        // A value that does not convert to a number gives 0 here.
        l.gid = value.toLongLong();
    } else if (QString* t = textField(l, f)) {
        *t = value.toString();
    } else {
        // Computed columns, and fields with no storage, refuse every write.
        return false;
    }
    rowChanged(index.row());
    return true;
}

Qt::ItemFlags DocumentLineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only while the whole model is editable and its column allows editing.
    if (m_editable && isEditableColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DocumentLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();
    // The sorted column's title carries the direction mark from MarkedTitle.
    if (section == m_sortColumn)
        return MarkedTitle(title(section), m_sortDescending);
    return title(section);
}

void DocumentLineModel::setEditable(bool on)
{
    if (m_editable == on)
        return;
    m_editable = on;
    // The whole table is announced as changed so views read the flags again.
    if (!m_lines.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

void DocumentLineModel::setLines(std::vector<DocumentLine> lines)
{
    // The mark is dropped before the reset, and the sort is forgotten so the header loses its
    // direction mark.
    m_mark = QPersistentModelIndex();
    beginResetModel();
    m_lines = std::move(lines);
    if (m_lines.empty())
        m_lines.emplace_back();
    m_sortColumn = -1;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit linesChanged();
}

void DocumentLineModel::clear()
{
    setLines({});
}

void DocumentLineModel::appendRow()
{
    insertRowAt(rowCount());
}

void DocumentLineModel::insertRowAt(int row)
{
    // Out-of-range rows are clamped, so -1 inserts at the top and anything past the end appends.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    m_lines.insert(m_lines.begin() + row, DocumentLine{});
    endInsertRows();
    emit linesChanged();
}

void DocumentLineModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The last remaining row is emptied instead of removed, keeping the one-line minimum.
    if (rowCount() == 1) {
        m_lines[0] = DocumentLine{};
        rowChanged(0);
        return;
    }
    beginRemoveRows({}, row, row);
    m_lines.erase(m_lines.begin() + row);
    endRemoveRows();
    emit linesChanged();
}

void DocumentLineModel::removeEmptyRows()
{
    // Runs from the bottom so removals do not shift rows not yet visited, and stops when one row
    // is left, even if that row is empty.
    for (int r = rowCount() - 1; r >= 0 && rowCount() > 1; --r)
        if (m_lines[size_t(r)].isEmpty())
            removeRowAt(r);
}

void DocumentLineModel::clearRowExcept(int row, int keep)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_mark.isValid() && m_mark.row() == row)
        m_mark = QPersistentModelIndex();
    DocumentLine& l = m_lines[size_t(row)];
    // A fresh line with only the kept field copied in; everything else on the row, stored or not,
    // is dropped with the old line.
    DocumentLine cleared;
    const int f = fieldAt(keep);
    if (QString* t = textField(l, f))
        *textField(cleared, f) = *t;
    else if (std::optional<double>* n = numberField(l, f))
        *numberField(cleared, f) = *n;
    if (l == cleared)
        return;  // nothing else to empty (every key of a code typed into a new line)
    l = cleared;
    // The kept cell is being typed into: its editor must keep its text.
    if (keep > 0)
        emit dataChanged(index(row, 0), index(row, keep - 1), {});
    if (keep < columnCount() - 1)
        emit dataChanged(index(row, keep + 1), index(row, columnCount() - 1), {});
    emit linesChanged();
}

// Copies the goods' identity fields onto the row while keeping its count and remark. With zeros
// false, a missing or zero price or stock becomes an empty cell; with zeros true, a missing one
// becomes 0. Example: a price of 0 shows empty unless zeros is set.
void DocumentLineModel::takeGoods(int row, const DocumentLine& goods, bool zeros)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_mark.isValid() && m_mark.row() == row)
        m_mark = QPersistentModelIndex();
    DocumentLine& l = m_lines[size_t(row)];
    l.gid = goods.gid;
    l.gno = goods.gno;
    l.gname = goods.gname;
    l.gcolor = goods.gcolor;
    l.gunit = goods.gunit;
    l.gspec = goods.gspec;
    l.typeName = goods.typeName;
    auto cell = [zeros](const std::optional<double>& v) -> std::optional<double> {
        if (zeros)
            return roundQty(v.value_or(0.0));
        return v && roundQty(*v) != 0 ? std::optional<double>(roundQty(*v)) : std::nullopt;
    };
    l.price = cell(goods.price);
    l.bookStock = cell(goods.bookStock);
    rowChanged(row);
}

// With addsUp, the first other row holding the same goods gets its count raised by one, the target
// row is emptied, and that other row is returned. Otherwise the target row takes the goods with a
// count of 1. -1 means the row was out of range.
int DocumentLineModel::addScanned(int row, const DocumentLine& goods, bool addsUp, bool zeros)
{
    if (row < 0 || row >= rowCount())
        return -1;
    auto sameGoods = [&goods](const DocumentLine& l) {
        // The goods match by gid when the existing line has one, and otherwise by a non-empty gno.
        return l.gid != 0 ? l.gid == goods.gid : !l.gno.isEmpty() && l.gno == goods.gno;
    };
    for (int r = 0; addsUp && r < rowCount(); ++r) {
        DocumentLine& l = m_lines[size_t(r)];
        if (r == row || !sameGoods(l))
            continue;
        l.count = roundQty(l.count.value_or(0.0) + 1);
        rowChanged(r);
        m_lines[size_t(row)] = DocumentLine{};
        rowChanged(row);
        return r;
    }
    takeGoods(row, goods, zeros);
    m_lines[size_t(row)].count = 1;
    rowChanged(row);
    return row;
}

// Repaints only the background of the old and the new cell; an out-of-range row or column gives an
// invalid index, which simply clears the mark.
void DocumentLineModel::markCell(int row, int col)
{
    const QModelIndex old = m_mark;
    m_mark = index(row, col);
    if (old.isValid())
        emit dataChanged(old, old, {Qt::BackgroundRole});
    if (m_mark.isValid())
        emit dataChanged(m_mark, m_mark, {Qt::BackgroundRole});
}

// A repaint of false suits a caller that resets the editor's palette itself, as editorTextEdited
// does.
void DocumentLineModel::clearMark(bool repaint)
{
    const QModelIndex old = m_mark;
    m_mark = QPersistentModelIndex();
    if (repaint && old.isValid())
        emit dataChanged(old, old, {Qt::BackgroundRole});
}

double DocumentLineModel::total() const
{
    return LinesTotal(m_lines);
}

// Only the computed fields add anything; any other field sums to 0.
double DocumentLineModel::sumOf(int field) const
{
    double sum = 0;
    for (const DocumentLine& l : m_lines)
        sum += computed(l, field).value_or(0.0);
    return roundMoney(sum);
}

// A model holding only its single empty line shows no count at all.
QString DocumentLineModel::rowCountText() const
{
    if (rowCount() == 1 && m_lines[0].isEmpty())
        return {};
    return QStringLiteral("共 %1 行").arg(rowCount());
}

void DocumentLineModel::sortByColumn(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    // Pressing the sorted column again flips the direction; a new column always sorts ascending
    // first.
    const bool descending = col == m_sortColumn && !m_sortDescending;
    QList<QStringList> rows;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << text(r, c);
        // Each row is copied as its display texts plus its original index, so the sorted copies
        // can be mapped back to their lines.
        cells << QString::number(r);  // where the row came from; decides nothing else
        rows << cells;
    }
    // When SortRowsByColumn returns false, the lines and the sort state stay as they were.
    if (!SortRowsByColumn(rows, col, descending))
        return;
    emit layoutAboutToBeChanged();
    std::vector<DocumentLine> sorted;
    sorted.reserve(m_lines.size());
    for (const QStringList& cells : rows)
        sorted.push_back(m_lines[size_t(cells.last().toInt())]);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    // Persistent indexes, such as the open editor's and the mark, move with their rows. Example:
    // when rows 0, 1 and 2 sort to 2, 0 and 1, an index on row 2 moves to row 0.
    for (const QModelIndex& i : before) {
        int to = 0;
        while (to < rows.size() && rows[to].last().toInt() != i.row())
            ++to;
        after << index(to, i.column());
    }
    changePersistentIndexList(before, after);
    m_lines = std::move(sorted);
    m_sortColumn = col;
    m_sortDescending = descending;
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The whole row is announced because the computed columns depend on the stored ones.
void DocumentLineModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {});
    emit linesChanged();
}

}  // namespace qf
