#pragma once
// What the month ledgers (the company detail ledger, the financial summary)
// share: the year (last year and this year) and month choice, the read-only
// opening box `edJieCun` and the buttons 统计[&C], 打印[&P], 退出[&X]; the
// check of the chosen month; and their print made from what the results
// window shows.

#include "finance/ledgerprint.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qf {

class TResultsWindow;

struct MonthControls {
    QComboBox* cboYear;
    QComboBox* cboMonth;
    QLineEdit* edJieCun;
    QPushButton* btnRefresh;
    QPushButton* Button1;
    QPushButton* BitBtn1;
};

// The controls, named, set to this year and month.
MonthControls NewMonthControls(QWidget* parent);

struct ChosenMonth {
    int year = 0;
    int month = 0;
};
// The year and month of the combos; none after "请输入正确的年月！" when they
// make no date.
std::optional<ChosenMonth> CheckChosenMonth(QComboBox* cboYear, const QComboBox* cboMonth, QWidget* parent);

// The month ledger print of what the results window shows: its column
// titles and widths, its rows in the order shown, the sums of its summed
// money columns and `lastTotal` under the last column (the closing balance
// or cash).  The caller adds the title, month and opening.
MonthLedgerPrint MonthPrintOfResults(const TResultsWindow* results, const QString& lastTotal);

}  // namespace qf
