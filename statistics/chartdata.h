#pragma once
// The figures the summary charts draw, from posted sales (OutOrder) or posted
// goods receipts (InOrderC) of a period, optionally of the companies whose
// name contains a text (as the summary tables select them).  Amounts in
// whole cents; every query in one read-only transaction.
//
//   MonthlyTotals: one point per month the period touches ("2026-05"), the
//     month's sum of AllMoney; the points add up to the period's total.
//   TopCompanies: the companies with the largest sums of AllMoney, largest
//     first (ties by name); the rest summed as one point "其它" when asked.
//   TopGoods: the same per goods number over the lines (quantity × price,
//     each line rounded to cents), labelled with the goods' name.

#include "app/db.h"
#include "common/chartseries.h"

#include <QString>
#include <vector>

namespace qf {

class Feedback;

enum class ChartSource { Sales, GoodsReceipts };

inline const QString kOthersLabel = QStringLiteral("其它");

// What the charts of a summary follow: the period and the company text of
// its criteria.
struct ChartCriteria {
    DateRange period;
    QString company;  // a text the company name contains; empty: every company
};

std::vector<ChartPoint> MonthlyTotals(const Db& db, ChartSource source, const DateRange& period,
                                      const QString& company, Feedback* feedback = nullptr);
std::vector<ChartPoint> TopCompanies(const Db& db, ChartSource source, const DateRange& period,
                                     const QString& company, int n, bool restAsOthers, Feedback* feedback = nullptr);
std::vector<ChartPoint> TopGoods(const Db& db, ChartSource source, const DateRange& period, const QString& company,
                                 int n, bool restAsOthers, Feedback* feedback = nullptr);

// The largest n points (ties by label), the rest summed as "其它" when asked
// and when there is a rest.
std::vector<ChartPoint> TopOf(std::vector<ChartPoint> points, int n, bool restAsOthers);

}  // namespace qf
