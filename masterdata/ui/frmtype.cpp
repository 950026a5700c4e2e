/*
 * Builds goods management on a category tree: the tree window from goodsCategoryTree with TfrmEdit
 * as node dialog, and for each chosen category a grid of its goods edited through TfrmGoods.
 * Selecting a category loads its goods through showMembers, and selecting the root closes the
 * list. Extra commands print, export, import and print labels, and a check box stored in the
 * database decides whether autoNumberFor proposes the next goods number. The purchase price
 * column, its export and the import all follow the cost right.
 */
#include "masterdata/ui/frmtype.h"

#include "app/datamodule.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "common/ui/filedialogs.h"
#include "masterdata/goods.h"
#include "masterdata/goodsimport.h"
#include "masterdata/ui/frmedit.h"
#include "masterdata/ui/frmgoods.h"
#include "masterdata/ui/labelprint.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QCheckBox>
#include <QPushButton>

namespace qf {

TfrmType::TfrmType(QWidget* parent) : TCodeTreeWindow(goodsCategoryTree(), TfrmEdit::texts(), parent)
{
    setObjectName(QStringLiteral("frmType"));
    setWindowTitle(QStringLiteral("货物管理"));
    addMemberCommands({QStringLiteral("btnAddGoods"), QStringLiteral("btnModiGoods"), QStringLiteral("btnDelGoods"),
                       QStringLiteral("btnFind")});
    auto* print = addCommand(QStringLiteral("btnPrint"), QStringLiteral("打印预览&P"));
    auto* exportButton = addCommand(QStringLiteral("SpeedButton2"), QStringLiteral("导出&O"));
    auto* importButton = addCommand(QStringLiteral("btnImport"), QStringLiteral("导入&I"));
    auto* labelButton = addCommand(QStringLiteral("btnLabel"), QStringLiteral("打印标签"));
    addExitCommand();
    m_autoNo = new QCheckBox(QStringLiteral("产品编号自动生成"), this);
    m_autoNo->setObjectName(QStringLiteral("chkAutoNo"));
    m_autoNo->setChecked(true);
    addCommandWidget(m_autoNo);

    grid()->setColumns({{QStringLiteral("类别"), QStringLiteral("TypeName"), 129},
                        {QStringLiteral("货物编号"), QStringLiteral("GNo"), 73},
                        {QStringLiteral("品名规格"), QStringLiteral("GName"), 167},
                        {QStringLiteral("条码"), QStringLiteral("BarCode"), 110},
                        {QStringLiteral("颜色"), QStringLiteral("GColor"), 53},
                        {QStringLiteral("单位"), QStringLiteral("GUnit"), 42},
                        {QStringLiteral("进价"), QStringLiteral("InPrice"), 72, false, UnitPriceCell},
                        {QStringLiteral("售价"), QStringLiteral("Price"), 63, true, UnitPriceCell},
                        {QStringLiteral("备注"), QStringLiteral("Remark"), 251}});

    connect(print, &QPushButton::clicked, this, &TfrmType::btnPrintClick);
    connect(exportButton, &QPushButton::clicked, this, &TfrmType::SpeedButton2Click);
    connect(importButton, &QPushButton::clicked, this, &TfrmType::btnImportClick);
    connect(labelButton, &QPushButton::clicked, this, &TfrmType::btnLabelClick);
    // Labels are printed for the goods chosen in the grid (Ctrl or Shift and a click).
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only an operator's click writes the setting: setChecked does not emit clicked, so loading
    // the stored value in showEvent writes nothing back. A failed write shows the error while the
    // box keeps its new tick.
    connect(m_autoNo, &QCheckBox::clicked, this, [this](bool on) {
        try {
            WriteAutoNo(DM().AdoConn, on);
        } catch (const SqlError& e) {
            ShowSqlError(e, this);
        }
    });
    EnterMovesFocus(this);
}

TfrmType::~TfrmType() = default;

std::unique_ptr<TCodeNodeDialog> TfrmType::createNodeDialog()
{
    return std::make_unique<TfrmEdit>(this);
}

bool TfrmType::canSeePurchasePrice() const
{
    return HasRight(Right::ViewCost, true);
}

void TfrmType::showEvent(QShowEvent* e)
{
    TCodeTreeWindow::showEvent(e);
    // Runs once: the purchase price column and the stored auto-number setting are applied on the
    // first show only.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    MaximiseInFrame(this);
    grid()->setColumnVisible(QStringLiteral("InPrice"), canSeePurchasePrice());
    try {
        // The box's signals are blocked while the stored value is set, so no toggle handler reacts
        // to the load; a read error leaves the box ticked as the constructor set it.
        const QSignalBlocker block(m_autoNo);
        m_autoNo->setChecked(ReadAutoNo(DM().AdoConn));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

TCodeItemDialog* TfrmType::createMemberDialog()
{
    return new TfrmGoods(this);
}

TfrmGoods* TfrmType::goodsDialog()
{
    // The cast holds because createMemberDialog always builds a TfrmGoods.
    return static_cast<TfrmGoods*>(memberDialog());
}

void TfrmType::deleteMember(const QSqlRecord& row)
{
    // Goods are deleted by the GID of the selected row, not by goods number.
    DeleteGoods(DM().AdoConn, row.value(QStringLiteral("GID")).toLongLong());
}

QString TfrmType::autoNumberFor(const QString& typeNo) const
{
    // An empty result means no number is proposed: with the box unticked, with no category number,
    // or after a failed read whose error has been shown.
    if (!m_autoNo->isChecked() || typeNo.isEmpty())
        return {};
    try {
        return NextGoodsNumber(DM().AdoConn, typeNo);
    } catch (const SqlError& e) {
        // The cast only gives the message box a parent from this const method.
        ShowSqlError(e, const_cast<TfrmType*>(this));
        return {};
    }
}

void TfrmType::nodeSelected(const QString& code, bool isRoot)
{
    if (isRoot) {
        closeMembers();
        return;
    }
    // The code is captured by value, so each reload of the list queries this same category.
    showMembers([code] { return GoodsOfCategory(DM().AdoConn, code); });
}

report::ListPrint TfrmType::goodsListPrint() const
{
    // The title passed is 货物资料报表 while reportTitle becomes 资料报表; the print has six columns,
    // without barcode or prices.
    report::ListPrint lp = RecordListPrint(grid(), QStringLiteral("货物资料报表"),
                                           {{QStringLiteral("货物编号"), QStringLiteral("GNo"), 73},
                                            {QStringLiteral("品名规格"), QStringLiteral("GName"), 167},
                                            {QStringLiteral("类别"), QStringLiteral("TypeName"), 100},
                                            {QStringLiteral("单位"), QStringLiteral("GUnit"), 42},
                                            {QStringLiteral("颜色"), QStringLiteral("GColor"), 53},
                                            {QStringLiteral("备注"), QStringLiteral("Remark"), 200}});
    lp.reportTitle = QStringLiteral("资料报表");
    return lp;
}

void TfrmType::btnPrintClick()
{
    if (grid()->isEmpty())
        return;
    ShowRecordListPrint(this, goodsListPrint());
}

ListExport TfrmType::goodsExport() const
{
    ListExport x;
    x.title = QStringLiteral("货物列表");
    x.sheetName = QStringLiteral("货物列表");
    // textColumns counts from 1 in this order, so 2 is GNo and 9 is BarCode.
    x.columns = {{QStringLiteral("类别"), QStringLiteral("TypeName")}, {QStringLiteral("货物编号"), QStringLiteral("GNo")},
                 {QStringLiteral("品名规格"), QStringLiteral("GName")}, {QStringLiteral("颜色"), QStringLiteral("GColor")},
                 {QStringLiteral("单位"), QStringLiteral("GUnit")},     {QStringLiteral("进价"), QStringLiteral("InPrice")},
                 {QStringLiteral("售价"), QStringLiteral("Price")},     {QStringLiteral("备注"), QStringLiteral("Remark")},
                 {QStringLiteral("条码"), QStringLiteral("BarCode")}};
    // Numbers and barcodes stay texts (an EAN-13 code is no number to a spreadsheet).
    x.textColumns = {2, 9};
    // Without the cost right InPrice is named in blankFields, so the export carries no purchase
    // prices.
    if (!canSeePurchasePrice())
        x.blankFields = {QStringLiteral("InPrice")};
    return x;
}

void TfrmType::SpeedButton2Click()
{
    ExportRecordList(this, grid(), goodsExport());
}

void TfrmType::btnImportClick()
{
    // The import needs the export/import right, a confirmation of the merge rule and a chosen
    // file; a cancelled file dialog gives an empty path and ends here.
    if (!HasRight(Right::ExportImport, false, this))
        return;
    if (!Confirm(QStringLiteral("导入时，已有的货物编号修改其资料，新的编号增加为新货物。确定要导入吗？"), this))
        return;
    const QString path = AskOpenFileName(this, QStringLiteral("导入"), QStringLiteral("Excel文件 (*.xlsx *.xls)"));
    if (path.isEmpty())
        return;
    GoodsImportResult result;
    // The cost right is passed on to the import; when runImport returns false no counts are shown.
    if (!runImport([&] { result = ImportGoods(DM().AdoConn, path, canSeePurchasePrice()); }))
        return;
    ShowInfo(QStringLiteral("导入成功！\n新增 %1 种货物，修改 %2 种货物。").arg(result.added).arg(result.modified), this);
}

void TfrmType::btnLabelClick()
{
    QStringList numbers;
    // Each selected row gives its goods number; with no selection the operator is told and nothing
    // opens.
    for (const QSqlRecord& r : grid()->selectedRecords())
        numbers << r.value(QStringLiteral("GNo")).toString();
    if (numbers.isEmpty()) {
        ShowInfo(QStringLiteral("请先选择要打印标签的货物！"), this);
        return;
    }
    // The label dialog runs modally on the stack with labels for those numbers and the firm name
    // from LabelFirmName.
    TfrmLabelPrint dialog(DM().AdoConn, GoodsLabels(numbers), LabelFirmName(), this);
    dialog.exec();
}

}  // namespace qf
