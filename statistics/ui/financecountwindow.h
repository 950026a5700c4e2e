#pragma once
// The statistics windows over a period.
//
// TCountWindow is what every statistics window shares: the dates, an area
// that refills the company list, the company, the buttons 统计 / 打印预览 /
// 导出 / 退出, and the results window whose worker runs the statistic.  The
// layout beside the results (sideLayout) takes a further view of them, such
// as a chart.
//
// TSummaryCountWindow lists one line per row of its statistic with the total
// "合计金额：" above the table, prints and exports the list:
//   TfrmReciptCount "收据统计": every audited receipt, one line per receipt;
//   TfrmZCCount     "支出统计": every line of every posted expense voucher;
//   TfrmCount and TfrmInCount (tradecountwindows.h): sales and goods
//   receipts per company, opening the detail on a double click.

#include "app/db.h"
#include "common/ui/resultswindow.h"

#include <QWidget>
#include <functional>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace qf {

class Feedback;

class TCountWindow : public QWidget {
    Q_OBJECT
public:
    TResultsWindow* results() const { return m_results; }
    // Beside the results, at their right: empty unless a view is added.
    QBoxLayout* sideLayout() const { return m_side; }

    // Opens (or brings forward) the screen of a menu command, its right
    // checked, and returns it; nullptr when it was not opened.  The main
    // window sets it; a double click that opens another statistic uses it.
    using ScreenOpener = std::function<QWidget*(QWidget* from, const QString& command)>;
    static void setScreenOpener(ScreenOpener opener);
    // The open screen of a menu command, nullptr when none is open.
    using ScreenFinder = std::function<QWidget*(QWidget* from, const QString& command)>;
    static void setScreenFinder(ScreenFinder finder);

public slots:
    virtual void btnCountClick() = 0;
    virtual void btnPrintClick() = 0;
    virtual void btnExportClick() = 0;
    // Leaving the area: its name shown and the company list refilled with
    // the companies of that area; false (and the message) when not found.
    bool checkArea();

protected:
    // companyTag: the companies' CTag; companyCaption: "客户" ...
    TCountWindow(int companyTag, const QString& companyCaption, const QString& areaMessage, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    // Further criteria of the screen go here (after the company) ...
    QHBoxLayout* extraCriteria() const { return m_extra; }
    // ... and further rows of criteria here (under the first).
    QVBoxLayout* criteriaRows() const { return m_rows; }
    // Takes over dates being typed; false after "指定日期不正确！" when the
    // start is after the end.  Sets the period of the run.
    bool takePeriod();
    // "日期：" start " 至 " end, dates as year-month-day without leading zeros.
    QString periodText() const;
    static QWidget* openScreen(QWidget* from, const QString& command);
    static QWidget* findScreen(QWidget* from, const QString& command);
    // An editable combo of the criteria that adds nothing typed to its list.
    QComboBox* editableCombo(const char* name);

    QDateEdit* dtBDate;
    QDateEdit* dtEDate;
    QComboBox* cboArea;
    QComboBox* cboCustomer;
    QPushButton* btnCount;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* bntExit;
    DateRange m_period;

private:
    TResultsWindow* m_results;
    QHBoxLayout* m_extra;
    QVBoxLayout* m_rows;
    QBoxLayout* m_side;
    int m_companyTag;
    QString m_areaMessage;
    bool m_shown = false;
};

class TSummaryCountWindow : public TCountWindow {
    Q_OBJECT
public:
    void btnCountClick() override;
    void btnPrintClick() override;
    void btnExportClick() override;

protected:
    TSummaryCountWindow(int companyTag, const QString& companyCaption, const QString& areaMessage, QWidget* parent);
    // The screen's job for the period and the company of the criteria.
    virtual std::function<ResultRows(const Db&, Feedback&)> job(const DateRange& period, const QString& company) = 0;
    // A double click on a row with its company (the first column).
    virtual void rowActivated(const QString&) {}
    // The printed title; the caption followed by "报表" unless set.
    QString m_printTitle;
    // The printed column titles; the table's unless set.
    QStringList m_printTitles;
    // The column totalled in "合计金额：" and the print.
    int m_amountColumn = 5;
    // The printed rows' amount mask, and how many columns of rows a page has.
    QString m_rowMask = QStringLiteral("####.00");
    int m_pageColumns = 1;
    QList<int> m_textColumns{1, 2};  // of the export
    // The total label shows "合计金额：0.00" when nothing was found.
    bool m_zeroTotalWhenEmpty = false;

    QLabel* labAllMoney;

private:
    void runFinished(bool ok);
    QString reportTitle() const;
};

class TfrmReciptCount : public TSummaryCountWindow {
    Q_OBJECT
public:
    explicit TfrmReciptCount(QWidget* parent = nullptr);

protected:
    std::function<ResultRows(const Db&, Feedback&)> job(const DateRange& period, const QString& company) override;
};

class TfrmZCCount : public TSummaryCountWindow {
    Q_OBJECT
public:
    explicit TfrmZCCount(QWidget* parent = nullptr);

protected:
    std::function<ResultRows(const Db&, Feedback&)> job(const DateRange& period, const QString& company) override;

private:
    QComboBox* cboKMName;
    QComboBox* cboISXJ;
};

}  // namespace qf
