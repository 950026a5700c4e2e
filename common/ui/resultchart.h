#pragma once
// TResultChart: one chart of a statistic, drawn from a typed series
// (common/chartseries.h) as bars or a line, amounts in yuan on the value
// axis.  "保存图片" saves the chart as a PNG picture; "打印" prints it
// through the print its owner hands in (report/ui/resultsprint.h's
// PrintChart: title, the picture, the print date), shown only then.
//
//   auto* c = new TResultChart(this);
//   c->setSeries({"按月", ChartStyle::Line, MonthlyTotals(db, ...)});

#include "common/chartseries.h"

#include <QWidget>
#include <functional>

class QChartView;
class QLabel;
class QPushButton;

namespace qf {

class TResultChart : public QWidget {
    Q_OBJECT
public:
    explicit TResultChart(QWidget* parent = nullptr);

    // Replaces what the chart shows.
    void setSeries(ChartSeries series);
    const ChartSeries& series() const { return m_series; }
    // A line under the chart title (the criteria: "日期：… 至 …").
    void setSubtitle(const QString& text);
    const QString& subtitle() const { return m_subtitle; }
    // What "打印" does; the button shows once it is set.
    void setPrint(std::function<void(const TResultChart*)> print);
    QChartView* view() const { return m_view; }

    // The chart as a picture (grab()), at the size it is shown.
    QImage picture() const;
    // Writes the picture as PNG; false when the file cannot be written.
    bool savePicture(const QString& path) const;

public slots:
    // "保存图片": asks for the file, then writes it.
    void btnSavePictureClick();
    // "打印": the print handed in.
    void btnPrintChartClick();

private:
    void rebuild();

    ChartSeries m_series;
    QString m_subtitle;
    std::function<void(const TResultChart*)> m_print;
    QChartView* m_view;
    QLabel* m_empty;
    QPushButton* btnSavePicture;
    QPushButton* btnPrintChart;
};

}  // namespace qf
