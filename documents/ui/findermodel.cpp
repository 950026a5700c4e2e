/*
 * A table model serves both finder lists, with columns named by field. Each field name is looked
 * up in one of two tables that pair a field with how it is shown and a function reading its value
 * from a found document or a found line. setDocuments or setLines turns every row into raw values
 * once, in column order. data() then gives display text, the raw value under SortRole for the sort
 * proxy, and the alignment. Which table fills a model depends only on which setter was called.
 */
#include "documents/ui/findermodel.h"

#include "app/log.h"
#include "common/format.h"

#include <span>

namespace qf {

namespace {

using Shown = FinderListModel::Shown;

// Matched by name against FinderColumn::field; the value functions are captureless lambdas held as
// plain function pointers.
template <class Row>
struct Field {
    const char* name;
    Shown shown;
    QVariant (*value)(const Row&);
};

const Field<FoundDocument> documentFields[] = {
    {"OrderNo", Shown::Text, [](const FoundDocument& d) -> QVariant { return d.orderNo; }},
    {"OrderDate", Shown::Date, [](const FoundDocument& d) -> QVariant { return d.orderDate; }},
    {"Company", Shown::Text, [](const FoundDocument& d) -> QVariant { return d.company; }},
    {"LingLiao", Shown::Text, [](const FoundDocument& d) -> QVariant { return d.requisitioner; }},
    {"Operator", Shown::Text, [](const FoundDocument& d) -> QVariant { return d.operatorName; }},
    {"AllMoney", Shown::Money, [](const FoundDocument& d) -> QVariant { return d.allMoney; }},
    {"ShiShou", Shown::Money, [](const FoundDocument& d) -> QVariant { return d.paid; }},
    {"OrderType", Shown::Text, [](const FoundDocument& d) -> QVariant { return d.orderType; }},
    {"Tag", Shown::Status, [](const FoundDocument& d) -> QVariant { return d.status; }},
    {"XJTag", Shown::YesNo, [](const FoundDocument& d) -> QVariant { return d.cash; }},
    {"YunFei", Shown::Money, [](const FoundDocument& d) -> QVariant { return d.yunFei; }},
    {"ShuiJin", Shown::Money, [](const FoundDocument& d) -> QVariant { return d.shuiJin; }},
    {"HuiKou", Shown::Money, [](const FoundDocument& d) -> QVariant { return d.huiKou; }},
    {"QiTa", Shown::Money, [](const FoundDocument& d) -> QVariant { return d.qiTa; }},
    {"Remark", Shown::Text, [](const FoundDocument& d) -> QVariant { return d.remark; }},
};

// On stocktakes the count is the counted quantity (NewStock) and the amount
// the value of the difference (InvMoney).
const Field<FoundLine> lineFields[] = {
    {"TypeName", Shown::Text, [](const FoundLine& l) -> QVariant { return l.typeName; }},
    {"GNo", Shown::Text, [](const FoundLine& l) -> QVariant { return l.gno; }},
    {"GName", Shown::Text, [](const FoundLine& l) -> QVariant { return l.gname; }},
    {"GSpec", Shown::Text, [](const FoundLine& l) -> QVariant { return l.gspec; }},
    {"GColor", Shown::Text, [](const FoundLine& l) -> QVariant { return l.gcolor; }},
    {"GUnit", Shown::Text, [](const FoundLine& l) -> QVariant { return l.gunit; }},
    {"GCount", Shown::Number, [](const FoundLine& l) -> QVariant { return l.count; }},
    {"GPrice", Shown::Number, [](const FoundLine& l) -> QVariant { return l.price; }},
    {"GMoney", Shown::Money, [](const FoundLine& l) -> QVariant { return l.amount; }},
    {"OldStock", Shown::Number, [](const FoundLine& l) -> QVariant { return l.bookStock; }},
    {"NewStock", Shown::Number, [](const FoundLine& l) -> QVariant { return l.count; }},
    {"InvCount", Shown::Number, [](const FoundLine& l) -> QVariant { return l.difference; }},
    {"InvMoney", Shown::Money, [](const FoundLine& l) -> QVariant { return l.amount; }},
    {"Remark", Shown::Text, [](const FoundLine& l) -> QVariant { return l.remark; }},
};

// Returns the first entry with the name, or nullptr when the table has none.
template <class Row>
const Field<Row>* fieldOf(std::span<const Field<Row>> table, const QString& name)
{
    for (const Field<Row>& f : table)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// Fields are resolved once per call, not once per row. A column whose field is unknown gets an
// invalid value in every row, which text() shows as empty.
template <class Row>
std::vector<std::vector<QVariant>> cells(const std::vector<Row>& rows, std::span<const Field<Row>> table,
                                         const std::vector<FinderColumn>& columns)
{
    std::vector<const Field<Row>*> fields;
    for (const FinderColumn& c : columns)
        fields.push_back(fieldOf(table, c.field));
    std::vector<std::vector<QVariant>> out;
    out.reserve(rows.size());
    for (const Row& r : rows) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (const Field<Row>* f : fields)
            row.push_back(f ? f->value(r) : QVariant());
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace

FinderListModel::FinderListModel(const DocumentKind& kind, std::vector<FinderColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    // Copied because the model keeps no reference to the kind.
    for (int i = 0; i < 3; ++i)
        m_statusLabels[i] = kind.statusLabel[i];
    for (const FinderColumn& c : m_columns) {
        // The document table is searched first, so a name in both tables, such as Remark, takes
        // the document's display kind.
        if (const auto* f = fieldOf<FoundDocument>(documentFields, c.field))
            m_shown.push_back(f->shown);
        else if (const auto* l = fieldOf<FoundLine>(lineFields, c.field))
            m_shown.push_back(l->shown);
        else {
            // An unknown field still gets a column, shown as text and left empty.
            qCWarning(lcApp) << "finder column without data:" << c.field;
            m_shown.push_back(Shown::Text);
        }
    }
}

void FinderListModel::setDocuments(const std::vector<FoundDocument>& rows)
{
    // A full reset, because every row and possibly the row count change.
    beginResetModel();
    m_rows = cells<FoundDocument>(rows, documentFields, m_columns);
    endResetModel();
}

void FinderListModel::setLines(const std::vector<FoundLine>& rows)
{
    beginResetModel();
    m_rows = cells<FoundLine>(rows, lineFields, m_columns);
    endResetModel();
}

void FinderListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int FinderListModel::columnOf(const QString& field) const
{
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[i].field == field)
            return i;
    // -1 when no column shows the field.
    return -1;
}

int FinderListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FinderListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant FinderListModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes give an empty value rather than reading past m_rows.
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size()))
        return {};
    const QVariant& v = m_rows[index.row()][index.column()];
    const Shown shown = m_shown[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return text(v, shown);
    case SortRole:
        // The raw value lets the proxy compare dates and numbers as values.
        return v;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (shown == Shown::Money || shown == Shown::Number ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant FinderListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, o, role);
}

QString FinderListModel::text(const QVariant& v, Shown shown) const
{
    if (!v.isValid())
        return {};
    switch (shown) {
    case Shown::Text:
        return v.toString();
    case Shown::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case Shown::Money:
        return FormatMoney(v.toDouble());
    case Shown::Number:
        return FormatNumber(4, 0, v.toDouble());
    case Shown::Status: {
        const int s = v.toInt();
        // Uses the kind's label when the status is 0 to 2 and that label is not empty; otherwise
        // the bare number shows, so status 5 shows as 5.
        return s >= 0 && s < 3 && !m_statusLabels[s].isEmpty() ? m_statusLabels[s] : QString::number(s);
    }
    case Shown::YesNo:
        // Only 1 shows as 是; 0 and any other value show as 否.
        return v.toInt() == 1 ? QStringLiteral("是") : QStringLiteral("否");
    }
    return {};
}

}  // namespace qf
