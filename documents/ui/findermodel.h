#pragma once
// The finder's two lists as table models: one column per FinderColumn of the
// kind.  Each cell keeps its typed value under SortRole (dates as dates,
// amounts and quantities as numbers, status and cash flag as their numbers),
// so a QSortFilterProxyModel sorting on that role orders them by value.  The
// cell shows what the operator reads: money with two decimals, quantities and
// prices without trailing zeros, the status by the kind's label ("已入帐"),
// the cash flag as "是"/"否".

#include "documents/documentkind.h"
#include "documents/finder.h"

#include <QAbstractTableModel>
#include <QVariant>
#include <vector>

namespace qf {

class FinderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole;

    FinderListModel(const DocumentKind& kind, std::vector<FinderColumn> columns, QObject* parent = nullptr);

    void setDocuments(const std::vector<FoundDocument>& rows);
    void setLines(const std::vector<FoundLine>& rows);
    void clear();

    const std::vector<FinderColumn>& columns() const { return m_columns; }
    int columnOf(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    enum class Shown { Text, Date, Money, Number, Status, YesNo };

private:
    QString text(const QVariant& v, Shown shown) const;

    std::vector<FinderColumn> m_columns;
    std::vector<Shown> m_shown;
    QString m_statusLabels[3];
    std::vector<std::vector<QVariant>> m_rows;
};

}  // namespace qf
