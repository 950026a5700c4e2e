#pragma once
// What a chart shows, as typed values: labelled amounts in whole cents
// (months, goods, companies), drawn as bars or as a line.  The statistics
// compute it; common/ui/resultchart.h draws it.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace qf {

struct ChartPoint {
    QString label;
    qint64 cents = 0;
    bool operator==(const ChartPoint&) const = default;
};

enum class ChartStyle { Bars, Line };

struct ChartSeries {
    QString title;
    ChartStyle style = ChartStyle::Bars;
    std::vector<ChartPoint> points;

    qint64 total() const
    {
        qint64 sum = 0;
        for (const ChartPoint& p : points)
            sum += p.cents;
        return sum;
    }
};

}  // namespace qf
