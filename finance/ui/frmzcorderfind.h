#pragma once
// TfrmZCOrderFind, "<voucher window's caption>查询": lists expense vouchers by
// number, payee, operator, remark, cash flag, date and status; the lines of
// the selected one show below; a double click hands the voucher's number to
// the voucher window and closes.  Showing it again re-reads the last result
// and keeps the selected voucher.

#include "finance/financefind.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qf {

class TfrmZCOrderFind : public QDialog {
    Q_OBJECT
public:
    TfrmZCOrderFind(const QString& caption, QWidget* parent = nullptr);
    void setOnChosen(std::function<void(const QString& orderNo)> chosen) { m_onChosen = std::move(chosen); }

    VoucherCriteria criteria() const;
    bool btnFindClick();
    void DBGrid1DblClick();
    const std::vector<ExpenseVoucher>& results() const { return m_found; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool run(const VoucherCriteria& c, bool sayWhenNone, const QString& select);
    void showLines();

    QLineEdit* edOrderNo;
    QComboBox* cboCompany;
    QComboBox* cboOperator;
    QLineEdit* edRemark;
    QComboBox* cboISXJ;
    QDateEdit* dtBDate;
    QCheckBox* chkTo;
    QDateEdit* dtEDate;
    QCheckBox* chkTag;
    QGroupBox* rdgTag;
    QButtonGroup* m_status;
    QPushButton* btnFind;
    QPushButton* btnExit;
    QTableWidget* DBGrid1;
    QTableWidget* DBGrid2;

    std::function<void(const QString&)> m_onChosen;
    std::vector<ExpenseVoucher> m_found;
    std::optional<VoucherCriteria> m_last;
};

}  // namespace qf
