/*
 * Company screen on the tree window: areas on the left, and on the right the companies of the
 * selected area, customers or suppliers according to m_kind. Areas are edited with TfrmAreaSet and
 * companies with TfrmCompanySet. The list query captures the kind and the area code, so reopening
 * the list runs the same selection again. Print, export and import work on the grid's rows; the
 * opening-balance column is shown, exported or imported only with the OpeningBalance right, and
 * import also needs the ExportImport right.
 */
#include "masterdata/ui/frmcompany.h"

#include "app/datamodule.h"
#include "common/ui/busycursor.h"
#include "common/ui/enterkey.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "common/optionalmodules.h"
#include "masterdata/areas.h"
#include "masterdata/companyimport.h"
#include "common/refusal.h"
#include "masterdata/ui/frmareaset.h"
#include "masterdata/ui/frmcompanyset.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace qf {

namespace {
// A function-local static, so one hook is shared by every instance; while it is empty, import asks
// for the file with the open-file dialog.
TfrmCompany::ImportFileHook& importFileHook()
{
    static TfrmCompany::ImportFileHook hook;
    return hook;
}
}  // namespace

void TfrmCompany::setImportFileHook(ImportFileHook hook)
{
    importFileHook() = std::move(hook);
}

TfrmCompany::TfrmCompany(QWidget* parent) : TCodeTreeWindow(areaTree(), TfrmAreaSet::texts(), parent)
{
    setObjectName(QStringLiteral("frmCompany"));
    tree()->setObjectName(QStringLiteral("trvArea"));
    // Delete on the area root stays enabled; there it only reloads the tree.
    setDeleteOnRoot(true);
    addMemberCommands({QStringLiteral("btnAdd"), QStringLiteral("btnEdit"), QStringLiteral("btnDel"),
                       QStringLiteral("btnFind")});
    // Command order: the four member commands, then print, export and import, then exit, then the
    // kind group added last.
    auto* print = addCommand(QStringLiteral("btnPrint"), QStringLiteral("打印预览&P"));
    auto* exportButton = addCommand(QStringLiteral("SpeedButton2"), QStringLiteral("导出&O"));
    auto* importButton = addCommand(QStringLiteral("SpeedButton1"), QStringLiteral("导入&I"));
    // An optional module (common/optionalmodules.h); "增加&I" holds the
    // accelerator either way.
    importButton->setVisible(OptionalModulesShown());
    addExitCommand();

    m_rdgType = new QGroupBox(this);
    m_rdgType->setObjectName(QStringLiteral("rdgType"));
    auto* kinds = new QHBoxLayout(m_rdgType);
    m_customers = new QRadioButton(QStringLiteral("客户"), m_rdgType);
    m_suppliers = new QRadioButton(QStringLiteral("供应商"), m_rdgType);
    kinds->addWidget(m_customers);
    kinds->addWidget(m_suppliers);
    m_customers->setChecked(true);
    // The kind group is hidden, so apart from clicks on it the kind changes only through setKind.
    m_rdgType->setVisible(false);
    addCommandWidget(m_rdgType);

    grid()->setColumns({{QStringLiteral("单位编号"), QStringLiteral("CNo"), 65},
                        {QStringLiteral("单位名称"), QStringLiteral("CName"), 183},
                        {QStringLiteral("电话"), QStringLiteral("Phone"), 135},
                        {QStringLiteral("传真"), QStringLiteral("Fax"), 127},
                        {QStringLiteral("联系人"), QStringLiteral("LinkMan"), 78},
                        {QStringLiteral("手机"), QStringLiteral("Mobel"), 91},
                        {QStringLiteral("邮箱"), QStringLiteral("EMail"), 0, false},
                        {QStringLiteral("地址"), QStringLiteral("Address"), 213},
                        {QStringLiteral("区域"), QStringLiteral("AName"), 68},
                        {QStringLiteral("价格类别"), QStringLiteral("PriceType"), 0, false},
                        {QStringLiteral("期初数"), QStringLiteral("QiChuS"), 68, false, MoneyCell}});

    connect(print, &QPushButton::clicked, this, &TfrmCompany::btnPrintClick);
    connect(exportButton, &QPushButton::clicked, this, &TfrmCompany::SpeedButton2Click);
    connect(importButton, &QPushButton::clicked, this, &TfrmCompany::SpeedButton1Click);
    connect(m_customers, &QRadioButton::clicked, this, [this] { setKind(CompanyKind::Customer); });
    connect(m_suppliers, &QRadioButton::clicked, this, [this] { setKind(CompanyKind::Supplier); });
    setWindowTitle(QStringLiteral("客户资料管理"));
    EnterMovesFocus(this);
}

TfrmCompany::~TfrmCompany() = default;

std::unique_ptr<TCodeNodeDialog> TfrmCompany::createNodeDialog()
{
    return std::make_unique<TfrmAreaSet>(this);
}

bool TfrmCompany::canSeeOpeningBalance() const
{
    return HasRight(Right::OpeningBalance, true);
}

