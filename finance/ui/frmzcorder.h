#pragma once
// TfrmZCOrder "支出单管理": one expense voucher, a header (number, date,
// area, payee, cash-settled flag, remark) and a grid of lines (科目, 摘要,
// 金额), with 增加, 修改, 保存, 删除, 入帐 (right 305), 作废 (right 306),
// 查询 (TfrmZCOrderFind) and 打印预览.
//
// Edit state (the form's own Tag): 0 nothing loaded, 1 adding, 2 editing,
// 3 loaded through the finder, 11 just saved.  Status: -1 nothing shown,
// else the voucher's Tag.  Commands act on the voucher saved or loaded (its
// number kept apart from the number proposed by 增加); the store guards every
// change by the status shown, and the total stored is the saved lines' sum.
//
// Lines: the subject cell offers the subjects of table KeMu and takes any
// text; Enter moves on (from 金额 to the next line, adding one at the end);
// Down on the last line, Ctrl+A add a line, Ctrl+I inserts one, Ctrl+D
// deletes the current one; a title click sorts by that column.

#include "common/ui/unsavedwork.h"
#include "finance/expensevoucher.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {

class TStringGrid;
class TfrmZCOrderFind;

namespace VoucherState {
enum : int { Idle = 0, Adding = 1, Editing = 2, Loaded = 3, Saved = 11 };
}

class TfrmZCOrder : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    using CashDefault = std::function<int()>;
    explicit TfrmZCOrder(CashDefault cashDefault = {}, QWidget* parent = nullptr);
    ~TfrmZCOrder() override;

    int editState() const { return m_state; }
    int status() const { return m_status; }
    const QString& voucherNo() const { return m_voucherNo; }
    TStringGrid* grid() const { return sGrid; }

    // Shows a stored voucher (the finder's choice); state 3.
    void loadVoucher(const ExpenseVoucher& v);
    ExpenseVoucher voucherFromForm() const;
    // Grid columns.
    enum Column { ColSubject = 1, ColSummary = 2, ColMoney = 3 };

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDelClick();
    void btnInClick();         // 入帐
    void SpeedButton8Click();  // 作废
    void btnFindClick();
    void btnPrintClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Typed work (common/ui/unsavedwork.h): adding or editing.
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void build();
    void buildGrid();
    void fillCombos();
    void clearForm();
    void setEditState(int state);
    void setStatus(int status);
    void enableHeader(bool enable);
    bool checkArea();
    bool checkCompany();
    void pickCompany();
    // The amount cell just typed: checked, written with two decimals.
    void amountEdited(int row);
    void updateTotal();
    void updateRowCount();
    // Drops the lines with nothing in them (subject, description and
    // amount blank), keeping one.
    void dropBlankLines();
    bool gridKey(int key, Qt::KeyboardModifiers mods);
    // Shows the status stored now (after a refusal).
    void showStoredStatus();
    bool changeStatus(const std::function<void(const VoucherStore&)>& change);

    QLineEdit* edOrderNo;
    QDateEdit* dtDate;
    QComboBox* cboArea;
    QComboBox* cboCompany;
    QPushButton* btnQryCompany;
    QComboBox* cboISXJ;
    QLineEdit* edRemark;
    QLabel* labTag;
    TStringGrid* sGrid;
    QLabel* labRow;
    QLabel* labZhiBiao;
    QLineEdit* ledMoney;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnDel;
    QPushButton* btnIn;
    QPushButton* SpeedButton8;
    QPushButton* btnFind;
    QPushButton* btnPrint;
    QPushButton* btnExit;

    CashDefault m_cashDefault;
    int m_state = VoucherState::Idle;
    int m_status = VoucherStatus::None;
    QString m_voucherNo;  // saved or loaded voucher
    QString m_maker;
    QString m_handleMan;
    bool m_filling = false;  // the form writes cells: no checks
    QMetaObject::Connection m_focusWatch;
    TfrmZCOrderFind* m_finder = nullptr;
    bool m_shown = false;
};

}  // namespace qf
