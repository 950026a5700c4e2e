/*
 * Draws a ChartSeries of amounts in cents as a bar or line chart in a QChartView, with a "no
 * records" label beside the buttons when the series is empty. Setting the series or subtitle
 * rebuilds the whole chart: a new QChart replaces the old one, which is then deleted. "保存图片" grabs
 * the view and writes it as PNG. "打印" calls a callback that only exists, and is only visible, once
 * setPrint has been given one.
 */
#include "common/ui/resultchart.h"

#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace qf {

TResultChart::TResultChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TResultChart"));
    // A placeholder chart that rebuild replaces before the constructor returns.
    m_view = new QChartView(new QChart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(320, 200);
    m_empty = new QLabel(QStringLiteral("没有统计记录!"), this);
    m_empty->setObjectName(QStringLiteral("labNoData"));
    m_empty->setAlignment(Qt::AlignCenter);
    btnSavePicture = new QPushButton(QStringLiteral("保存图片"), this);
    btnSavePicture->setObjectName(QStringLiteral("btnSavePicture"));
    btnPrintChart = new QPushButton(QStringLiteral("打印"), this);
    btnPrintChart->setObjectName(QStringLiteral("btnPrintChart"));
    // Hidden until setPrint supplies a non-empty callback.
    btnPrintChart->hide();

    auto* buttons = new QHBoxLayout;
    // Stretch 1 lets the empty label take the free width and pushes the buttons to the right.
    buttons->addWidget(m_empty, 1);
    buttons->addWidget(btnSavePicture);
    buttons->addWidget(btnPrintChart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    connect(btnSavePicture, &QPushButton::clicked, this, &TResultChart::btnSavePictureClick);
    connect(btnPrintChart, &QPushButton::clicked, this, &TResultChart::btnPrintChartClick);
    rebuild();
}

void TResultChart::setSeries(ChartSeries series)
{
    m_series = std::move(series);
    rebuild();
}

void TResultChart::setSubtitle(const QString& text)
{
    m_subtitle = text;
    rebuild();
}

void TResultChart::rebuild()
{
    auto* chart = new QChart;
    chart->setTitle(m_subtitle.isEmpty() ? m_series.title : m_series.title + QLatin1Char('\n') + m_subtitle);
    chart->legend()->hide();
    QStringList labels;
    // Both bounds start at 0, so the value axis always includes zero: cents 1250 and -300 give top
    // 12.5 and bottom -3.
    double top = 0;
    double bottom = 0;
    for (const ChartPoint& p : m_series.points) {
        labels << p.label;
        top = std::max(top, double(p.cents) / 100.0);
        bottom = std::min(bottom, double(p.cents) / 100.0);
    }
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.2f"));
    // With top 12.5 and bottom -3 the range is -3 to 13.125. When all values are 0 or there are
    // none, the range is 0 to 1. When all values are negative, for example -5, top stays 0, which
    // gives -5 to 0.
    values->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // The category axis is still added so its labels show; the line is not attached to it but to a
    // hidden value axis.
    if (m_series.style == ChartStyle::Line) {
        auto* line = new QLineSeries;
        line->setName(m_series.title);
        for (int i = 0; i < int(m_series.points.size()); ++i)
            line->append(i, double(m_series.points[size_t(i)].cents) / 100.0);
        line->setPointsVisible(true);
        chart->addSeries(line);
        line->attachAxis(values);
        // The line's x runs 0..n-1 over the categories' middles.
        auto* x = new QValueAxis;
        // For 3 points the range is -0.5 to 2.5, which puts point i over the middle of category i.
        // With no points it is -0.5 to 0.5.
        x->setRange(-0.5, std::max<double>(0.5, double(m_series.points.size()) - 0.5));
        x->setVisible(false);
        chart->addAxis(x, Qt::AlignBottom);
        line->attachAxis(x);
    } else {
        auto* set = new QBarSet(m_series.title);
        for (const ChartPoint& p : m_series.points)
            *set << double(p.cents) / 100.0;
        auto* bars = new QBarSeries;
        bars->append(set);
        // Value labels appear only for 12 bars or fewer.
        bars->setLabelsVisible(m_series.points.size() <= 12);
        bars->setLabelsFormat(QStringLiteral("@value"));
        chart->addSeries(bars);
        bars->attachAxis(categories);
        bars->attachAxis(values);
    }
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    // QChartView::setChart releases ownership of the previous chart, so the old chart must be
    // deleted here.
    delete old;
    m_empty->setVisible(m_series.points.empty());
}

QImage TResultChart::picture() const
{
    // Renders only the chart view at its current on-screen size, without the buttons.
    return m_view->grab().toImage();
}

bool TResultChart::savePicture(const QString& path) const
{
    return picture().save(path, "PNG");
}

void TResultChart::btnSavePictureClick()
{
    const QString path = AskSaveFileName(this, QStringLiteral("保存图片"), m_series.title + QStringLiteral(".png"),
                                         QStringLiteral("PNG图片 (*.png)"));
    // An empty path ends the save without any message.
    if (path.isEmpty())
        return;
    if (!savePicture(path)) {
        // The path is named in the error so the user can see which file failed.
        ShowError(QStringLiteral("文件") + path + QStringLiteral("无法写入！"), this);
        return;
    }
    ShowInfo(QStringLiteral("图片保存成功！"), this);
}

void TResultChart::setPrint(std::function<void(const TResultChart*)> print)
{
    m_print = std::move(print);
    // An empty callback hides the button again.
    btnPrintChart->setVisible(bool(m_print));
}

void TResultChart::btnPrintChartClick()
{
    if (m_print)
        m_print(this);
}

}  // namespace qf