void TfrmCompany::showEvent(QShowEvent* e)
{
    // The base runs first, so the tree is already loaded. Maximising and setting the
    // opening-balance column's visibility happen only once.
    TCodeTreeWindow::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    MaximiseInFrame(this);
    grid()->setColumnVisible(QStringLiteral("QiChuS"), canSeeOpeningBalance());
}

void TfrmCompany::setKind(CompanyKind kind)
{
    // Title and radio button are brought into line on every call; the list is reloaded only when
    // the kind actually changes.
    setWindowTitle(kind == CompanyKind::Supplier ? QStringLiteral("供应商资料管理") : QStringLiteral("客户资料管理"));
    (kind == CompanyKind::Supplier ? m_suppliers : m_customers)->setChecked(true);
    if (kind == m_kind)
        return;
    m_kind = kind;
    kindChanged();
}

void TfrmCompany::kindChanged()
{
    // Unlike nodeSelected, the root is not special-cased here: with the root selected, the query
    // runs with an empty code.
    if (selectedItem())
        showArea(selectedCode());
}

TCodeItemDialog* TfrmCompany::createMemberDialog()
{
    return new TfrmCompanySet(this);
}

TfrmCompanySet* TfrmCompany::companyDialog()
{
    // The static_cast depends on createMemberDialog returning a TfrmCompanySet.
    return static_cast<TfrmCompanySet*>(memberDialog());
}

void TfrmCompany::deleteMember(const QSqlRecord& row)
{
    // The company is deleted by the row's CID value.
    DeleteCompany(DM().AdoConn, row.value(QStringLiteral("CID")).toLongLong());
}

void TfrmCompany::showArea(const QString& areaCode)
{
    // The kind and area are captured by value, so reopenMembers reruns exactly this selection; the
    // busy cursor covers the first query.
    const CompanyKind k = m_kind;
    BusyCursor busy;
    showMembers([k, areaCode] { return CompaniesOfArea(DM().AdoConn, k, areaCode); });
}

void TfrmCompany::nodeSelected(const QString& code, bool isRoot)
{
    // The root lists no companies; the list is emptied.
    if (isRoot) {
        closeMembers();
        return;
    }
    showArea(code);
}

report::ListPrint TfrmCompany::companyListPrint() const
{
    // The kind's text goes into the title passed to RecordListPrint, while reportTitle is set
    // separately to the text without it. The printed columns are a subset of the grid's.
    report::ListPrint lp = RecordListPrint(grid(), companyKindText(m_kind) + QStringLiteral("资料报表"),
                                           {{QStringLiteral("单位编号"), QStringLiteral("CNo"), 65},
                                            {QStringLiteral("单位名称"), QStringLiteral("CName"), 183},
                                            {QStringLiteral("联系人"), QStringLiteral("LinkMan"), 78},
                                            {QStringLiteral("电话"), QStringLiteral("Phone"), 110},
                                            {QStringLiteral("传真"), QStringLiteral("Fax"), 110},
                                            {QStringLiteral("手机"), QStringLiteral("Mobel"), 91},
                                            {QStringLiteral("地址"), QStringLiteral("Address"), 213}});
    lp.reportTitle = QStringLiteral("资料报表");
    return lp;
}

void TfrmCompany::btnPrintClick()
{
    // An empty list is not printed.
    if (grid()->isEmpty())
        return;
    ShowRecordListPrint(this, companyListPrint());
}

ListExport CompanyListExport(bool withOpening)
{
    ListExport x;
    x.sheetName = QLatin1String(kCompanySheet);
    x.layout = SheetLayout::ListWithoutTitle;
    for (const CompanySheetColumn& c : CompanySheetColumns())
        x.columns.push_back({QString::fromUtf8(c.caption), QLatin1String(c.field)});
    x.textColumns = CompanySheetTextColumns();
    // Without the right, the opening-balance field is named in blankFields.
    if (!withOpening)
        x.blankFields = {QStringLiteral("QiChuS")};
    return x;
}

void TfrmCompany::SpeedButton2Click()
{
    ExportRecordList(this, grid(), CompanyListExport(canSeeOpeningBalance()));
}

void TfrmCompany::SpeedButton1Click()
{
    // The ExportImport right is checked first, then the overwrite question. The path comes from
    // the hook when one is set, otherwise from the file dialog; an empty path cancels.
    if (!HasRight(Right::ExportImport, false, this))
        return;
    if (!Confirm(QStringLiteral("导入操作将会覆盖原数据，确定要导入吗？"), this))
        return;
    const QString path = importFileHook()
                             ? importFileHook()(this)
                             : AskOpenFileName(this, QStringLiteral("导入"), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    CompanyImportResult result;
    // The result is filled inside the lambda; on a refusal or SQL error runImport has already
    // shown it. skipped counts the rows without a company name: with 3 skipped, the message
    // reports 3.
    if (!runImport([&] { result = ImportCompanies(DM().AdoConn, m_kind, path, canSeeOpeningBalance()); }))
        return;
    ShowInfo(result.skipped == 0 ? QStringLiteral("导入成功！")
                                 : QStringLiteral("导入成功！\n有%1行没有单位名称，没有导入。").arg(result.skipped),
             this);
}

}  // namespace qf
