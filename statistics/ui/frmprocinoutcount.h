#pragma once
// TfrmProcInOutCount "货物进出统计": per goods item of one month the opening
// stock, the quantities in and out, the stocktake differences and the
// closing stock (statistics/inoutcount.h), on the results window: run on its
// worker, sorted by a click on a column title, printed and exported.

#include "common/ui/resultswindow.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qf {

class TCodeNameField;

class TfrmProcInOutCount : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProcInOutCount(QWidget* parent = nullptr);
    TResultsWindow* results() const { return m_results; }
    // The day that decides the current month (tests); the system date otherwise.
    void setToday(const QDate& today) { m_today = today; }

public slots:
    void SpeedButton1Click();
    void btnPrintClick();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runFinished(bool ok);

    QComboBox* cboYear;
    QComboBox* cboMonth;
    QLineEdit* edCNo;
    QLineEdit* edCType;
    TCodeNameField* cboType;
    QCheckBox* chk1;
    QPushButton* SpeedButton1;
    QPushButton* btnPrint;
    QPushButton* SpeedButton2;
    QPushButton* bntExit;
    TResultsWindow* m_results;
    QString m_period;  // "月份：2026 年 5 月" of the last run
    QDate m_today;
    bool m_shown = false;
};

}  // namespace qf
