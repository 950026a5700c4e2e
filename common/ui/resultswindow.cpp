/*
 * Shows the results of a statistics query in a sortable table. TResultModel keeps typed columns
 * and rows of raw values, with money held as integer cents, and formats them only for display.
 * TResultSortProxy sorts on those raw values by column type, with empty cells first.
 * TResultsWindow runs a Job on a TDbWorker, polls its progress every 100 ms, and on completion
 * fills the model, the sum labels and the row count. The job writes into a shared ResultRows that
 * onDone takes from m_pending. A new run cancels and waits for any run in progress before clearing
 * the table. The window also builds ExportSheets from what the table and its total labels
 * currently show.
 */
#include "common/ui/resultswindow.h"

#include "app/datamodule.h"
#include "common/feedback.h"
#include "common/format.h"
#include "common/ui/dbworker.h"
#include "common/ui/export.h"
#include "common/ui/messages.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace qf {

// ---------------------------------------------------------------- model

void TResultModel::setColumns(std::vector<ResultColumn> columns)
{
    // Rows are cleared together with the columns in one reset, because old rows follow the
    // previous column layout.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows.clear();
    endResetModel();
}

void TResultModel::setRows(std::vector<QVariantList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TResultModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TResultModel::displayText(ResultType type, const QVariant& v)
{
    // An invalid or null value shows as an empty cell, whatever the column type.
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    // 12345 cents is passed as 123.45.
    case ResultType::Money: return FormatMoney(double(v.toLongLong()) / 100.0);
    case ResultType::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ResultType::Integer: return QString::number(v.toLongLong());
    case ResultType::Quantity: return FormatNumber(4, 0, v.toDouble());
    case ResultType::Number: return FormatUnitPrice(v.toDouble());
    case ResultType::Text: break;
    }
    return v.toString();
}

QVariant TResultModel::data(const QModelIndex& index, int role) const
{
    // A row shorter than the column list shows its missing cells as empty.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ResultColumn& c = m_columns[size_t(index.column())];
    const QVariantList& row = m_rows[size_t(index.row())];
    const QVariant v = index.column() < row.size() ? row[index.column()] : QVariant();
    switch (role) {
    case Qt::DisplayRole: return displayText(c.type, v);
    // The raw value is what the sort proxy compares.
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole:
        // The four numeric types are right-aligned; text and dates are left-aligned.
        return QVariant::fromValue(c.type == ResultType::Money || c.type == ResultType::Integer
                                           || c.type == ResultType::Quantity || c.type == ResultType::Number
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // Red is used only for negative money in columns marked redNegative.
        if (c.redNegative && c.type == ResultType::Money && v.isValid() && v.toLongLong() < 0)
            return QBrush(QColor(Qt::red));
        return {};
    default: return {};
    }
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[size_t(section)].title;
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

qint64 TResultModel::sumCents(int column) const
{
    // Rows too short for the column are skipped, and null values add 0, so the total is in cents.
    qint64 sum = 0;
    for (const QVariantList& row : m_rows)
        if (column < row.size())
            sum += row[column].toLongLong();
    return sum;
}

bool TResultSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Compares raw values rather than the formatted text, so dates and amounts are not ordered as
    // strings.
    const QVariant a = sourceModel()->data(left, Qt::EditRole);
    const QVariant b = sourceModel()->data(right, Qt::EditRole);
    const bool aEmpty = !a.isValid() || a.isNull();
    const bool bEmpty = !b.isValid() || b.isNull();
    if (aEmpty || bEmpty)
        return aEmpty && !bEmpty;
    const auto* m = qobject_cast<const TResultModel*>(sourceModel());
    // A source that is not a TResultModel is compared as text.
    const ResultType type = m ? m->columns()[size_t(left.column())].type : ResultType::Text;
    switch (type) {
    case ResultType::Money:
    case ResultType::Integer: return a.toLongLong() < b.toLongLong();
    case ResultType::Quantity:
    case ResultType::Number: return a.toDouble() < b.toDouble();
    case ResultType::Date: return a.toDate() < b.toDate();
    case ResultType::Text: break;
    }
    return a.toString() < b.toString();
}

// ---------------------------------------------------------------- window

TResultsWindow::TResultsWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TResultsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_criteria = new QHBoxLayout;
    layout->addLayout(m_criteria);

    m_model = new TResultModel(this);
    m_proxy = new TResultSortProxy(this);
    m_proxy->setSourceModel(m_model);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("grdResult"));
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    // Section -1 means no sort at first, so rows stay in model order until a header is clicked.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    layout->addWidget(m_table, 1);
    // Wheel events arrive at the viewport, not at the view itself.
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowActivated(m_proxy->mapToSource(i).row()); });

    auto* bottom = new QHBoxLayout;
    m_sums = new QWidget(this);
    // The sum labels' layout is refilled by setColumns.
    new QHBoxLayout(m_sums);
    m_sums->layout()->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_sums, 1);
    m_rowCount = new QLabel(this);
    m_rowCount->setObjectName(QStringLiteral("labRowCount"));
    bottom->addWidget(m_rowCount);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbRun"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    bottom->addWidget(m_progress);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelRun"));
    m_cancel->hide();
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);
    m_footer = new QHBoxLayout;
    layout->addLayout(m_footer);
    connect(m_cancel, &QPushButton::clicked, this, &TResultsWindow::cancel);

    m_worker = new TDbWorker(this);
    connect(m_worker, &TDbWorker::finished, this, &TResultsWindow::onDone);
    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    // Progress is read from the worker on each tick; there is no progress signal.
    connect(m_poll, &QTimer::timeout, this, [this] { m_progress->setValue(int(m_worker->progress())); });
}

