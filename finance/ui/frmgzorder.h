#pragma once
// TfrmGZOrder "计件工资流水帐": an employee's piece-rate lines of a month.
// Choosing the employee (or the month, once an employee is chosen) loads
// the sheet; 修改, 保存, 取消, 删除, 入帐 (this employee) and 全部入帐 (every
// employee of the month), both with right 308, and 打印预览.
//
// Edit state (the window's own Tag): 0 idle, 1 adding, 2 editing.  Every
// command acts on the month and employee that were loaded, whatever the
// boxes show by then.

#include "common/ui/unsavedwork.h"
#include "finance/piecework.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace qf {

class SheetModel;
class TSheetGrid;

class TfrmGZOrder : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmGZOrder(QWidget* parent = nullptr);

    int editState() const { return m_state; }
    bool posted() const { return m_posted; }
    const QString& employeeNo() const { return m_eno; }
    SheetModel* sheet() const { return m_model; }
    TSheetGrid* grid() const { return sGrid; }
    WageSheet sheetFromGrid() const;

public slots:
    // Leaving cboEmployee: the typed number or name checked.
    bool checkEmployee();
    void loadSheet();
    void btnEditClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDelClick();
    void btnInClick();
    void SpeedButton2Click();  // 全部入帐
    void SpeedButton1Click();  // 打印预览

protected:
    void showEvent(QShowEvent* e) override;
    // Typed work (common/ui/unsavedwork.h): a sheet being added or edited.
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void build();
    void clearSheet(bool editable);
    void setState(int state);
    void showSheet(const WageSheet& s);
    void refreshTotals();
    bool lookupStep(int row, int col);
    bool loaded() const;

    QComboBox* cboYear;
    QComboBox* cboMonth;
    QComboBox* cboEmployee;
    QLabel* labTag;
    SheetModel* m_model;
    TSheetGrid* sGrid;
    QLabel* labRow;
    QLabel* labHJ1;
    QPushButton *btnEdit, *btnDel, *btnSave, *btnCancel, *btnIn, *SpeedButton1, *btnExit, *SpeedButton2;

    int m_state = 0;
    bool m_posted = false;
    QString m_eno;          // the employee the checks found
    QDate m_month;          // the sheet loaded (or being added): month,
    QString m_sheetEno;     // employee number
    QString m_sheetEName;   // and name
    bool m_shown = false;
};

}  // namespace qf
