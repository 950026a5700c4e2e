/*
 * Sets up the expense subject list window and its edit dialog on the shared code-list classes,
 * both working on expenseSubjectList(). The window hands out TfrmKeMuSetEdit instances through
 * createDialog. It sizes itself in its frame on each show. Activating a grid row closes the window
 * only while a visible widget named TfrmZCOrder exists.
 */
#include "masterdata/ui/frmkemuset.h"

#include "masterdata/expensesubjects.h"
#include "masterdata/ui/screenframe.h"

#include <QApplication>

namespace qf {

namespace {
CodeListWindowTexts keMuSetTexts()
{
    CodeListWindowTexts t;
    t.caption = QStringLiteral("支出科目设置");
    t.columns = {{QStringLiteral("科目编号"), QStringLiteral("KMNo"), 73},
                 {QStringLiteral("科目名称"), QStringLiteral("KMName"), 165}};
    return t;
}
}  // namespace

TfrmKeMuSetEdit::TfrmKeMuSetEdit(const QString& caption, QWidget* parent)
    : TCodeListDialog(expenseSubjectList(), caption, parent)
{
}

TfrmKeMuSet::TfrmKeMuSet(QWidget* parent) : TCodeListWindow(expenseSubjectList(), keMuSetTexts(), parent)
{
    setObjectName(QStringLiteral("frmKeMuSet"));
    setMinimumSize(360, 300);
    // Row activation is the list's double click or Enter; it goes through DBGrid1DblClick so the
    // same action can also be called directly.
    connect(grid(), &TRecordGrid::rowActivated, this, [this] { DBGrid1DblClick(); });
}

void TfrmKeMuSet::DBGrid1DblClick()
{
    // The voucher window is a screen of finance; it is found by its name.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == u"TfrmZCOrder" && w->isVisible()) {
            // The window closes at the first visible match; when no such window is visible, the
            // activation does nothing.
            close();
            return;
        }
}

std::unique_ptr<TCodeListDialog> TfrmKeMuSet::createDialog(const QString& caption)
{
    // The dialog is parented to this window and handed to the caller as a unique_ptr.
    return std::make_unique<TfrmKeMuSetEdit>(caption, this);
}

void TfrmKeMuSet::showEvent(QShowEvent* e)
{
    TCodeListWindow::showEvent(e);
    // Called after the base handler and on every show, so the window is fitted again each time it
    // reappears.
    FixedSizeInFrame(this);
}

}  // namespace qf