// The worker (a child) cancels a run still going and waits for it.
TResultsWindow::~TResultsWindow() = default;

bool TResultsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only when m_wheelMovesRow is set, the table has the focus and it has rows; otherwise the
    // wheel scrolls as usual.
    if (m_wheelMovesRow && watched == m_table->viewport() && event->type() == QEvent::Wheel && m_table->hasFocus()
        && m_proxy->rowCount() > 0) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) {
            const int current = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : 0;
            // Each wheel event moves exactly one row, up for a positive delta; at row 0 a move up
            // stays at row 0.
            const int row = std::clamp(current + (delta > 0 ? -1 : 1), 0, m_proxy->rowCount() - 1);
            const int column = m_table->currentIndex().isValid() ? m_table->currentIndex().column() : 0;
            m_table->setCurrentIndex(m_proxy->index(row, column));
        }
        // The event is consumed so the table does not also scroll.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TResultsWindow::setTableName(const QString& name)
{
    m_table->setObjectName(name);
}

void TResultsWindow::setColumns(std::vector<ResultColumn> columns)
{
    m_model->setColumns(std::move(columns));
    QLayout* sums = m_sums->layout();
    // Removes the previous labels and stretch; a stretch item has no widget, and deleting null
    // does nothing.
    while (QLayoutItem* item = sums->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bool any = false;
    for (const ResultColumn& c : m_model->columns())
        any = any || !c.sumLabel.isEmpty();
    // "合计" and the labels appear only if at least one column has a sumLabel. Each label is named
    // after its sumLabel so updateSums can find it.
    if (any) {
        sums->addWidget(new QLabel(QStringLiteral("合计"), m_sums));
        for (const ResultColumn& c : m_model->columns()) {
            if (c.sumLabel.isEmpty())
                continue;
            auto* l = new QLabel(QStringLiteral("0.00"), m_sums);
            l->setObjectName(c.sumLabel);
            l->setMinimumWidth(80);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sums->addWidget(l);
        }
        static_cast<QHBoxLayout*>(sums)->addStretch(1);
    }
    // Widths are set by model column; the proxy does not reorder columns.
    for (size_t i = 0; i < m_model->columns().size(); ++i)
        m_table->setColumnWidth(int(i), m_model->columns()[i].width);
    m_rowCount->clear();
}

void TResultsWindow::updateSums()
{
    const auto& cols = m_model->columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].sumLabel.isEmpty())
            continue;
        if (auto* l = m_sums->findChild<QLabel*>(cols[i].sumLabel))
            l->setText(FormatMoney(double(m_model->sumCents(int(i))) / 100.0));
    }
    // Counts all rows in the model.
    m_rowCount->setText(QStringLiteral("总行数：%1").arg(m_model->rowCount()));
}

void TResultsWindow::run(Job job)
{
    // The previous run is stopped and awaited before its result holder is replaced.
    if (m_worker->isRunning()) {
        m_worker->cancel();
        m_worker->waitForRun();
    }
    // With no rows, updateSums sets every sum label to zero; the row count is then blanked until
    // results arrive.
    m_model->setRows({});
    m_extra.clear();
    updateSums();
    m_rowCount->clear();

    // Shared between the worker's closure and m_pending, so the holder lives until both have
    // finished with it.
    auto result = std::make_shared<ResultRows>();
    m_pending = result;
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    m_poll->start();
    m_worker->start([job = std::move(job), result](const Db& db, Feedback& f) { *result = job(db, f); });
}

