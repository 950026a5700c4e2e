/*
 * Computes and shows three charts of sales or goods-receipt amounts. refresh stores the criteria
 * in a shared Figures, and a TDbWorker fills in the monthly totals and the goods and company
 * rankings off the window's thread. showFigures, connected to the worker's finished signal, moves
 * those points into the three TResultCharts and gives each a subtitle built from the criteria.
 * m_pending ties a run to its display; a new refresh cancels and waits for a running one first, so
 * only one Figures is filled at a time.
 */
#include "statistics/ui/summarychartpane.h"

#include "common/ui/dbworker.h"
#include "report/ui/resultsprint.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qf {

// Shared by the pane and the worker's job: the job writes the three point lists, and the pane
// reads them only in showFigures.
struct TSummaryChartPane::Figures {
    ChartCriteria criteria;
    std::vector<ChartPoint> months;
    std::vector<ChartPoint> goods;
    std::vector<ChartPoint> companies;
};

namespace {

QString companiesCaption(ChartSource source)
{
    return source == ChartSource::Sales ? QStringLiteral("客户排行") : QStringLiteral("供应商排行");
}

// Dates use yyyy-M-d, so months and days have no leading zero. A company that is blank after
// trimming adds nothing; otherwise it follows as 客户 for sales and as 供应商 for goods receipts.
QString criteriaText(ChartSource source, const ChartCriteria& c)
{
    QString text = QStringLiteral("日期：") + c.period.from.toString(QStringLiteral("yyyy-M-d")) + QStringLiteral(" 至 ") +
                   c.period.to.toString(QStringLiteral("yyyy-M-d"));
    if (!c.company.trimmed().isEmpty())
        text += (source == ChartSource::Sales ? QStringLiteral("  客户：") : QStringLiteral("  供应商：")) +
                c.company.trimmed();
    return text;
}

}  // namespace

TSummaryChartPane::TSummaryChartPane(ChartSource source, QWidget* parent) : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("TSummaryChartPane"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabCharts"));
    m_months = new TResultChart(this);
    m_months->setObjectName(QStringLiteral("chartMonths"));
    m_goods = new TResultChart(this);
    m_goods->setObjectName(QStringLiteral("chartGoods"));
    m_companies = new TResultChart(this);
    m_companies->setObjectName(QStringLiteral("chartCompanies"));
    for (TResultChart* c : {m_months, m_goods, m_companies})
        c->setPrint([this](const TResultChart* chart) { PrintChart(chart, this); });
    m_tabs->addTab(m_months, QStringLiteral("按月"));
    m_tabs->addTab(m_goods, QStringLiteral("货物排行"));
    m_tabs->addTab(m_companies, companiesCaption(source));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("labChartState"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_state);
    m_worker = new TDbWorker(this);
    connect(m_worker, &TDbWorker::finished, this, &TSummaryChartPane::showFigures);
}

void TSummaryChartPane::refresh(const ChartCriteria& criteria)
{
    // Cancelling and then waiting makes sure the old job has stopped writing its own Figures
    // before the worker takes the new job.
    if (m_worker->isRunning()) {
        m_worker->cancel();
        m_worker->waitForRun();
    }
    // The job holds its own reference to the Figures, so the data stays alive even after m_pending
    // is moved out or replaced.
    auto figures = std::make_shared<Figures>();
    figures->criteria = criteria;
    m_pending = figures;
    m_state->setText(QStringLiteral("正在统计..."));
    // The source and the count are copied, so the job never reads members that setTopCount may
    // change while it runs.
    const ChartSource source = m_source;
    const int top = m_top;
    m_worker->start([figures, source, top](const Db& db, Feedback& f) {
        const ChartCriteria& c = figures->criteria;
        figures->months = MonthlyTotals(db, source, c.period, c.company, &f);
        figures->goods = TopGoods(db, source, c.period, c.company, top, true, &f);
        figures->companies = TopCompanies(db, source, c.period, c.company, top, true, &f);
    });
}

bool TSummaryChartPane::isRunning() const
{
    return m_worker->isRunning();
}

void TSummaryChartPane::waitForRun()
{
    m_worker->waitForRun();
}

void TSummaryChartPane::setDatabase(const Db& db)
{
    m_worker->setDatabase(db);
}

void TSummaryChartPane::showFigures(bool ok)
{
    // Moving out leaves m_pending empty, so a later finished signal without a new refresh finds no
    // figures and reports false.
    std::shared_ptr<Figures> figures = std::move(m_pending);
    m_state->clear();
    if (!ok || !figures) {
        emit finished(false);
        return;
    }
    const QString subtitle = criteriaText(m_source, figures->criteria);
    for (TResultChart* c : {m_months, m_goods, m_companies})
        c->setSubtitle(subtitle);
    // Each series name is this word plus its tab, for example "销售金额（按月）" for sales by month.
    const QString what = m_source == ChartSource::Sales ? QStringLiteral("销售金额") : QStringLiteral("进仓金额");
    m_months->setSeries({what + QStringLiteral("（按月）"), ChartStyle::Line, std::move(figures->months)});
    m_goods->setSeries({what + QStringLiteral("（货物排行）"), ChartStyle::Bars, std::move(figures->goods)});
    m_companies->setSeries({what + QStringLiteral("（") + companiesCaption(m_source) + QStringLiteral("）"),
                            ChartStyle::Bars, std::move(figures->companies)});
    emit finished(true);
}

}  // namespace qf
