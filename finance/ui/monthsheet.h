#pragma once
// The month-sheet editor of the wage screens (工资单, 计件工资流水帐): a
// table of typed columns the operator types into row by row.
//
// SheetModel holds the cells: text columns hold text, number columns a
// number or nothing (an empty cell), computed columns are filled by the
// screen's `recompute` after each edit of the row and are never typed into.
// A typed number is checked as every grid checks numbers (not negative, not
// above 9999999); a refused text is not kept and `refused` names the cell.
//
// TSheetGrid is the view with the keys of the wage screens:
//   Enter      the screen's enter hook (look-ups) or the next typable column;
//              past the last one, column 1 of the next row (appended at the end);
//   Down       on the last row appends a row;
//   Up         packs the rows (drops the rows that are wholly empty);
//   Ctrl+A     appends a row; Ctrl+I inserts one; Ctrl+D deletes the row.
// A row with any text in it is never dropped by packing.

#include <QAbstractTableModel>
#include <QLabel>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

namespace qf {

struct SheetColumn {
    enum Kind { Text, Number, Computed };
    QString field;
    QString title;
    int width = 60;
    Kind kind = Text;
};

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(std::vector<SheetColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The operator's typing (EditRole text): checked, stored, then the
    // row's computed columns and `edited`.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const std::vector<SheetColumn>& columns() const { return m_columns; }
    int column(const QString& field) const;

    // Typed cells; setters do not run the edit hooks.
    QString text(int row, int col) const;
    std::optional<double> number(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, std::optional<double> value);
    bool rowEmpty(int row) const;

    // Typing allowed (edit states 1 and 2).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // One empty row.
    void clear();
    // `n` empty rows (at least one).
    void reset(int n);
    void appendRow();
    void insertRowAt(int row);
    // The only row is emptied instead.
    void removeRowAt(int row);
    // Drops the wholly empty rows, keeping one; returns how many went.
    int pack();
    // Sum of the column's cells in cents.
    qint64 columnCents(int col) const;

    // Fills the computed columns of a row (set by the screen).
    std::function<void(SheetModel&, int row)> recompute;

signals:
    void refused(int row, int col, const QString& message);
    void edited(int row, int col);
    // Any change of any cell (totals follow it).
    void sheetChanged();

private:
    std::vector<SheetColumn> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    bool m_editable = false;
};

class TSheetGrid : public QTableView {
    Q_OBJECT
public:
    explicit TSheetGrid(SheetModel* model, QWidget* parent = nullptr);
    SheetModel* sheet() const { return m_model; }

    void focusCell(int row, int col);
    int currentRowIndex() const { return currentIndex().row(); }
    int currentColumnIndex() const { return currentIndex().column(); }

    // Enter on a cell: true when the screen handled it (a look-up).
    std::function<bool(int row, int col)> enterHook;
    // Runs Enter as the operator's key would.
    void pressEnter();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveNext(int row, int col);
    void appendAndFocus();
    SheetModel* m_model;
};

// The commands the wage screens share.  `state` is the screen's edit state
// (1 adding, 2 editing).
// While a sheet is being added or edited: says "请先保存！" and returns true.
bool RefuseWhileEditing(int state, QWidget* form);
// Saves through `save`: a refusal is shown and its cell focused, a failing
// statement shown under `failure`.  True when it was stored.
bool SaveSheet(QWidget* form, TSheetGrid* grid, const SheetModel& model, const std::function<void()>& save,
               const QString& failure);
// Asks `question`, then posts through `post`; once posted, `labTag` says
// 已入账 and "入账成功！" is shown.  True when it was posted.
bool PostSheet(QWidget* form, QLabel* labTag, const QString& question, const std::function<void()>& post,
               const QString& failure);

}  // namespace qf
