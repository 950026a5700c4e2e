#pragma once
// Prints of what the results window and its charts show, through the report
// preview: the list of the shown rows (money columns summed where labelled)
// and a chart's picture with its title.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qf {

class TResultChart;
class TResultsWindow;

namespace report {
struct ListPrint;
}

// The list print of the rows as the table shows them (sorted).  `adjust`,
// when given, changes the print before it is shown (the total's caption, the
// title's size ...).
void PrintResultList(TResultsWindow* results, const QString& title, const QString& subtitle,
                     const QStringList& printTitles = {}, const QList<int>& printColumns = {},
                     const std::function<void(report::ListPrint&)>& adjust = {});

// "打印" of a chart: the report preview of its picture under its title and
// criteria line, with the print date.
void PrintChart(const TResultChart* chart, QWidget* parent);

}  // namespace qf
