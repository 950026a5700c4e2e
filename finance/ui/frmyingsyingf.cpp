/*
 * Builds the receivables and payables window around a TResultsWindow, whose criteria row holds the
 * period, the 仅显示有尾账单位 box and the buttons. Each count button checks its right, records the side
 * in m_tag and the period in m_period, relabels the columns for customers or suppliers and hands
 * m_results a job that turns each CompanyBalance into one row; runFinished reports an empty
 * result. Printing, exporting and the double-click detail use m_tag and m_period from the last
 * count, not the current controls. The detail opener is one function stored for the whole process
 * and shared by every instance.
 */
#include "finance/ui/frmyingsyingf.h"

#include "common/feedback.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "masterdata/ui/screenframe.h"
#include "report/listprint.h"
#include "report/ui/resultsprint.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// A function-local static, built on first use and empty until setDetailOpener runs.
TfrmYingSYingF::DetailOpener& detailOpener()
{
    static TfrmYingSYingF::DetailOpener opener;
    return opener;
}

// The list's columns by side: number, name, opening, increase, decrease, paid, balance.
std::vector<ResultColumn> listColumns(LedgerSide side)
{
    // Only the titles depend on the side; each money column names a label (lab1 to lab5) and the
    // balance column alone carries the extra true.
    const bool customer = side == LedgerSide::Customer;
    return {{customer ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"), ResultType::Text, 100},
            {customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), ResultType::Text, 300},
            {QStringLiteral("期初数"), ResultType::Money, 100, QStringLiteral("lab1")},
            {customer ? QStringLiteral("送货金额") : QStringLiteral("进货金额"), ResultType::Money, 100, QStringLiteral("lab2")},
            {QStringLiteral("退货金额"), ResultType::Money, 100, QStringLiteral("lab3")},
            {customer ? QStringLiteral("已收款") : QStringLiteral("已付款"), ResultType::Money, 100, QStringLiteral("lab4")},
            {customer ? QStringLiteral("应收款") : QStringLiteral("应付款"), ResultType::Money, 100, QStringLiteral("lab5"),
             true}};
}

}  // namespace

void TfrmYingSYingF::setDetailOpener(DetailOpener opener)
{
    // Replaces the opener for all windows, open ones included, since they call detailOpener() at
    // the time of the double click.
    detailOpener() = std::move(opener);
}

