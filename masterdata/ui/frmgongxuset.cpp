/*
 * Sets up the process step window. processStepList() feeds both the TCodeListWindow and each edit
 * dialog that createDialog returns. The window texts supply the caption and four grid columns,
 * among them the piece rate and the cost. The edit dialog stays open after an add, and the window
 * fixes its size in the frame on every show.
 */
#include "masterdata/ui/frmgongxuset.h"

#include "masterdata/expensesubjects.h"
#include "masterdata/ui/screenframe.h"

namespace qf {

namespace {
CodeListWindowTexts gongXuSetTexts()
{
    CodeListWindowTexts t;
    t.caption = QStringLiteral("工序设置");
    t.columns = {{QStringLiteral("工序编号"), QStringLiteral("GXNo"), 106},
                 {QStringLiteral("工序名称"), QStringLiteral("GXName"), 123},
                 {QStringLiteral("单价"), QStringLiteral("Price"), 70},
                 {QStringLiteral("成本"), QStringLiteral("CenBen"), 70}};
    return t;
}
}  // namespace

TfrmGongXuSetEdit::TfrmGongXuSetEdit(const QString& caption, QWidget* parent)
    : TCodeListDialog(processStepList(), caption, parent)
{
    setStayOpenAfterAdd(true);
}

TfrmGongXuSet::TfrmGongXuSet(QWidget* parent) : TCodeListWindow(processStepList(), gongXuSetTexts(), parent)
{
    setObjectName(QStringLiteral("frmGongXuSet"));
    setMinimumSize(460, 300);
}

std::unique_ptr<TCodeListDialog> TfrmGongXuSet::createDialog(const QString& caption)
{
    return std::make_unique<TfrmGongXuSetEdit>(caption, this);
}

void TfrmGongXuSet::showEvent(QShowEvent* e)
{
    TCodeListWindow::showEvent(e);
    FixedSizeInFrame(this);
}

}  // namespace qf
