#pragma once
// TfrmReceiptFind "收据查询": lists receipts by operator, handler, number,
// customer, the two summaries, status and date; a double click hands the
// receipt's number to the receipt window and closes.  Showing it again
// re-reads the last result and selects the receipt selected before.

#include "finance/financefind.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qf {

class TfrmReceiptFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReceiptFind(QWidget* parent = nullptr);
    void setOnChosen(std::function<void(const QString& number)> chosen) { m_onChosen = std::move(chosen); }

    ReceiptCriteria criteria() const;
    // 查询: true when receipts were found.
    bool SpeedButton1Click();
    void DBGrid1DblClick();
    const std::vector<Receipt>& results() const { return m_found; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool run(const ReceiptCriteria& c, bool sayWhenNone, const QString& select);
    void statusBoxClicked(QCheckBox* box);

    QComboBox* cboOperator;
    QComboBox* cboHandleMan;
    QLineEdit* edOrderID;
    QComboBox* cboCompany;
    QLineEdit* edSummary;
    QLineEdit* edSummary2;
    QCheckBox* chkIsOr;
    QCheckBox* chkIn;
    QCheckBox* chkNoTip;
    QCheckBox* chkZuoFei;
    QDateEdit* dtBDate;
    QCheckBox* chkTo;
    QDateEdit* dtEDate;
    QPushButton* SpeedButton1;
    QPushButton* btnExit;
    QTableWidget* DBGrid1;

    std::function<void(const QString&)> m_onChosen;
    std::vector<Receipt> m_found;
    std::optional<ReceiptCriteria> m_last;
};

}  // namespace qf
