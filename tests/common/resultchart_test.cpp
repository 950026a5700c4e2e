// The chart of a statistic, offscreen: what it draws is its series, the
// picture is saved as a PNG, the print shows the title and the picture.
#include "common/ui/resultchart.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "report/ui/resultsprint.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// Three bars, one of them negative. The values are whole hundredths of the amount drawn, so 12433
// is drawn as 124.33.
const ChartSeries kSales{QStringLiteral("销售金额（客户排行）"), ChartStyle::Bars,
                         {{QStringLiteral("城南商店"), 12433}, {QStringLiteral("西郊店"), 5000}, {QStringLiteral("其它"), -730}}};

// Bars give one QBarSeries with one set of bars. Line gives a QLineSeries that replaces it, so the
// chart always holds one series. A subtitle is added to the title, and an empty series shows the
// labNoData label.
TEST(ResultChart, DrawsItsSeriesAsBarsOrALine)
{
    TResultChart chart;
    chart.setSeries(kSales);
    QChart* c = chart.view()->chart();
    ASSERT_EQ(c->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(c->series().first());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 1);
    QBarSet* set = bars->barSets().first();
    ASSERT_EQ(set->count(), 3);
    EXPECT_DOUBLE_EQ(set->at(0), 124.33);
    EXPECT_DOUBLE_EQ(set->at(2), -7.30);
    EXPECT_TRUE(c->title().startsWith(kSales.title));

    ChartSeries months{QStringLiteral("销售金额（按月）"), ChartStyle::Line, {{"2026-03", 2433}, {"2026-04", 0}}};
    chart.setSeries(months);
    chart.setSubtitle(QStringLiteral("日期：2026-3-1 至 2026-4-30"));
    c = chart.view()->chart();
    auto* line = qobject_cast<QLineSeries*>(c->series().value(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 2);
    EXPECT_DOUBLE_EQ(line->at(0).y(), 24.33);
    EXPECT_DOUBLE_EQ(line->at(1).y(), 0);
    EXPECT_TRUE(c->title().contains(QStringLiteral("日期：2026-3-1 至 2026-4-30")));
    // total() adds the raw values, 2433 + 0, without dividing by 100.
    EXPECT_EQ(chart.series().total(), 2433);

    auto* noData = chart.findChild<QLabel*>(QStringLiteral("labNoData"));
    ASSERT_NE(noData, nullptr);
    EXPECT_FALSE(noData->isVisibleTo(&chart));
    chart.setSeries({});  // nothing to draw: said so, no fault
    EXPECT_TRUE(noData->isVisibleTo(&chart));
}

TEST(ResultChart, SavesAPictureAndPrintsIt)
{
    TResultChart chart;
    chart.resize(800, 500);
    chart.setSeries(kSales);
    chart.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("图表.png"));
    ASSERT_TRUE(chart.savePicture(path));
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    // The file is saved at device pixels: the view's size times its device pixel ratio.
    EXPECT_EQ(back.size(), chart.view()->size() * chart.view()->devicePixelRatio());
    // Not a blank picture: the bars are drawn in more than one colour.
    QSet<QRgb> colours;
    // Samples every seventh pixel in both directions. More than three distinct colours shows that
    // something was drawn.
    for (int y = 0; y < back.height(); y += 7)
        for (int x = 0; x < back.width(); x += 7)
            colours.insert(back.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
    // A path in a folder that does not exist makes savePicture return false.
    EXPECT_FALSE(chart.savePicture(dir.filePath(QStringLiteral("无此目录/图表.png"))));

    QString text;
    int images = 0;
    // While the hook is set, it receives the preview. The hook records page 0's text and counts
    // its image items that hold a picture.
    setPreviewHook([&](TReportPreview& p) {
        text = p.document().pageText(0);
        for (const report::DrawItem& item : p.document().pages.at(0).items)
            images += item.kind == report::Element::Kind::Image && !item.image.isNull() ? 1 : 0;
    });
    auto* print = chart.findChild<QPushButton*>(QStringLiteral("btnPrintChart"));
    ASSERT_TRUE(print);
    // The print button stays hidden until setPrint gives the chart a print action.
    EXPECT_FALSE(print->isVisibleTo(&chart)) << "nothing to print with yet";
    chart.setPrint([&](const TResultChart* c) { PrintChart(c, &chart); });
    EXPECT_TRUE(print->isVisibleTo(&chart));
    chart.btnPrintChartClick();
    setPreviewHook({});
    EXPECT_TRUE(text.contains(kSales.title)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("打印日期:"))) << text.toStdString();
    // Exactly one picture on the page: the chart's.
    EXPECT_EQ(images, 1);
}

}  // namespace
