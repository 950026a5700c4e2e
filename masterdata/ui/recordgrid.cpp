/*
 * Implements TRecordGrid as a QTableView over a private RecordModel holding the columns, the rows
 * as QSqlRecords, the colour callback and the header's sort mark. Every change of columns or rows
 * is a full model reset, and setRecords drops the sort state before making row 0 current. Cell
 * texts come only from RecordModel::text, so the view, cellText, sorting and visibleRows all use
 * the same strings. Column lookups by field ignore case.
 */
#include "masterdata/ui/recordgrid.h"

#include <algorithm>

#include "common/format.h"
#include "common/gridsort.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QWheelEvent>

namespace qf {

namespace {
// Only these numeric types right-align; strings of digits, such as codes, stay left-aligned.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
}  // namespace

class RecordModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    std::vector<GridColumn> columns;
    std::vector<QSqlRecord> rows;
    TRecordGrid::TextColour colour;
    // Field whose header shows the sort mark; empty means no mark.
    QString markedField;
    bool markedDescending = false;

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const QSqlRecord& r = rows[index.row()];
        const QString& field = columns[index.column()].field;
        switch (role) {
        case Qt::DisplayRole:
            return text(r, columns[index.column()]);
        case Qt::TextAlignmentRole:
            // Alignment follows each cell's own value, so a null cell in a number column is
            // left-aligned.
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (isNumber(r.value(field)) ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ForegroundRole:
            if (colour) {
                const QColor c = colour(r, field);
                // An invalid colour from the callback keeps the default text colour.
                if (c.isValid())
                    return c;
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= int(columns.size()))
            return QAbstractTableModel::headerData(section, o, role);
        const GridColumn& c = columns[section];
        return c.field == markedField ? MarkedTitle(c.caption, markedDescending) : c.caption;
    }

    static QString text(const QSqlRecord& r, const GridColumn& c)
    {
        // A column's own format wins over the generic displayText.
        return c.format ? c.format(r.value(c.field)) : TRecordGrid::displayText(r.value(c.field));
    }

    int columnOf(const QString& field) const
    {
        for (int i = 0; i < int(columns.size()); ++i)
            if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    void resetColumns(const std::vector<GridColumn>& c)
    {
        beginResetModel();
        columns = c;
        endResetModel();
    }

    void reset(std::vector<QSqlRecord> r)
    {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
};

TRecordGrid::TRecordGrid(QWidget* parent) : QTableView(parent), m_model(new RecordModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Header clicks sort only when rows exist and, if a sortable list is set, only listed fields;
    // clicking the sorted column again flips direction, any other column starts ascending.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 0 || section >= int(m_model->columns.size()) || isEmpty())
            return;
        const QString field = m_model->columns[section].field;
        if (!m_sortable.isEmpty() && !m_sortable.contains(field, Qt::CaseInsensitive))
            return;
        sortByField(field, field == m_sortField ? !m_sortDescending : false);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
    // Passes the row on as a number, -1 when the current index becomes invalid.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { emit currentRowChanged(current.row()); });
}

void TRecordGrid::setColumns(const std::vector<GridColumn>& columns)
{
    m_model->resetColumns(columns);
    for (int i = 0; i < int(columns.size()); ++i) {
        // Hidden when invisible or with width 0 or less; the width is set only when positive. A
        // hidden column still serves cellText and the header mark.
        setColumnHidden(i, !columns[i].visible || columns[i].width <= 0);
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
    }
}

void TRecordGrid::setColumnVisible(const QString& field, bool visible)
{
    // Applies to every column with this field; making a width-0 column visible still leaves it
    // hidden.
    for (int i = 0; i < int(m_model->columns.size()); ++i) {
        GridColumn& c = m_model->columns[i];
        if (c.field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        c.visible = visible;
        setColumnHidden(i, !visible || c.width <= 0);
        if (visible && c.width > 0)
            setColumnWidth(i, c.width);
    }
}

bool TRecordGrid::isColumnVisible(const QString& field) const
{
    for (int i = 0; i < int(m_model->columns.size()); ++i)
        if (m_model->columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return !isColumnHidden(i);
    return false;
}

void TRecordGrid::setRecords(std::vector<QSqlRecord> rows)
{
    // New rows arrive in query order, so the previous sort and its header mark are dropped.
    m_sortField.clear();
    m_model->markedField.clear();
    m_model->reset(std::move(rows));
    if (!isEmpty())
        setCurrentRowIndex(0);
}

void TRecordGrid::clear()
{
    setRecords({});
}

bool TRecordGrid::isEmpty() const
{
    return m_model->rows.empty();
}

int TRecordGrid::rowCount() const
{
    return int(m_model->rows.size());
}

const std::vector<QSqlRecord>& TRecordGrid::records() const
{
    return m_model->rows;
}

std::vector<QSqlRecord> TRecordGrid::selectedRecords() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows() follows selection order; sorting gives grid order.
    std::sort(rows.begin(), rows.end());
    std::vector<QSqlRecord> out;
    for (int r : std::as_const(rows))
        if (r >= 0 && r < rowCount())
            out.push_back(m_model->rows[r]);
    // Falls back to the current row when nothing is selected.
    if (out.empty() && currentRowIndex() >= 0 && currentRowIndex() < rowCount())
        out.push_back(currentRecord());
    return out;
}

QSqlRecord TRecordGrid::currentRecord() const
{
    const int row = currentRowIndex();
    return row >= 0 && row < rowCount() ? m_model->rows[row] : QSqlRecord();
}

int TRecordGrid::currentRowIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TRecordGrid::setCurrentRowIndex(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The current index goes on the first visible column; when all are hidden the last column is
    // used.
    int column = 0;
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
}

bool TRecordGrid::selectWhere(const QString& field, const QVariant& value)
{
    for (int i = 0; i < rowCount(); ++i) {
        // Matches by value or by string form, so an integer 12 matches the text "12".
        if (m_model->rows[i].value(field) == value ||
            m_model->rows[i].value(field).toString() == value.toString()) {
            setCurrentRowIndex(i);
            return true;
        }
    }
    return false;
}

QString TRecordGrid::cellText(int row, const QString& field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int column = m_model->columnOf(field);
    const QSqlRecord& r = m_model->rows[row];
    // A field without a column is still readable, through displayText.
    return column < 0 ? displayText(r.value(field)) : RecordModel::text(r, m_model->columns[column]);
}

void TRecordGrid::setSortableFields(const QStringList& fields)
{
    m_sortable = fields;
}

void TRecordGrid::sortByField(const QString& field, bool descending)
{
    // Sort the row numbers by the shown texts; the padded row number breaks
    // ties so equal rows keep their order.
    QList<QStringList> keys;
    // Pad width is the digit count of rowCount: with 250 rows, row 7 becomes "007", so ties sort
    // by row and k[1] parses back to the row number.
    const int width = int(QString::number(rowCount()).size());
    for (int i = 0; i < rowCount(); ++i)
        keys << QStringList{cellText(i, field), QStringLiteral("%1").arg(i, width, 10, QChar(u'0'))};
    const QSqlRecord current = currentRecord();
    const int currentRow = currentRowIndex();
    // When SortRowsByColumn returns false, the rows and the sort state stay as they were.
    if (!SortRowsByColumn(keys, 0, descending))
        return;
    std::vector<QSqlRecord> sorted;
    sorted.reserve(keys.size());
    // Finds where the old current row landed, so the same record stays current after the reset.
    int newCurrent = 0;
    for (const QStringList& k : keys) {
        const int from = k[1].toInt();
        if (from == currentRow)
            newCurrent = int(sorted.size());
        sorted.push_back(m_model->rows[from]);
    }
    m_model->reset(std::move(sorted));
    m_sortField = field;
    m_sortDescending = descending;
    m_model->markedField = field;
    m_model->markedDescending = descending;
    // Only a grid that had a current record gets one again.
    if (!current.isEmpty())
        setCurrentRowIndex(newCurrent);
}

void TRecordGrid::setTextColour(TextColour colour)
{
    m_model->colour = std::move(colour);
    // A repaint is enough for new colours; no model reset is needed.
    viewport()->update();
}

QStringList TRecordGrid::visibleHeaders() const
{
    QStringList out;
    for (int i = 0; i < int(m_model->columns.size()); ++i)
        if (!isColumnHidden(i))
            out << m_model->columns[i].caption;
    return out;
}

QStringList TRecordGrid::visibleFields() const
{
    QStringList out;
    for (int i = 0; i < int(m_model->columns.size()); ++i)
        if (!isColumnHidden(i))
            out << m_model->columns[i].field;
    return out;
}

// One list per record of the shown texts, in the order of visibleFields().
QList<QStringList> TRecordGrid::visibleRows() const
{
    const QStringList fields = visibleFields();
    QList<QStringList> out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (const QString& f : fields)
            row << cellText(r, f);
        out << row;
    }
    return out;
}

QString MoneyCell(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : FormatMoney(v.toDouble());
}

QString UnitPriceCell(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : FormatUnitPrice(v.toDouble());
}

QString AveragePriceCell(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : FormatPrice(v.toDouble());
}

QString TRecordGrid::displayText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // Floating values go through FormatNumber(4, 0, …); integers and strings use toString; a
    // date-time shows only its date.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatNumber(4, 0, v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

void TRecordGrid::wheelEvent(QWheelEvent* e)
{
    // Without focus or rows the wheel scrolls the view as usual.
    if (!hasFocus() || isEmpty()) {
        QTableView::wheelEvent(e);
        return;
    }
    // One step per 120 units of angleDelta; wheel up is positive and moves to an earlier row,
    // clamped to the first and last. From row 5, a delta of 240 gives row 3; deltas under 120 give
    // 0 steps.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) {
        const int row = std::clamp(currentRowIndex() - steps, 0, rowCount() - 1);
        setCurrentRowIndex(row);
    }
    // Consumed even at 0 steps, so the view does not scroll as well.
    e->accept();
}

}  // namespace qf
