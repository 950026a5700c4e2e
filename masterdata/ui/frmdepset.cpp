/*
 * Gives TCodeNodeDialog the department tree and fixed captions. texts() is static so the employee
 * window can pass the same texts to its own base.
 */
#include "masterdata/ui/frmdepset.h"

#include "masterdata/departments.h"

namespace qf {

CodeNodeDialogTexts TfrmDepSet::texts()
{
    CodeNodeDialogTexts t;
    t.caption = QStringLiteral("部门设置");
    t.okText = QStringLiteral("确定");
    t.cancelText = QStringLiteral("取消");
    t.enterInNamePressesOk = true;
    return t;
}

TfrmDepSet::TfrmDepSet(QWidget* parent) : TCodeNodeDialog(departmentTree(), texts(), parent)
{
}

}  // namespace qf
