#pragma once
// TfrmCaiWu "财务总表": one month day by day - delivered, returned, received,
// goods in, goods back, paid - with the cash on hand after each day from
// the cash at the start of the month (上月现金结存), and the setting of the
// initial cash (设置初始现金结存, right 311).

#include "finance/ui/monthledger.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {

class TResultsWindow;

class TfrmCaiWu : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCaiWu(QWidget* parent = nullptr);
    TResultsWindow* results() const { return m_results; }

public slots:
    void btnRefreshClick();  // 统计[&C]
    void Button1Click();     // 打印[&P]
    void BitBtn2Click();     // 设置初始现金结存
    void btnOKClick();       // 确定 of the initial cash

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runFinished(bool ok);

    MonthControls m_controls;  // year, month, opening balance and the three buttons
    QPushButton* BitBtn2;
    QLabel* lab7;
    QFrame* Panel1;  // the initial cash
    QLineEdit* edCSJieCun;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TResultsWindow* m_results;
    int m_year = 0;
    int m_month = 0;
    bool m_shown = false;
};

}  // namespace qf
