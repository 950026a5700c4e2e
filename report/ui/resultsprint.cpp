/*
 * Builds prints of what the results window shows and sends them through the report preview.
 * PrintResultList copies the proxy's rows, in the table's current sort order, into a ListPrint
 * with one generated field per printed column. The caller may change that print before it is
 * shown. PrintChart lays out a landscape A4 report with a title band, the chart's picture in a
 * summary band and a print-date footer, then renders and shows it without a data source.
 */
#include "report/ui/resultsprint.h"

#include "common/ui/resultchart.h"
#include "common/ui/resultswindow.h"
#include "report/listprint.h"
#include "report/reportlayout.h"
#include "report/ui/reportpreview.h"

namespace qf {

void PrintResultList(TResultsWindow* results, const QString& title, const QString& subtitle,
                     const QStringList& printTitles, const QList<int>& printColumns,
                     const std::function<void(report::ListPrint&)>& adjust)
{
    const TResultModel* model = results->model();
    const TResultSortProxy* proxy = results->proxy();
    // With no columns chosen, every model column is printed in model order: a model of 4 columns
    // prints columns 0, 1, 2 and 3.
    QList<int> cols = printColumns;
    if (cols.isEmpty())
        for (int i = 0; i < model->columnCount(); ++i)
            cols << i;
    report::ListPrint lp;
    lp.reportTitle = title;
    lp.title = title;
    lp.subtitle = subtitle;
    QStringList fields;
    for (int k = 0; k < cols.size(); ++k) {
        // Fields are named by their position in the print, not by their model column. Printing
        // model columns 5 and 2 gives fields F0 and F1, and printTitles[k] replaces the column's
        // own title only for the first printTitles.size() printed columns.
        const ResultColumn& c = model->columns()[size_t(cols[k])];
        const QString field = QStringLiteral("F%1").arg(k);
        fields << field;
        const bool money = c.type == ResultType::Money;
        const bool number = money || c.type == ResultType::Quantity || c.type == ResultType::Number;
        // Money columns get a two-decimal format. Money, quantity and number columns are
        // right-aligned. The last flag is set only for money columns that carry a sum label.
        lp.columns.emplace_back(k < printTitles.size() ? printTitles[k] : c.title, field, c.width,
                                money ? QStringLiteral("0.00") : QString(), number ? report::kRight : report::kLeft,
                                money && !c.sumLabel.isEmpty());
    }
    report::RowSet rows(fields);
    // Rows come through the proxy so the print follows the table's sort, while the proxy index
    // still takes the model's column numbers.
    for (int r = 0; r < proxy->rowCount(); ++r) {
        QVariantList row;
        for (int col : cols) {
            const ResultColumn& c = model->columns()[size_t(col)];
            const QVariant v = proxy->data(proxy->index(r, col), Qt::EditRole);
            // The money value is divided by 100 as a whole number: 12345 prints as 123.45. Number
            // columns pass on as doubles. Every other type, Quantity included, and any invalid
            // value go through the model's display text.
            if (c.type == ResultType::Money && v.isValid())
                row << QVariant(double(v.toLongLong()) / 100.0);
            else if (c.type == ResultType::Number && v.isValid())
                row << QVariant(v.toDouble());
            else
                row << QVariant(TResultModel::displayText(c.type, v));
        }
        rows.addRow(row);
    }
    lp.rows = rows;
    // Runs after the rows are filled, so the hook can change any part of the print.
    if (adjust)
        adjust(lp);
    ShowListPrint(results, lp);
}

void PrintChart(const TResultChart* chart, QWidget* parent)
{
    using namespace report;
    Report r;
    const QString heading = chart->series().title;
    r.title = heading;
    r.page = PageSetup::a4Landscape();
    const double width = r.page.printableWidth();
    const QString subtitle = chart->subtitle();
    // The title band is 18 high, or 25 with a subtitle, which leaves room for the subtitle label
    // placed at 12 with height 6.
    Band& title = r.add(BandKind::Title, 18 + (subtitle.isEmpty() ? 0 : 7));
    title.label(heading, {0, 0, width, 10}, {.pt = 18, .align = kCenter}).name = QStringLiteral("qrlTop");
    if (!subtitle.isEmpty())
        title.label(subtitle, {0, 12, width, 6}, {.pt = 10, .align = kCenter});
    Band& summary = r.add(BandKind::Summary, 150);
    summary.image(chart->picture(), {0, 0, width, 150});
    // The date expression sits in the rightmost 60 units of the printable width.
    r.add(BandKind::PageFooter, 8)
        .expr(QStringLiteral("'打印日期:  '+DATE"), {width - 60, 1, 60, 6}, {.pt = 10, .align = kRight});
    ShowReport(r, nullptr, parent);
}

}  // namespace qf
