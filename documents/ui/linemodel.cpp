#include "documents/ui/linemodel.h"

#include "app/db.h"
#include "common/format.h"
#include "common/gridsort.h"

#include <QColor>
#include <algorithm>

namespace qf {

namespace {
const char* const kFields[] = {"GNo", "GName", "GColor", "GUnit", "GCount", "GPrice", "GMoney", "Remark", "GID"};

QString numberText(const std::optional<double>& v, int minDecimals)
{
    return v ? FormatNumber(4, minDecimals, *v) : QString();
}

QString* textField(DocumentLine& l, int col)
{
    switch (col) {
    case DocumentLineModel::GNo: return &l.gno;
    case DocumentLineModel::GName: return &l.gname;
    case DocumentLineModel::GColor: return &l.gcolor;
    case DocumentLineModel::GUnit: return &l.gunit;
    case DocumentLineModel::Remark: return &l.remark;
    default: return nullptr;
    }
}
}  // namespace

int DocumentLineModel::columnOfField(const QString& field)
{
    for (int c = 0; c < ColumnCount; ++c)
        if (field == QLatin1String(kFields[c]))
            return c;
    return -1;
}

QString DocumentLineModel::numberLabel(int col)
{
    return col == GCount ? QStringLiteral("数量") : QStringLiteral("单价");
}

bool DocumentLineModel::isEditableColumn(int col)
{
    return col == GNo || col == GName || col == GCount || col == GPrice || col == Remark;
}

DocumentLineModel::DocumentLineModel(const std::vector<LineColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_lines(1)
{
    for (int c = 0; c < ColumnCount; ++c) {
        QString title;
        for (const LineColumn& lc : columns)
            if (lc.field == QLatin1String(kFields[c]))
                title = lc.title;
        m_titles << title;
    }
}

int DocumentLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int DocumentLineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString DocumentLineModel::text(int row, int col) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const DocumentLine& l = m_lines[size_t(row)];
    switch (col) {
    case GCount: return numberText(l.count, 0);
    case GPrice: return numberText(l.price, 2);
    case GMoney: return numberText(l.amount(), 2);
    case GID: return l.gid ? QString::number(l.gid) : QString();
    default: {
        auto* f = textField(const_cast<DocumentLine&>(l), col);
        return f ? *f : QString();
    }
    }
}

QVariant DocumentLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int col = index.column();
    const DocumentLine& l = m_lines[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), col);
    case Qt::EditRole:
        if (col == GCount)
            return l.count ? QVariant(*l.count) : QVariant();
        if (col == GPrice)
            return l.price ? QVariant(*l.price) : QVariant();
        if (col == GMoney) {
            const auto a = l.amount();
            return a ? QVariant(*a) : QVariant();
        }
        if (col == GID)
            return l.gid;
        return text(index.row(), col);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return col == GMoney ? QColor(Qt::darkMagenta) : QColor(Qt::black);
    default:
        return {};
    }
}

bool DocumentLineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    DocumentLine& l = m_lines[size_t(index.row())];
    const int col = index.column();
    if (isNumberColumn(col)) {
        std::optional<double> v;
        const QString typed = value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
        if (value.typeId() == QMetaType::QString && !typed.isEmpty()) {
            double d = 0;
            if (!ParseNumberText(typed, &d))
                return false;
            v = d;
        } else if (value.isValid() && value.typeId() != QMetaType::QString) {
            bool ok = false;
            v = value.toDouble(&ok);
            if (!ok)
                return false;
        }
        if (v)
            v = roundQty(*v);  // stored to four decimals
        (col == GCount ? l.count : l.price) = v;
    } else if (col == GID) {
        l.gid = value.toLongLong();
    } else if (QString* f = textField(l, col)) {
        *f = value.toString();
    } else {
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
    if (section == m_sortColumn)
        return MarkedTitle(m_titles.value(section), m_sortDescending);
    return m_titles.value(section);
}

void DocumentLineModel::setEditable(bool on)
{
    if (m_editable == on)
        return;
    m_editable = on;
    if (!m_lines.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {});
}

void DocumentLineModel::setLines(std::vector<DocumentLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    if (m_lines.empty())
        m_lines.emplace_back();
    m_sortColumn = -1;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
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
    for (int r = rowCount() - 1; r >= 0 && rowCount() > 1; --r)
        if (m_lines[size_t(r)].isEmpty())
            removeRowAt(r);
}

void DocumentLineModel::clearRowExcept(int row, int keep)
{
    if (row < 0 || row >= rowCount())
        return;
    DocumentLine& l = m_lines[size_t(row)];
    DocumentLine cleared;
    if (QString* f = textField(l, keep))
        *textField(cleared, keep) = *f;
    else if (keep == GCount)
        cleared.count = l.count;
    else if (keep == GPrice)
        cleared.price = l.price;
    l = cleared;
    // The kept cell is being typed into: its editor must keep its text.
    if (keep > 0)
        emit dataChanged(index(row, 0), index(row, keep - 1), {});
    if (keep < ColumnCount - 1)
        emit dataChanged(index(row, keep + 1), index(row, ColumnCount - 1), {});
    emit linesChanged();
}

void DocumentLineModel::takeGoods(int row, const DocumentLine& goods)
{
    if (row < 0 || row >= rowCount())
        return;
    DocumentLine& l = m_lines[size_t(row)];
    l.gid = goods.gid;
    l.gno = goods.gno;
    l.gname = goods.gname;
    l.gcolor = goods.gcolor;
    l.gunit = goods.gunit;
    l.gspec = goods.gspec;
    l.typeName = goods.typeName;
    l.price = goods.price && roundQty(*goods.price) != 0 ? goods.price : std::nullopt;
    rowChanged(row);
}

double DocumentLineModel::total() const
{
    return LinesTotal(m_lines);
}

QString DocumentLineModel::rowCountText() const
{
    if (rowCount() == 1 && m_lines[0].isEmpty())
        return {};
    return QStringLiteral("共 %1 行").arg(rowCount());
}

void DocumentLineModel::sortByColumn(int col)
{
    if (col < 0 || col >= ColumnCount)
        return;
    const bool descending = col == m_sortColumn && !m_sortDescending;
    QList<QStringList> rows;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << text(r, c);
        cells << QString::number(r);  // where the row came from; decides nothing else
        rows << cells;
    }
    if (!SortRowsByColumn(rows, col, descending))
        return;
    emit layoutAboutToBeChanged();
    std::vector<DocumentLine> sorted;
    sorted.reserve(m_lines.size());
    for (const QStringList& cells : rows)
        sorted.push_back(m_lines[size_t(cells.last().toInt())]);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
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
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void DocumentLineModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {});
    emit linesChanged();
}

}  // namespace qf
