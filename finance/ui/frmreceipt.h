#pragma once
// TfrmReceipt "收据管理": one receipt at a time as a paper-like form, with
// 新增, 修改, 保存, 删除, 审核 (right 302; also Esc), 作废收据 (right 303),
// 查询 (TfrmReceiptFind) and 打印预览.  Sending the preview to the printer
// audits an unaudited receipt; closing it without printing changes nothing.
//
// Edit state (the form's own Tag): 0 browsing, 1 adding, 2 editing.  The
// receipt the commands act on is the one saved or loaded (its number kept
// apart from the number shown while adding), and every change is guarded by
// the status shown (ReceiptStore), so a stale screen is refused, not obeyed.

#include "common/ui/unsavedwork.h"
#include "finance/receipt.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {

class TfrmReceiptFind;

namespace ReceiptState {
enum : int { Browsing = 0, Adding = 1, Editing = 2 };
}

class TfrmReceipt : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmReceipt(QWidget* parent = nullptr);
    ~TfrmReceipt() override;

    int editState() const { return m_state; }
    int status() const { return m_flag; }
    // The receipt the commands act on; empty when none is saved or loaded.
    const QString& receiptNo() const { return m_receiptNo; }
    // Shows a stored receipt (the finder's choice); browsing.
    void loadReceipt(const Receipt& r);
    // The receipt as the controls show it.
    Receipt receiptFromForm() const;

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnInTipClick();      // 审核
    void SpeedButton8Click();  // 作废收据
    void btnFindClick();
    void btnPrintClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Typed work (common/ui/unsavedwork.h): adding or editing.
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void build();
    void fillCombos();
    void clearForm();
    void setEditState(int state);
    void setFlag(int flag);
    bool hasCustomer() const;
    // Exit checks of the fields; false (with the message shown and the
    // focus back) when the text is not acceptable.
    bool checkArea();
    bool checkCustomer();
    bool checkHandleMan();
    bool checkAmount();
    void pickCustomer();
    // Runs a status change of the shown receipt; true when it ran.
    // Shows the status stored now (after a refusal).
    void showStoredFlag();
    bool changeStatus(const std::function<void(const ReceiptStore&)>& change);

    QLabel* labOrderID;
    QLabel* labTag;
    QWidget* Panel1;
    QDateEdit* dtDate;
    QComboBox* cboArea;
    QComboBox* cboCustomer;
    QPushButton* btnQryCompany;
    QLineEdit* edSummary1;
    QLineEdit* edSummary2;
    QLineEdit* edAllMoney;
    QLineEdit* edRemark;
    QComboBox* cboHandleMan;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnDelete;
    QPushButton* btnInTip;
    QPushButton* SpeedButton8;
    QPushButton* btnFind;
    QPushButton* btnPrint;
    QPushButton* btnExit;

    int m_state = ReceiptState::Browsing;
    int m_flag = ReceiptFlag::None;
    QString m_receiptNo;     // saved or loaded receipt
    QString m_operatorName;  // printed as 出纳 and stored on save
    TfrmReceiptFind* m_finder = nullptr;
    bool m_shown = false;
};

}  // namespace qf
