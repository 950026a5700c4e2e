#pragma once
// TfrmSelectEmp "选择员工": the employee picker of the payroll.  It lists
// every employee except the initial operator t01; a double click on a row
// ends it with Accepted and selectedRecord() holds that employee (a double
// click anywhere else does nothing: the pick is always the row clicked).
// With a target grid set, the pick also writes ENo into column 1 and EName
// into column 2 of the grid's current row and moves the grid to column 3.

#include "common/ui/stringgrid.h"
#include "masterdata/ui/pickerdialog.h"

#include <QPointer>

namespace qf {

class TfrmSelectEmp : public TPickerDialog {
    Q_OBJECT
public:
    explicit TfrmSelectEmp(QWidget* parent = nullptr);
    void setTargetGrid(TStringGrid* grid) { m_target = grid; }

private:
    QPointer<TStringGrid> m_target;
};

}  // namespace qf
