#pragma once
// The cell editor of the document line grid: a line edit for every editable
// column.  数量 and 单价 are checked as CheckGridNumber checks them (empty
// passes; no number, above 9999999 or below 0 is refused with its message,
// the cell is emptied and edited again).  Keys and mouse clicks inside an
// editor reach the grid as if they had been pressed on the grid itself.

#include <QStyledItemDelegate>

namespace qf {

class TLineGrid;

class LineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LineDelegate(TLineGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLineGrid* m_grid;
};

}  // namespace qf
