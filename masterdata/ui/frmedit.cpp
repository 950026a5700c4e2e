/*
 * Gives TCodeNodeDialog the goods category tree and its captions, adding an extra field ledPrice
 * labelled 单价 and accelerator keys on OK and Cancel.
 */
#include "masterdata/ui/frmedit.h"

namespace qf {

CodeNodeDialogTexts TfrmEdit::texts()
{
    CodeNodeDialogTexts t;
    t.caption = QStringLiteral("产品类别管理");
    t.extraObjectName = QStringLiteral("ledPrice");
    t.extraLabel = QStringLiteral("单价：");
    t.okText = QStringLiteral("确定[&O]");
    t.cancelText = QStringLiteral("取消[&C]");
    return t;
}

TfrmEdit::TfrmEdit(QWidget* parent) : TCodeNodeDialog(goodsCategoryTree(), texts(), parent)
{
}

}  // namespace qf