TfrmYingSYingF::TfrmYingSYingF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmYingSYingF"));
    setWindowTitle(QStringLiteral("应收应付账"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // The start date defaults to a fixed date and the end date to today.
    dtBDate = named(new QDateEdit(QDate(2013, 1, 1), this), "dtBDate");
    dtEDate = named(new QDateEdit(QDate::currentDate(), this), "dtEDate");
    for (QDateEdit* d : {dtBDate, dtEDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // Ticked by default; its state at count time becomes the third member of BalanceCriteria.
    CheckBox1 = named(new QCheckBox(QStringLiteral("仅显示有尾账单位"), this), "CheckBox1");
    CheckBox1->setChecked(true);
    btnCount = named(new QPushButton(QStringLiteral("应收账款"), this), "btnCount");
    SpeedButton1 = named(new QPushButton(QStringLiteral("应付账款"), this), "SpeedButton1");
    btnPrint = named(new QPushButton(QStringLiteral("打印预览&P"), this), "btnPrint");
    btnExport = named(new QPushButton(QStringLiteral("导出&O"), this), "btnExport");
    bntExit = named(new QPushButton(QStringLiteral("退出&X"), this), "bntExit");

    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("DBGrid1"));
    // Customer titles are shown before any count, but m_tag stays 0, so print, export and the
    // detail stay inert until a count runs.
    m_results->setColumns(listColumns(LedgerSide::Customer));
    QBoxLayout* criteria = m_results->criteriaLayout();
    criteria->addWidget(new QLabel(QStringLiteral("日期:"), this));
    criteria->addWidget(dtBDate);
    criteria->addWidget(new QLabel(QStringLiteral("至"), this));
    criteria->addWidget(dtEDate);
    criteria->addWidget(CheckBox1);
    criteria->addStretch(1);
    for (QPushButton* b : {btnCount, SpeedButton1, btnPrint, btnExport, bntExit})
        criteria->addWidget(b);
    auto* note = new QLabel(QStringLiteral("说明：所有现结单不统计在应收应付款中！"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    m_results->footerLayout()->addWidget(note);
    layout->addWidget(m_results);

    connect(btnCount, &QPushButton::clicked, this, &TfrmYingSYingF::btnCountClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmYingSYingF::SpeedButton1Click);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmYingSYingF::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmYingSYingF::btnExportClick);
    connect(bntExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_results, &TResultsWindow::finished, this, &TfrmYingSYingF::runFinished);
    connect(m_results, &TResultsWindow::rowActivated, this, [this](int row) {
        // Nothing opens before a count or without an opener. The company name comes from column 1
        // of the model row and the side from m_tag.
        if (m_tag == 0 || !detailOpener())
            return;
        const QString name = m_results->model()->rows()[size_t(row)].value(1).toString();
        detailOpener()(this, m_tag == 1 ? LedgerSide::Customer : LedgerSide::Supplier, name);
    });
}

void TfrmYingSYingF::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Maximised only on the first show, so later shows keep the size the operator gave it.
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

void TfrmYingSYingF::btnCountClick()
{
    // Without the right nothing runs and the previous list stays.
    if (HasRight(Right::Receivables, false, this))
        count(LedgerSide::Customer);
}

void TfrmYingSYingF::SpeedButton1Click()
{
    if (HasRight(Right::Payables, false, this))
        count(LedgerSide::Supplier);
}

void TfrmYingSYingF::count(LedgerSide side)
{
    // m_tag and m_period change before the job starts, whatever its outcome.
    m_tag = side == LedgerSide::Customer ? 1 : 2;
    m_period = {dtBDate->date(), dtEDate->date()};
    m_results->setColumns(listColumns(side));
    // The job gets its own copy of the criteria, so the worker never reads the widgets.
    const BalanceCriteria criteria{side, m_period, CheckBox1->isChecked()};
    m_results->run([criteria](const Db& db, Feedback& f) {
        ResultRows out;
        for (const CompanyBalance& b : CompanyBalances(db, criteria, &f))
            out.rows.push_back({b.number, b.name, b.opening, b.increase, b.decrease, b.paid, b.closing()});
        return out;
    });
}

void TfrmYingSYingF::runFinished(bool ok)
{
    // Only a successful run with no rows gets this message.
    if (ok && m_results->model()->rowCount() == 0)
        ShowInfo(QStringLiteral("没有统计记录！"), this);
}

void TfrmYingSYingF::btnPrintClick()
{
    // Nothing to print before a count or when the list is empty.
    if (m_tag == 0 || m_results->model()->rowCount() == 0)
        return;
    const bool customer = m_tag == 1;
    // The period line always shows the dates of the last count, formatted yyyy-MM-dd, not the
    // dates now in the controls.
    const QString period = QStringLiteral("日期：%1 至 %2")
                               .arg(m_period.from.toString(QStringLiteral("yyyy-MM-dd")),
                                    m_period.to.toString(QStringLiteral("yyyy-MM-dd")));
    // The report title follows the side of the last count, and the sum line is labelled 合计金额.
    PrintResultList(m_results, customer ? QStringLiteral("应收账款表") : QStringLiteral("应付账款表"), period, {},
                    {1, 2, 3, 4, 5, 6}, [](report::ListPrint& lp) { lp.sumLabel = QStringLiteral("合计金额"); });
}

void TfrmYingSYingF::btnExportClick()
{
    if (m_tag == 0 || m_results->model()->rowCount() == 0)
        return;
    // The sheet title follows the side of the last count, like the printed title.
    ExportWithRight(this, m_results->listSheet(m_tag == 1 ? QStringLiteral("应收账款表") : QStringLiteral("应付账款表"), {1}));
}

}  // namespace qf
