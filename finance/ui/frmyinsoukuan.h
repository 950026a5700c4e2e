#pragma once
// TfrmYinSouKuan "客户对账单": one customer's posted sales and returns of a
// month or a run of months, one line per document, for sending to the
// customer before payment; printed and exported in the statement's own
// layouts (finance/ledgerprint.h) from the lines shown.

#include <QWidget>

class QComboBox;
class QPushButton;

namespace qf {

class TResultsWindow;
struct StatementPrint;

class TfrmYinSouKuan : public QWidget {
    Q_OBJECT
public:
    explicit TfrmYinSouKuan(QWidget* parent = nullptr);
    TResultsWindow* results() const { return m_results; }

public slots:
    void btnFindClick();
    void btnPrintClick();
    void SpeedButton1Click();  // 导出数据

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool checkArea();
    void runFinished(bool ok);
    StatementPrint statementPrint() const;

    QComboBox* cboArea;
    QComboBox* cboCompany;
    QComboBox* cboYear;
    QComboBox* cboMonth;
    QComboBox* cboMonth2;
    QPushButton* btnFind;
    QPushButton* btnPrint;
    QPushButton* SpeedButton1;
    QPushButton* btnExit;
    TResultsWindow* m_results;
    QString m_customer;
    QString m_period;  // "结算月份：…" of the last run
    bool m_shown = false;
};

}  // namespace qf
