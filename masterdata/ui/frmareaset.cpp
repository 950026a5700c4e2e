/*
 * Makes the area node dialog: the shared node dialog over the area tree, with its own caption, and
 * Enter in the name pressing OK.
 */
#include "masterdata/ui/frmareaset.h"

#include "masterdata/areas.h"

namespace qf {

CodeNodeDialogTexts TfrmAreaSet::texts()
{
    CodeNodeDialogTexts t;
    t.caption = QStringLiteral("区域设置");
    t.okText = QStringLiteral("确定");
    t.cancelText = QStringLiteral("取消");
    t.enterInNamePressesOk = true;
    return t;
}

TfrmAreaSet::TfrmAreaSet(QWidget* parent) : TCodeNodeDialog(areaTree(), texts(), parent)
{
}

}  // namespace qf
