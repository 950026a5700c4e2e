#pragma once
// TGoodsPopup "panProduct": the goods list a document form shows while a
// goods number or name is typed into a line, with the goods' latest lines in
// other documents of the kind below it.  It floats over the form and is
// dragged by its caption.
//
//   sgProduct  the matching goods (columns and price title of the kind)
//   chkClose   "双击产品后关闭窗口": a double click also closes the list
//   BitBtn1    closes it
//   DBGrid1    the recent lines, under the kind's recent caption
//
// The form runs the look-ups (documents/linelookup.h) and hands in the rows.

#include "documents/document.h"
#include "documents/documentkind.h"

#include <QFrame>
#include <QSqlRecord>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qf {

class TRecordGrid;

class TGoodsPopup : public QFrame {
    Q_OBJECT
public:
    TGoodsPopup(const DocumentKind& kind, QWidget* parent);

    // Fills the list, selects its first row and shows the pop-up.
    void showGoods(std::vector<QSqlRecord> rows);
    void showRecent(std::vector<QSqlRecord> rows);
    // The purchase price columns stay hidden (operators without right 108).
    void hideCost();
    // The selected goods as a line takes it (price by the kind).
    std::optional<DocumentLine> selectedGoods() const;
    QString selectedNumber() const;
    bool closesOnDoubleClick() const;

    TRecordGrid* list() const { return m_list; }
    TRecordGrid* recent() const { return m_recent; }

signals:
    // Another goods of the list became current (its recent lines are due).
    void goodsSelected(const QString& gno);
    // A goods of the list was double-clicked.
    void goodsActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const DocumentKind& m_kind;
    QLabel* m_caption;
    TRecordGrid* m_list;
    QCheckBox* m_chkClose;
    QPushButton* m_close;
    TRecordGrid* m_recent;
    QPoint m_dragFrom;
};

}  // namespace qf
