#pragma once
// The results window of the ledgers and statistics: a criteria panel the
// screen fills, a table of typed results sorted by a proxy, the sums of the
// money columns under it, and print and export taken from what the table
// shows.  A run computes on a worker thread over a connection of its own
// (the screen stays responsive), shows its progress and can be canceled.
//
//   auto* w = new TResultsWindow(this);
//   w->setColumns({{"客户编号", ResultType::Text, 100}, {"应收款", ResultType::Money, 100, "lab5", true}});
//   w->criteriaLayout()->addWidget(...);
//   w->run([criteria](const Db& db, Feedback& f) {
//       ResultRows r;
//       for (...) r.rows.push_back({name, cents});
//       return r;
//   });
//
// Money travels in whole cents (qint64) and is shown with two decimals;
// dates as QDate; sorting compares these values, never the display texts.

#include "app/db.h"
#include "common/xlsx.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace qf {

class Feedback;
class TDbWorker;

// Quantity: a double (stock, counts) shown with up to four decimals.
// Number: a quantity or price (double), shown with up to four decimals and
// at least two.
enum class ResultType { Text, Money, Date, Integer, Quantity, Number };

struct ResultColumn {
    ResultColumn(QString title_, ResultType type_ = ResultType::Text, int width_ = 100, QString sumLabel_ = {},
                 bool redNegative_ = false)
        : title(std::move(title_)), type(type_), width(width_), sumLabel(std::move(sumLabel_)), redNegative(redNegative_)
    {
    }
    QString title;
    ResultType type = ResultType::Text;
    int width = 100;
    QString sumLabel;        // objectName of the label under the table showing the column's sum; none when empty
    bool redNegative = false;  // negative amounts drawn in red
};

// What a run hands back: typed rows (one value per column) and any further
// values the screen shows beside the table (an opening balance ...).
struct ResultRows {
    std::vector<QVariantList> rows;
    QVariantMap extra;
};

class TResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TResultModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setColumns(std::vector<ResultColumn> columns);
    const std::vector<ResultColumn>& columns() const { return m_columns; }
    void setRows(std::vector<QVariantList> rows);
    const std::vector<QVariantList>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the text; EditRole: the typed value; ForegroundRole: red
    // for a negative amount of a column that asks for it.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The exact sum of a money column, in cents.
    qint64 sumCents(int column) const;

    static QString displayText(ResultType type, const QVariant& value);

private:
    std::vector<ResultColumn> m_columns;
    std::vector<QVariantList> m_rows;
};

// Sorts by the typed values; empty values first.
class TResultSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

class TResultsWindow : public QWidget {
    Q_OBJECT
public:
    using Job = std::function<ResultRows(const Db& db, Feedback& feedback)>;

    explicit TResultsWindow(QWidget* parent = nullptr);
    ~TResultsWindow() override;

    // The table's objectName (the screen's grid name).
    void setTableName(const QString& name);
    void setColumns(std::vector<ResultColumn> columns);
    // Controls of the criteria go here (above the table), and the screen's
    // notes under the sums.
    QBoxLayout* criteriaLayout() const { return m_criteria; }
    QBoxLayout* footerLayout() const { return m_footer; }
    // While the table has the focus, each notch of the mouse wheel moves the
    // current row by one (as Up and Down do) instead of scrolling.
    void setWheelMovesRow(bool on) { m_wheelMovesRow = on; }
    // The database a run connects to; the data module's by default.
    void setDatabase(const Db& db);

    // Starts a run (a running one is canceled first).  The result replaces
    // the table when it is done; finished() tells the screen.
    void run(Job job);
    bool isRunning() const;
    void cancel();
    // Waits until no run is going (tests and closing).
    void waitForRun();

    TResultModel* model() const { return m_model; }
    TResultSortProxy* proxy() const { return m_proxy; }
    QTableView* table() const { return m_table; }
    const QVariantMap& extra() const { return m_extra; }
    // The rows as the table shows them (sorted), for print and export.
    QList<QStringList> shownRows() const;
    QStringList titles() const;
    // The sheet of the shown rows, for "导出" (common/ui/export.h).  With a
    // period the sheet carries "日期：from 至 to" under the title.  The list
    // print of the shown rows is report/ui/resultsprint.h's.
    ExportSheet listSheet(const QString& title, const QList<int>& textColumns = {}, const DateRange& period = {}) const;
    // The same with any text under the title ("月份：2026 年 5 月").
    ExportSheet listSheet(const QString& title, const QList<int>& textColumns, const QString& periodText) const;
    // A line of totals the screen shows beside the table (合计, 利润 ...):
    // every sheet of listSheet ends with the table's own sums ("合计" and
    // each sum under its column) and these lines, as they are shown, one
    // cell per label, "caption：value" split into two cells; a label hidden
    // or empty is left out, a line left without cells too.
    void addTotalsLine(QList<QLabel*> labels);

signals:
    // A run ended: ok with its rows in the table, or canceled, or failed
    // (the error shown already).
    void finished(bool ok);
    // A row was double-clicked (the model's row).
    void rowActivated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onDone(bool ok);
    void updateSums();

    TDbWorker* m_worker;
    std::shared_ptr<ResultRows> m_pending;
    TResultModel* m_model;
    TResultSortProxy* m_proxy;
    QTableView* m_table;
    QBoxLayout* m_criteria;
    QBoxLayout* m_footer;
    QWidget* m_sums;
    QLabel* m_rowCount;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QTimer* m_poll;
    QVariantMap m_extra;
    QList<QList<QLabel*>> m_totalsLines;
    bool m_wheelMovesRow = false;
};

}  // namespace qf
