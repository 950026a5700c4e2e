#pragma once
// TfrmStockSet "仓库设置": the warehouse list, and TfrmStockEdit, its dialog
// ("新增仓库" / "修改仓库").  The guards of masterdata/stock.h apply: "01" is
// never deleted or renumbered, a warehouse with stock is not deleted, a
// renumbered warehouse keeps its stock.

#include "masterdata/ui/codelistdialog.h"
#include "masterdata/ui/codelistwindow.h"

namespace qf {

class TfrmStockEdit : public TCodeListDialog {
    Q_OBJECT
public:
    TfrmStockEdit(const QString& caption, QWidget* parent = nullptr);
};

class TfrmStockSet : public TCodeListWindow {
    Q_OBJECT
public:
    explicit TfrmStockSet(QWidget* parent = nullptr);

protected:
    std::unique_ptr<TCodeListDialog> createDialog(const QString& caption) override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace qf
