#pragma once
// TLineGrid "sGrid": the line grid of a document form over a
// DocumentLineModel.  While the form adds or edits, the current cell always
// has its editor open and the keys work as the kind describes:
//
//  * Enter in 编号 or 品名规格 first offers the row to the goods pop-up (the
//    form's goods-enter handler); otherwise it moves one column right,
//    jumping over 金额, and from the kind's wrap column on to 编号 of the next
//    row, appending one after the last;
//  * Down on the last row appends a row; Up in kinds that say so drops the
//    empty rows first;
//  * Ctrl+A appends a row and goes there, Ctrl+I inserts one at the current
//    row, Ctrl+D deletes the current row (one row always stays);
//  * typing into a clearing column empties the rest of its row;
//  * a click on 编号 shows the "..." button (btnQry) at the cell's right edge;
//    any key, any edit or a click elsewhere hides it;
//  * the goods search runs when the keys pause (kScanKeyGapMs after the
//    last), so keys faster than a hand types (a barcode scanner) run none,
//    and the text they typed counts as scanned when Enter comes right after
//    them; Enter after typed text runs a search still due first.
// Leaving the grid for another control of the form (but not btnQry or a
// widget the form exempts) drops the empty rows.  A press on a column title
// sorts the rows, in every state.

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>

class QKeyEvent;
class QTimer;
class QToolButton;

namespace qf {

class DocumentLineModel;

// A key that comes within this many milliseconds of the one before (counted
// from when the grid had handled that one) is typed by a scanner.  A hand
// takes a hundred or more; a USB scanner a few.
inline constexpr int kScanKeyGapMs = 30;
// The shortest burst that counts as a scan.
inline constexpr int kScanLeastChars = 4;
// The clock key gaps are measured on, in milliseconds: a steady clock, or
// the one a test sets (empty: the steady clock again).
using KeyClock = std::function<qint64()>;
void SetKeyClock(KeyClock clock);

struct LineKeyRules {
    QList<int> clearingColumns;      // model columns
    int enterWrapColumn = 0;         // model column from which Enter goes to the next row
    bool upRemovesEmptyRows = false;
};

class TLineGrid : public QTableView {
    Q_OBJECT
public:
    TLineGrid(DocumentLineModel* model, const LineKeyRules& rules, QWidget* parent = nullptr);
    ~TLineGrid() override;

    DocumentLineModel* lines() const { return m_model; }
    void setEditing(bool on);
    bool isEditing() const;

    // Focuses the grid with (row, col) current (its editor open while editing).
    void focusCell(int row, int col);
    // Writes the open editor's text to its cell and closes it; false when the
    // text was refused.
    bool commitEditor();
    // Closes the open editor without writing its text.
    void discardEditor();

    QToolButton* pickButton() const { return m_btnQry; }
    void hidePickButton();
    // Enter in 编号 or 品名规格 of `row`: true when the handler took it.
    void setGoodsEnterHandler(std::function<bool(int row)> handler) { m_goodsEnter = std::move(handler); }
    // Focus moving into this widget does not count as leaving the grid.
    void exemptFromLeaving(QWidget* w) { m_exempt << w; }

    // The text in the open editor; empty when none is open.
    QString editorText() const;
    // The open editor's whole text came as one burst of keys and nothing
    // has been typed since: a scanned code (asked when Enter comes).
    bool isScanned() const;
    // A goods search waits for the keys to pause.
    bool isSearchDue() const;

    // From the cell editors (LineDelegate).
    void keyArrived(const QKeyEvent* e);
    bool gridKey(QKeyEvent* e);
    void editorTextEdited(const QModelIndex& index, const QString& text);
    void cellPressed(const QModelIndex& index);
    void cellDoubleClicked(const QModelIndex& index);
    void refuseNumber(const QModelIndex& index, const QString& message);

signals:
    // Text typed into 编号 or 品名规格 (once the keys pause).
    void goodsTextEdited(int row, int col, const QString& text);
    void rowDoubleClicked(int row);
    // btnQry was pressed for the row.
    void pickGoods(int row);
    // The focus left the grid (empty rows have been dropped).
    void leftGrid();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* openEditor() const;
    void moveTo(int row, int col);
    void enterKey(int row, int col);
    void focusChanged(QWidget* old, QWidget* now);
    bool inside(const QWidget* w) const;
    void searchNow();

    DocumentLineModel* m_model;
    LineKeyRules m_rules;
    QToolButton* m_btnQry;
    std::function<bool(int)> m_goodsEnter;
    QList<QWidget*> m_exempt;
    int m_pickRow = -1;
    bool m_refused = false;
    // The burst of keys being typed, and the goods search it put off.
    qint64 m_lastKeyAt = -1;
    int m_burst = 0;
    QTimer* m_searchDelay;
    QPersistentModelIndex m_searchCell;
    QString m_searchText;
};

}  // namespace qf
