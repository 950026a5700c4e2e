/*
 * Provides a base count window and two summary windows, one for receipts and one for expenses.
 * TCountWindow lays out the date range, area and company combos, the buttons and a TResultsWindow,
 * and leaves layouts (m_rows, m_extra, m_side) for subclasses to fill. TSummaryCountWindow passes
 * the job returned by a subclass's job() to results()->run, shows the amount total when the run
 * finishes, and prints or exports using the period accepted by takePeriod. The concrete windows
 * fix the column layout, the company tag used to list companies, and the criteria. Process-wide
 * screen opener and finder hooks are kept in function statics.
 */
#include "statistics/ui/financecountwindow.h"

#include "app/datamodule.h"
#include "common/feedback.h"
#include "common/format.h"
#include "common/ui/combos.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "masterdata/areas.h"
#include "masterdata/codename.h"
#include "masterdata/ui/areacompanies.h"
#include "masterdata/ui/screenframe.h"
#include "report/listprint.h"
#include "report/ui/resultsprint.h"
#include "session/ui/rights.h"
#include "statistics/financecounts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Formats the day without leading zeros for the printed period line.
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-M-d"));
}

// These function statics are shared by every window in the process and hold empty functions until
// the setters are called.
TCountWindow::ScreenOpener& screenOpener()
{
    static TCountWindow::ScreenOpener opener;
    return opener;
}

TCountWindow::ScreenFinder& screenFinder()
{
    static TCountWindow::ScreenFinder finder;
    return finder;
}

}  // namespace

void TCountWindow::setScreenOpener(ScreenOpener opener)
{
    screenOpener() = std::move(opener);
}

void TCountWindow::setScreenFinder(ScreenFinder finder)
{
    screenFinder() = std::move(finder);
}

QWidget* TCountWindow::openScreen(QWidget* from, const QString& command)
{
    // Returns nullptr when no opener has been installed, so callers must handle a null screen.
    return screenOpener() ? screenOpener()(from, command) : nullptr;
}

QWidget* TCountWindow::findScreen(QWidget* from, const QString& command)
{
    return screenFinder() ? screenFinder()(from, command) : nullptr;
}

