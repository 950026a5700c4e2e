#pragma once
// TfrmKeMuSet "支出科目设置": the expense subjects, and TfrmKeMuSetEdit, its
// dialog ("新增科目" / "修改科目").  A renamed subject renames the voucher
// lines that carry it; a subject named by a voucher line is not deleted
// (masterdata/expensesubjects.h).  A double click closes the list when the
// expense voucher window is open, so the operator is back at the voucher.

#include "masterdata/ui/codelistdialog.h"
#include "masterdata/ui/codelistwindow.h"

namespace qf {

class TfrmKeMuSetEdit : public TCodeListDialog {
    Q_OBJECT
public:
    TfrmKeMuSetEdit(const QString& caption, QWidget* parent = nullptr);
};

class TfrmKeMuSet : public TCodeListWindow {
    Q_OBJECT
public:
    explicit TfrmKeMuSet(QWidget* parent = nullptr);

    void DBGrid1DblClick();

protected:
    std::unique_ptr<TCodeListDialog> createDialog(const QString& caption) override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace qf
