#pragma once
// TfrmGongZ "工资管理": the monthly pay sheet.  Choosing a month loads it;
// 修改, 保存, 取消, 删除, 入帐 (right 308), 转成下月工资单 and the two prints.
//
// Edit state (the window's own Tag): 0 idle, 1 adding a month without rows,
// 2 editing the loaded month.  Every command acts on the month that was
// loaded, whatever the year and month boxes show by then.

#include "common/ui/unsavedwork.h"
#include "finance/payroll.h"

#include <QWidget>
#include <optional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qf {

class SheetModel;
class TSheetGrid;

class TfrmGongZ : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmGongZ(QWidget* parent = nullptr);

    int editState() const { return m_state; }
    bool posted() const { return m_posted; }
    const QDate& loadedMonth() const { return m_month; }
    SheetModel* sheet() const { return m_model; }
    TSheetGrid* grid() const { return sGrid; }
    // The sheet as the grid and the boxes hold it.
    PaySheet sheetFromGrid() const;

public slots:
    void loadMonth();  // cboMonth chosen
    void btnEditClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDelClick();
    void btnInClick();
    void btnFindClick();   // 转成下月工资单
    void btnPrintClick();  // 工资条
    void SpeedButton1Click();  // 工资总表
    void btnQryClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Typed work (common/ui/unsavedwork.h): a month being added or edited.
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void build();
    void clearSheet(bool editable);
    void setState(int state);
    void showSheet(const PaySheet& s);
    void refreshTotals();
    // The employee of the 工号 or 姓名 typed in the row: both cells then
    // hold that employee's; `moveOn` goes on to 基本工资 (Enter).
    bool lookupEmployee(int row, int col, bool moveOn);
    void placeQryButton();
    // The loaded month's rows as stored; false (with the message) otherwise.
    bool readyToPrint(PaySheet* out);

    QComboBox* cboYear;
    QComboBox* cboMonth;
    QDateEdit* FaFDate;
    QLineEdit* edChuQDay;
    QLabel* labTag;
    SheetModel* m_model;
    TSheetGrid* sGrid;
    QLabel* labHJ[9];
    QLabel* labRow;
    QToolButton* btnQry;
    QPushButton *btnFind, *btnEdit, *btnDel, *btnSave, *btnCancel, *btnPrint, *SpeedButton1, *btnIn, *btnExit;

    int m_state = 0;
    bool m_posted = false;
    QDate m_month;  // the month loaded (or being added)
    bool m_shown = false;
    // A 工号 or 姓名 cell typed into and not yet looked up (row, column).
    std::optional<std::pair<int, int>> m_pendingLookup;
};

}  // namespace qf
