#pragma once
// TfrmCompMinXi "客户明细表" / "供应商明细表": one company's movements of one
// month with the running balance (欠款) from its balance at the start of the
// month (上月欠款).  Set up for customers (right 310) or suppliers (right 311)
// by its menu command, or from a line of the receivables or payables list,
// which also names the company and runs the month shown at once.

#include "finance/ledger.h"

#include "finance/ui/monthledger.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {

class TResultsWindow;

class TfrmCompMinXi : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCompMinXi(QWidget* parent = nullptr);

    // The company kind ("0" customers, "1" suppliers) with its caption,
    // labels, company list and column titles; `fromList` uses the titles
    // the list window's double click gives (a supplier's "进货金额").
    void setKind(LedgerSide side, bool fromList = false);
    LedgerSide kind() const { return m_side; }
    // Names the company and runs the month shown.
    void showCompany(const QString& name);
    TResultsWindow* results() const { return m_results; }

public slots:
    void btnRefreshClick();  // 统计[&C]
    void Button1Click();     // 打印[&P]

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool checkArea();
    void pickCompany();
    void runFinished(bool ok);

    MonthControls m_controls;  // year, month, opening balance and the three buttons
    QComboBox* cboArea;
    QLabel* labCNameT;
    QComboBox* cboCName;
    QPushButton* btnQryCompany;
    QLabel* lab4;
    TResultsWindow* m_results;
    LedgerSide m_side = LedgerSide::Customer;
    QString m_company;  // of the last run
    int m_year = 0;
    int m_month = 0;
    bool m_shown = false;
};

}  // namespace qf