// NoInsert keeps typed text out of the list, so a typed name is never added as a new entry.
QComboBox* TCountWindow::editableCombo(const char* name)
{
    auto* c = named(new QComboBox(this), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

TCountWindow::TCountWindow(int companyTag, const QString& companyCaption, const QString& areaMessage,
                           QWidget* parent)
    : QWidget(parent), m_companyTag(companyTag), m_areaMessage(areaMessage)
{
    // The window deletes itself when closed; the exit button only calls close().
    setAttribute(Qt::WA_DeleteOnClose);
    dtBDate = named(new QDateEdit(MonthStart(true), this), "dtBDate");
    dtEDate = named(new QDateEdit(MonthStart(false), this), "dtEDate");
    for (QDateEdit* d : {dtBDate, dtEDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    cboArea = editableCombo("cboArea");
    cboArea->setMinimumWidth(110);
    cboCustomer = editableCombo("cboCustomer");
    cboCustomer->setMinimumWidth(180);
    btnCount = named(new QPushButton(QStringLiteral("统计&C"), this), "btnCount");
    btnPrint = named(new QPushButton(QStringLiteral("打印预览&P"), this), "btnPrint");
    btnExport = named(new QPushButton(QStringLiteral("导出&O"), this), "btnExport");
    bntExit = named(new QPushButton(QStringLiteral("退出&X"), this), "bntExit");

    auto* layout = new QVBoxLayout(this);
    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("DBGrid1"));
    m_results->setWheelMovesRow(true);
    m_rows = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期："), this));
    top->addWidget(dtBDate);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(dtEDate);
    top->addWidget(new QLabel(QStringLiteral("区域："), this));
    top->addWidget(cboArea);
    top->addWidget(new QLabel(companyCaption + QStringLiteral("："), this));
    top->addWidget(cboCustomer);
    m_extra = new QHBoxLayout;
    top->addLayout(m_extra);
    top->addStretch(1);
    for (QPushButton* b : {btnCount, btnPrint, btnExport, bntExit})
        top->addWidget(b);
    m_rows->addLayout(top);
    // The criteria rows sit in the results window's criteria area, so anything subclasses add to
    // m_rows or m_extra appears there.
    m_results->criteriaLayout()->addLayout(m_rows);
    auto* body = new QHBoxLayout;
    body->addWidget(m_results, 1);
    m_side = new QVBoxLayout;
    body->addLayout(m_side);
    layout->addLayout(body);

    connect(btnCount, &QPushButton::clicked, this, &TCountWindow::btnCountClick);
    connect(btnPrint, &QPushButton::clicked, this, &TCountWindow::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TCountWindow::btnExportClick);
    connect(bntExit, &QPushButton::clicked, this, &QWidget::close);
    // Leaving the area text calls CheckAreaAndListCompanies with both combos and the window's
    // company tag.
    connect(cboArea->lineEdit(), &QLineEdit::editingFinished, this, &TCountWindow::checkArea);

    FillCombo(cboArea, QStringLiteral("Area"), QStringLiteral("AName"), QStringLiteral(" Order by ANo"));
    // The combos are filled and then their text is blanked, so each starts with an empty entry.
    cboArea->setEditText(QString());
    // Only companies whose CTag equals the window's tag are listed: 0 in the receipt window and 1
    // in the expense window.
    FillComboDistinct(cboCustomer, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CTag=?"),
                      {m_companyTag});
    cboCustomer->setEditText(QString());
    EnterMovesFocus(this);
}

void TCountWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show resets the dates and maximises the window; later shows keep whatever the
    // user entered.
    if (!m_shown) {
        m_shown = true;
        dtBDate->setDate(MonthStart(true));
        dtEDate->setDate(MonthStart(false));
        MaximiseInFrame(this);
    }
}

bool TCountWindow::checkArea()
{
    return CheckAreaAndListCompanies(this, cboArea, cboCustomer, m_companyTag, m_areaMessage);
}

bool TCountWindow::takePeriod()
{
    // Dates being typed are taken over when the focus leaves them.
    dtBDate->setFocus();
    dtEDate->setFocus();
    // interpretText commits text still being typed, so a date that was typed but not confirmed is
    // still used.
    dtBDate->interpretText();
    dtEDate->interpretText();
    // A start after the end is refused with a message, and m_period keeps the previously accepted
    // period.
    if (dtBDate->date() > dtEDate->date()) {
        ShowInfo(QStringLiteral("指定日期不正确！"), this);
        return false;
    }
    // The accepted period is stored before the run starts, and periodText and export read it
    // later, even if the run fails.
    m_period = {dtBDate->date(), dtEDate->date()};
    return true;
}

QString TCountWindow::periodText() const
{
    return QStringLiteral("日期：") + dayText(m_period.from) + QStringLiteral(" 至 ") + dayText(m_period.to);
}

// ---- the summary window

TSummaryCountWindow::TSummaryCountWindow(int companyTag, const QString& companyCaption, const QString& areaMessage,
                                         QWidget* parent)
    : TCountWindow(companyTag, companyCaption, areaMessage, parent)
{
    labAllMoney = named(new QLabel(this), "labAllMoney");
    criteriaRows()->addWidget(labAllMoney);
    results()->addTotalsLine({labAllMoney});
    connect(results(), &TResultsWindow::finished, this, &TSummaryCountWindow::runFinished);
    // Activations during a run, or for a row outside the model, are ignored; otherwise the first
    // column's text goes to rowActivated.
    connect(results(), &TResultsWindow::rowActivated, this, [this](int row) {
        if (results()->isRunning())
            return;
        const std::vector<QVariantList>& rows = results()->model()->rows();
        if (row >= 0 && row < int(rows.size()))
            rowActivated(rows[size_t(row)].value(0).toString());
    });
}

void TSummaryCountWindow::btnCountClick()
{
    // The total is cleared before the period check, so a refused period leaves no stale total.
    labAllMoney->clear();
    if (!takePeriod())
        return;
    // Each click asks job() for a new function built from the criteria as they are at that moment.
    results()->run(job(m_period, cboCustomer->currentText().trimmed()));
}

void TSummaryCountWindow::runFinished(bool ok)
{
    // A run that does not finish successfully leaves the cleared total as it is.
    if (!ok)
        return;
    TResultModel* model = results()->model();
    const QString total = QStringLiteral("合计金额：");
    // With no rows, only a window that sets m_zeroTotalWhenEmpty shows 0.00; the others leave the
    // label empty.
    if (model->rowCount() == 0) {
        if (m_zeroTotalWhenEmpty)
            labAllMoney->setText(total + QStringLiteral("0.00"));
        ShowInfo(QStringLiteral(" 没有找到记录！    "), this);
        return;
    }
    // The total is summed in cents from the amount column over all model rows and then formatted
    // as money.
    labAllMoney->setText(total + TResultModel::displayText(ResultType::Money, model->sumCents(m_amountColumn)));
}

QString TSummaryCountWindow::reportTitle() const
{
    return m_printTitle.isEmpty() ? windowTitle() + QStringLiteral("报表") : m_printTitle;
}

void TSummaryCountWindow::btnPrintClick()
{
    // Print and export do nothing while a run is in progress or when there are no rows.
    if (results()->isRunning() || results()->model()->rowCount() == 0)
        return;
    // The column index is copied for the lambda, which sets the amount column's mask, the 0.00 sum
    // mask and summing, the title size and the page columns.
    const int amount = m_amountColumn;
    PrintResultList(results(), reportTitle(), periodText(), m_printTitles, {}, [this, amount](report::ListPrint& lp) {
        lp.columns[size_t(amount)].mask = m_rowMask;
        lp.columns[size_t(amount)].sumMask = QStringLiteral("0.00");
        lp.columns[size_t(amount)].sum = true;
        lp.sumLabel = QStringLiteral("合计金额：");
        lp.titlePt = 18;
        lp.pageColumns = m_pageColumns;
    });
}

void TSummaryCountWindow::btnExportClick()
{
    if (results()->isRunning() || results()->model()->rowCount() == 0)
        return;
    // Export uses the stored period, so it reflects the last accepted run, not any later edits to
    // the date fields.
    ExportWithRight(this, results()->listSheet(reportTitle(), m_textColumns, m_period));
}

// ---- 收据统计

TfrmReciptCount::TfrmReciptCount(QWidget* parent)
    : TSummaryCountWindow(0, QStringLiteral("客户"), QStringLiteral("请输入正确的区域编号或名称！"), parent)
{
    setObjectName(QStringLiteral("TfrmReciptCount"));
    setWindowTitle(QStringLiteral("收据统计"));
    // The column order must match the order in which job() fills each row.
    results()->setColumns({{QStringLiteral("客户"), ResultType::Text, 255},
                           {QStringLiteral("单号"), ResultType::Text, 102},
                           {QStringLiteral("日期"), ResultType::Date, 102},
                           {QStringLiteral("经手人"), ResultType::Text, 85},
                           {QStringLiteral("摘要"), ResultType::Text, 255},
                           {QStringLiteral("金额"), ResultType::Money, 85}});
}

std::function<ResultRows(const Db&, Feedback&)> TfrmReciptCount::job(const DateRange& period, const QString& company)
{
    const ReceiptCountCriteria criteria{period, company};
    // The lambda captures the criteria by value and no widget, so the run does not read the
    // window.
    return [criteria](const Db& db, Feedback& f) {
        ResultRows out;
        for (const ReceiptCountRow& r : ReceiptCount(db, criteria, &f))
            out.rows.push_back({r.customer, r.orderNo, r.date, r.handleMan, r.summary, r.amount});
        return out;
    };
}

// ---- 支出统计

TfrmZCCount::TfrmZCCount(QWidget* parent)
    : TSummaryCountWindow(1, QStringLiteral("收款单位"), QStringLiteral("请输入正确的省份编号或名称！"), parent)
{
    setObjectName(QStringLiteral("TfrmZCCount"));
    setWindowTitle(QStringLiteral("支出统计"));
    // In this window a run that finds nothing shows a total of 0.00.
    m_zeroTotalWhenEmpty = true;
    cboKMName = editableCombo("cboKMName");
    cboKMName->setMinimumWidth(100);
    FillCombo(cboKMName, QStringLiteral("KeMu"), QStringLiteral("KMName"), QStringLiteral(" Order by KMNo"));
    // A blank item is appended and selected, so the window starts with no subject chosen.
    cboKMName->addItem(QString());
    cboKMName->setCurrentIndex(cboKMName->count() - 1);
    cboISXJ = named(new QComboBox(this), "cboISXJ");
    // Indexes 0 and 1 double as the XJTag values 0 and 1; the blank item at index 2 is selected at
    // the start.
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是"), QString()});
    cboISXJ->setCurrentIndex(2);
    extraCriteria()->addWidget(new QLabel(QStringLiteral("科目："), this));
    extraCriteria()->addWidget(cboKMName);
    extraCriteria()->addWidget(new QLabel(QStringLiteral("是否现结单:"), this));
    extraCriteria()->addWidget(cboISXJ);
    results()->setColumns({{QStringLiteral("单位名称"), ResultType::Text, 204},
                           {QStringLiteral("单号"), ResultType::Text, 85},
                           {QStringLiteral("日期"), ResultType::Date, 102},
                           {QStringLiteral("科目"), ResultType::Text, 85},
                           {QStringLiteral("摘要"), ResultType::Text, 255},
                           {QStringLiteral("金额"), ResultType::Money, 85}});
}

std::function<ResultRows(const Db&, Feedback&)> TfrmZCCount::job(const DateRange& period, const QString& company)
{
    // The subject text is read from the combo when the job is built, not when it runs.
    ExpenseCountCriteria criteria{period, company, cboKMName->currentText().trimmed(), std::nullopt};
    // Only index 0 or 1 sets the cash flag, to that index; the blank item leaves it unset.
    if (cboISXJ->currentIndex() == 0 || cboISXJ->currentIndex() == 1)
        criteria.cash = cboISXJ->currentIndex();
    return [criteria](const Db& db, Feedback& f) {
        ResultRows out;
        for (const ExpenseCountRow& r : ExpenseCount(db, criteria, &f))
            out.rows.push_back({r.payee, r.orderNo, r.date, r.subject, r.summary, r.amount});
        return out;
    };
}

}  // namespace qf
