#pragma once
// TSummaryChartPane: the charts beside a summary table of sales or goods
// receipts, on three tabs: "按月" (the month-by-month totals as a line),
// "货物排行" and "客户排行" / "供应商排行" (the ten largest as bars, the
// rest as "其它").  refresh() computes them from the summary's criteria on a
// worker with a connection of its own, so the window never waits.
//
//   auto* charts = new TSummaryChartPane(ChartSource::Sales, this);
//   charts->refresh({period, company});

#include "common/ui/resultchart.h"
#include "statistics/chartdata.h"

#include <QWidget>

class QLabel;
class QTabWidget;

namespace qf {

class TDbWorker;

class TSummaryChartPane : public QWidget {
    Q_OBJECT
public:
    explicit TSummaryChartPane(ChartSource source, QWidget* parent = nullptr);

    // Starts computing the charts for the criteria (a computation still
    // going is canceled); finished() tells when they are shown.
    void refresh(const ChartCriteria& criteria);
    bool isRunning() const;
    // Waits until no computation is going (tests, closing).
    void waitForRun();
    // The database the charts read; the data module's by default.
    void setDatabase(const Db& db);
    // How many goods and companies the rankings show before "其它".
    void setTopCount(int n) { m_top = n; }

    QTabWidget* tabs() const { return m_tabs; }
    TResultChart* monthsChart() const { return m_months; }
    TResultChart* goodsChart() const { return m_goods; }
    TResultChart* companiesChart() const { return m_companies; }

signals:
    void finished(bool ok);

private:
    struct Figures;
    void showFigures(bool ok);

    ChartSource m_source;
    int m_top = 10;
    QTabWidget* m_tabs;
    TResultChart* m_months;
    TResultChart* m_goods;
    TResultChart* m_companies;
    QLabel* m_state;
    TDbWorker* m_worker;
    std::shared_ptr<Figures> m_pending;
};

}  // namespace qf