bool TResultsWindow::isRunning() const
{
    return m_worker->isRunning();
}

void TResultsWindow::setDatabase(const Db& db)
{
    m_worker->setDatabase(db);
}

void TResultsWindow::cancel()
{
    m_worker->cancel();
}

void TResultsWindow::waitForRun()
{
    m_worker->waitForRun();
}

void TResultsWindow::onDone(bool ok)
{
    m_poll->stop();
    m_progress->hide();
    m_cancel->hide();
    // m_pending is moved out, so a later finished signal without a new run finds it null and
    // reports failure.
    std::shared_ptr<ResultRows> result = std::move(m_pending);
    // After a cancel or a failed run the table stays empty and finished(false) is emitted.
    if (!ok || !result) {
        emit finished(false);
        return;
    }
    m_model->setRows(std::move(result->rows));
    m_extra = std::move(result->extra);
    updateSums();
    emit finished(true);
}

QStringList TResultsWindow::titles() const
{
    // Taken from the proxy so headers and rows follow the current sort order.
    return ModelHeaders(m_proxy);
}

QList<QStringList> TResultsWindow::shownRows() const
{
    return ModelRows(m_proxy);
}

void TResultsWindow::addTotalsLine(QList<QLabel*> labels)
{
    // Each list of labels becomes one export line in listSheet.
    m_totalsLines.append(std::move(labels));
}

ExportSheet TResultsWindow::listSheet(const QString& title, const QList<int>& textColumns, const QString& periodText) const
{
    // Built without a date range, then forced into the report layout with a free-text period.
    ExportSheet sheet = listSheet(title, textColumns, DateRange{});
    sheet.layout = SheetLayout::Report;
    sheet.periodText = periodText;
    return sheet;
}

ExportSheet TResultsWindow::listSheet(const QString& title, const QList<int>& textColumns, const DateRange& period) const
{
    ExportSheet sheet;
    sheet.title = title;
    // The report layout with from and to dates applies only when both dates are valid.
    if (period.from.isValid() && period.to.isValid()) {
        sheet.layout = SheetLayout::Report;
        sheet.from = period.from;
        sheet.to = period.to;
    }
    sheet.sheetName = title;
    sheet.headers = titles();
    sheet.rows = shownRows();
    sheet.textColumns = textColumns;
    // The totals as the screen shows them, under the rows: the sums of the
    // table's own columns first, each under its column.
    const auto& cols = m_model->columns();
    // One cell per column, copied from the sum labels as shown; columns [名称, 金额] with a sum on 金额
    // give ["合计", "123.45"].
    QStringList sums(qsizetype(cols.size()));
    bool anySum = false;
    for (size_t i = 0; i < cols.size(); ++i)
        if (!cols[i].sumLabel.isEmpty())
            if (const auto* l = m_sums->findChild<QLabel*>(cols[i].sumLabel)) {
                sums[qsizetype(i)] = l->text();
                anySum = true;
            }
    if (anySum && !sums.isEmpty()) {
        // The first cell takes the caption only when that column has no sum of its own.
        if (sums[0].isEmpty())
            sums[0] = QStringLiteral("合计");
        sheet.rows << sums;
    }
    const QWidget* screen = window();
    for (const QList<QLabel*>& labels : m_totalsLines) {
        QStringList line;
        for (const QLabel* l : labels) {
            const QString text = l ? l->text().trimmed() : QString();
            // Null labels and empty texts are skipped before the visibility test; labels hidden
            // within this window are also left out.
            if (text.isEmpty() || !l->isVisibleTo(screen))
                continue;
            // Splits at the last full-width colon, so "合计金额：123.45" becomes "合计金额：" and "123.45".
            // A text without a colon, or with nothing after it, stays whole.
            const qsizetype colon = text.lastIndexOf(u'：');
            if (colon > 0 && colon + 1 < text.size())
                line << text.left(colon + 1) << text.mid(colon + 1).trimmed();
            else
                line << text;
        }
        // A caption whose values are all hidden or empty says nothing.
        if (line.size() > 1 || (line.size() == 1 && !line[0].endsWith(u'：')))
            sheet.rows << line;
    }
    return sheet;
}

}  // namespace qf
