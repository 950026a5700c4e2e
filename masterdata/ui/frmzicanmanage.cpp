/*
 * Builds the fixed-asset register on the shared code-list window and dialog. ziCanTexts supplies
 * the caption, command names and grid columns, and fixedAssetList() supplies the record
 * description that both the window and its dialog use. The window adds a print command and the
 * chk1 box; toggling the box reloads the list, and filter() then returns assetsInUse() while it is
 * checked. Activating a grid row opens the edit dialog the same way the modify command does. The
 * first show maximises the window in its frame, and later shows leave its size alone.
 */
#include "masterdata/ui/frmzicanmanage.h"

#include "app/db.h"
#include "masterdata/expensesubjects.h"
#include "masterdata/ui/listoutput.h"
#include "masterdata/ui/screenframe.h"

#include <QCheckBox>
#include <QPushButton>

namespace qf {

namespace {
CodeListWindowTexts ziCanTexts()
{
    CodeListWindowTexts t;
    t.caption = QStringLiteral("固定资产管理");
    t.addName = QStringLiteral("btnAdd");
    t.modifyName = QStringLiteral("btnEdit");
    t.deleteName = QStringLiteral("btnDel");
    // Each column entry gives the caption, the field name and the width, in that order.
    t.columns = {{QStringLiteral("资产编号"), QStringLiteral("ZCNo"), 73},
                 {QStringLiteral("资产名称"), QStringLiteral("ZCName"), 114},
                 {QStringLiteral("单位"), QStringLiteral("ZCUnit"), 60},
                 {QStringLiteral("型号规格"), QStringLiteral("ZCSpec"), 89},
                 {QStringLiteral("购进日期"), QStringLiteral("InDate"), 72},
                 {QStringLiteral("购进价"), QStringLiteral("InPrice"), 56, true, UnitPriceCell},
                 {QStringLiteral("拆旧价"), QStringLiteral("Result"), 54},
                 {QStringLiteral("报废日期"), QStringLiteral("RejDate"), 98},
                 {QStringLiteral("备注"), QStringLiteral("Remark"), 200}};
    return t;
}
}  // namespace

TfrmZiCanManageEdit::TfrmZiCanManageEdit(const QString& caption, QWidget* parent)
    : TCodeListDialog(fixedAssetList(), caption, parent)
{
}

QString TfrmZiCanManageEdit::valueText(const CodeListField& f, const QVariant& value) const
{
    // A null value, or one that does not convert, becomes an invalid QDate. That date, or any date
    // up to and including 1911-01-01, shows as an empty field; for example, 1900-01-01 gives "".
    if (f.kind == CodeListField::Date) {
        const QDate d = value.isNull() ? QDate() : toDate(value);
        if (!d.isValid() || d <= QDate(1911, 1, 1))
            return {};
    }
    const QString text = TCodeListDialog::valueText(f, value);
    // The base class formats the number first, so only a text that trims to exactly "0" is
    // blanked. A text such as "0.00" is not equal to "0" and stays.
    if ((f.kind == CodeListField::Number || f.kind == CodeListField::NumberText) && text.trimmed() == u"0")
        return {};
    return text;
}

TfrmZiCanManage::TfrmZiCanManage(QWidget* parent) : TCodeListWindow(fixedAssetList(), ziCanTexts(), parent)
{
    setObjectName(QStringLiteral("frmZiCanManage"));
    auto* print = addCommand(QStringLiteral("btnPrint"), QStringLiteral("打印预览&P"));
    chk1 = new QCheckBox(QStringLiteral("不显示已报废资产"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    addCommandWidget(chk1);
    connect(print, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    // Toggling the box reloads the list, so the new chk1 state is applied through filter().
    connect(chk1, &QCheckBox::toggled, this, [this] { reload(); });
    connect(grid(), &TRecordGrid::rowActivated, this, [this] { btnModifyClick(); });
}

SqlCondition TfrmZiCanManage::filter() const
{
    // A chk1 that is still nullptr, or one that is unchecked, gives an empty SqlCondition, so no
    // condition is added.
    return chk1 && chk1->isChecked() ? assetsInUse() : SqlCondition{};
}

std::unique_ptr<TCodeListDialog> TfrmZiCanManage::createDialog(const QString& caption)
{
    return std::make_unique<TfrmZiCanManageEdit>(caption, this);
}

report::ListPrint TfrmZiCanManage::assetListPrint() const
{
    // The printed columns differ from the grid's in order and width. The two value columns are
    // flagged as numbers, so RecordListPrint right-aligns them. The cell texts are read from the
    // grid, so the print shows the rows the grid holds now.
    report::ListPrint lp = RecordListPrint(grid(), QStringLiteral("固定资产报表"),
                                           {{QStringLiteral("资产编号"), QStringLiteral("ZCNo"), 60},
                                            {QStringLiteral("资产名称"), QStringLiteral("ZCName"), 90},
                                            {QStringLiteral("型号规格"), QStringLiteral("ZCSpec"), 80},
                                            {QStringLiteral("单位"), QStringLiteral("ZCUnit"), 36},
                                            {QStringLiteral("购进日期"), QStringLiteral("InDate"), 66},
                                            {QStringLiteral("拆旧价"), QStringLiteral("Result"), 50, true},
                                            {QStringLiteral("购进价"), QStringLiteral("InPrice"), 50, true},
                                            {QStringLiteral("备注"), QStringLiteral("Remark"), 90},
                                            {QStringLiteral("报废日期"), QStringLiteral("RejDate"), 66}});
    lp.reportTitle = QStringLiteral("固定资产报表");
    return lp;
}

void TfrmZiCanManage::btnPrintClick()
{
    // An empty grid opens no preview at all.
    if (grid()->isEmpty())
        return;
    ShowRecordListPrint(this, assetListPrint());
}

void TfrmZiCanManage::showEvent(QShowEvent* e)
{
    TCodeListWindow::showEvent(e);
    // m_shownOnce limits the maximising to the first show, while the base showEvent still runs
    // every time.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    MaximiseInFrame(this);
}

}  // namespace qf
