#pragma once
// TfrmZiCanManage "固定资产管理": the fixed-asset register, maximised, with
// "不显示已报废资产" (chk1) to leave out the scrapped assets and a print
// preview of the list; TfrmZiCanManageEdit is its dialog ("新增固定资产" /
// "修改固定资产").  In the dialog a date on or before 1911-01-01 and a price
// or depreciated value of 0 show as empty fields.

#include "masterdata/ui/codelistdialog.h"
#include "masterdata/ui/codelistwindow.h"
#include "report/listprint.h"

class QCheckBox;

namespace qf {

class TfrmZiCanManageEdit : public TCodeListDialog {
    Q_OBJECT
public:
    TfrmZiCanManageEdit(const QString& caption, QWidget* parent = nullptr);

protected:
    QString valueText(const CodeListField& f, const QVariant& value) const override;
};

class TfrmZiCanManage : public TCodeListWindow {
    Q_OBJECT
public:
    explicit TfrmZiCanManage(QWidget* parent = nullptr);

    QCheckBox* chk1 = nullptr;

    void btnPrintClick();
    report::ListPrint assetListPrint() const;

protected:
    SqlCondition filter() const override;
    std::unique_ptr<TCodeListDialog> createDialog(const QString& caption) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_shownOnce = false;
};

}  // namespace qf
