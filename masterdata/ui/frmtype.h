#pragma once
// TfrmType "货物管理": goods categories in a tree, the goods of the selected
// category (and of its sub-categories) in the grid, the category and goods
// commands, find, print preview, export and the automatic goods numbers.

#include "masterdata/ui/codetreewindow.h"
#include "masterdata/ui/listoutput.h"


class QCheckBox;

namespace qf {

class TfrmGoods;

class TfrmType : public TCodeTreeWindow {
    Q_OBJECT
public:
    explicit TfrmType(QWidget* parent = nullptr);
    ~TfrmType() override;

    TfrmGoods* goodsDialog();
    QCheckBox* chkAutoNo() const { return m_autoNo; }

    void btnPrintClick();
    void SpeedButton2Click();
    // 打印标签: labels of the selected goods.
    void btnLabelClick();
    // 导入&I: the goods of a workbook in the export's layout (right 109).
    void btnImportClick();

    // The automatic number for a category code ("" when switched off).
    QString autoNumberFor(const QString& typeNo) const;
    bool canSeePurchasePrice() const;

    report::ListPrint goodsListPrint() const;
    ListExport goodsExport() const;

protected:
    void nodeSelected(const QString& code, bool isRoot) override;
    std::unique_ptr<TCodeNodeDialog> createNodeDialog() override;
    TCodeItemDialog* createMemberDialog() override;
    void deleteMember(const QSqlRecord& row) override;
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* m_autoNo;
    bool m_shownOnce = false;
};

}  // namespace qf
