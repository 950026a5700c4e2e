#pragma once
// TfrmGongXuSet "工序设置": the process steps, and TfrmGongXuSetEdit, its
// dialog ("新增工序" / "修改工序").  The dialog also takes the step's piece
// rate (单价) and cost (成本), which the piece-rate wage journal reads.
// After an add the dialog stays open, emptied, for the next step.

#include "masterdata/ui/codelistdialog.h"
#include "masterdata/ui/codelistwindow.h"

namespace qf {

class TfrmGongXuSetEdit : public TCodeListDialog {
    Q_OBJECT
public:
    TfrmGongXuSetEdit(const QString& caption, QWidget* parent = nullptr);
};

class TfrmGongXuSet : public TCodeListWindow {
    Q_OBJECT
public:
    explicit TfrmGongXuSet(QWidget* parent = nullptr);

protected:
    std::unique_ptr<TCodeListDialog> createDialog(const QString& caption) override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace qf
