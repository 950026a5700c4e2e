#pragma once
// The two list statistics of the finance documents over a period:
//   TfrmReciptCount "收据统计": every audited receipt, one line per receipt;
//   TfrmZCCount     "支出统计": every line of every posted expense voucher.
// Both share one window: dates, an area that refills the company list, a
// company that must match the whole name, run on the results window's
// worker, the total "合计金额：" above the table, print and export.

#include "app/db.h"
#include "common/ui/resultswindow.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QHBoxLayout;

namespace qf {

class Feedback;

class TFinanceCountWindow : public QWidget {
    Q_OBJECT
public:
    TResultsWindow* results() const { return m_results; }

public slots:
    void btnCountClick();
    void btnPrintClick();
    void btnExportClick();
    // Leaving the area: its name shown and the company list refilled with
    // the companies of that area; false (and the message) when not found.
    bool checkArea();

protected:
    // companyTag: the companies' CTag; companyCaption: "客户" ...
    TFinanceCountWindow(int companyTag, const QString& companyCaption, const QString& areaMessage, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    // Further criteria of the screen go here (after the company).
    QHBoxLayout* extraCriteria() const { return m_extra; }
    // The screen's job for the period and the company of the criteria.
    virtual std::function<ResultRows(const Db&, Feedback&)> job(const DateRange& period, const QString& company) = 0;
    // The total label shows "合计金额：0.00" when nothing was found.
    bool m_zeroTotalWhenEmpty = false;

    QDateEdit* dtBDate;
    QDateEdit* dtEDate;
    QComboBox* cboArea;
    QComboBox* cboCustomer;
    QPushButton* btnCount;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* bntExit;
    QLabel* labAllMoney;

private:
    void runFinished(bool ok);
    QString reportTitle() const;

    TResultsWindow* m_results;
    QHBoxLayout* m_extra;
    int m_companyTag;
    QString m_areaMessage;
    DateRange m_period;
    bool m_shown = false;
};

class TfrmReciptCount : public TFinanceCountWindow {
    Q_OBJECT
public:
    explicit TfrmReciptCount(QWidget* parent = nullptr);

protected:
    std::function<ResultRows(const Db&, Feedback&)> job(const DateRange& period, const QString& company) override;
};

class TfrmZCCount : public TFinanceCountWindow {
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
