/*
 * Drives the customer and supplier screen end to end through its dialogs, so every check goes
 * through the same widgets a user would touch. Each test starts from a fresh test database and a
 * shown TfrmCompany set to customers. WithModal takes two callables: the first opens a modal
 * dialog and the second works that dialog and closes it. The results are then read back from the
 * window's grid, from ScreenFixture's recorded messages, from the database, or from exported and
 * printed files. The tests cover add, modify, delete, find, switching kind, export, import, print,
 * a restricted login, the area dialog and the picker.
 */
#include "app/datamodule.h"
#include "common/ui/export.h"
#include "common/ui/labelededit.h"
#include "common/xlsx.h"
#include "masterdata/companies.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmareaset.h"
#include "masterdata/ui/frmcompany.h"
#include "masterdata/ui/frmcompanyqry.h"
#include "masterdata/ui/frmcompanyset.h"
#include "session/rightnumbers.h"
#include "masterdata/ui/recordgrid.h"
#include "report/renderer.h"
#include "printers.h"
#include "screenfixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qf;
using companytest::ScreenFixture;
using companytest::WithModal;
using companytest::column;

namespace {

// The apostrophe and the CJK text together check every path that builds a query, a file or a
// report from a company name.
const QString kQuoted = QStringLiteral("O'Neil 商行");


// With the default empty opening balance, the company saves with 0.00, as C2 shows in the first
// test.
void fill(TfrmCompanySet* d, const char* no, const QString& name, const char* opening = "")
{
    d->ledCNo->setText(QString::fromUtf8(no));
    d->ledCName->setText(name);
    d->ledQiChuS->setText(QString::fromUtf8(opening));
}

// The first tab's caption is where each dialog names its mode, for example 增加客户 for adding a
// customer or 查询客户 for finding one.
QString tabText(QDialog* d)
{
    return d->findChild<QTabWidget*>()->tabText(0);
}

// Members are built in the order they are declared, so t must come before fixture, which is
// constructed from it.
class CompanyScreen : public testing::Test {
protected:
    // The window is made only after the database, the fixture and the directory have been asserted
    // usable. processEvents lets the pending show events run before any test touches the tree.
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(fixture.ok());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<TfrmCompany>();
        window->setKind(CompanyKind::Customer);
        window->show();
        QApplication::processEvents();
    }
    // Captions take the form "code name", for example "01 默认地区", and must match a tree node
    // exactly.
    void selectArea(const char* caption)
    {
        ASSERT_TRUE(window->selectNodeText(QString::fromUtf8(caption)));
    }
    // Adds companies through the dialog in one session of add mode.
    void addThroughDialog(const std::vector<std::pair<const char*, QString>>& companies, const char* opening = "")
    {
        // Every company in the list gets the same opening balance. Cancel is what finally closes
        // the dialog, because add mode stays open after each save.
        WithModal<TfrmCompanySet>([this] { window->memberAdd(); },
                                  [&](TfrmCompanySet* d) {
                                      for (const auto& [no, name] : companies) {
                                          fill(d, no, name, opening);
                                          d->btnSave()->click();
                                      }
                                      d->btnCancel()->click();
                                  });
    }
    qftest::TestDb t;
    ScreenFixture fixture{t};
    QTemporaryDir dir;
    std::unique_ptr<TfrmCompany> window;
};

}  // namespace

// A duplicate number in the same add session is refused, but the dialog stays usable for the next
// entry.
TEST_F(CompanyScreen, AddModifyFindAndTheRenameOfDocuments)
{
    selectArea("01 默认地区");
    QString tab;
    QString areaText;
    bool openAfterSave = false;
    WithModal<TfrmCompanySet>([this] { window->memberAdd(); },
                              [&](TfrmCompanySet* d) {
                                  tab = tabText(d);
                                  areaText = d->cboArea->currentText();
                                  fill(d, "C1", kQuoted, "500");
                                  d->ledPhone->setText(QStringLiteral("0571-1"));
                                  d->btnSave()->click();
                                  // Three things show that add mode continues after a save: the
                                  // dialog is still visible, the number field is cleared, and the
                                  // chosen area is kept.
                                  openAfterSave = d->isVisible() && d->ledCNo->text().isEmpty()
                                                  && d->cboArea->currentText() == areaText;
                                  // C1 was just saved, so this save shows the duplicate-number
                                  // message and adds nothing. The grid below holds only two rows.
                                  fill(d, "C1", QStringLiteral("重号"));
                                  d->btnSave()->click();  // refused, stays open
                                  fill(d, "C2", QStringLiteral("东方商行"));
                                  d->btnSave()->click();
                                  d->btnCancel()->click();
                              });
    EXPECT_EQ(tab, QStringLiteral("增加客户"));
    EXPECT_EQ(areaText, QStringLiteral("默认地区"));
    EXPECT_TRUE(openAfterSave);
    EXPECT_TRUE(ScreenFixture::messages().contains(QStringLiteral("此编号已经存在，注意：客户、供应商编号不能相同！")));
    // Tag is checked back at 0 once the dialog session has ended.
    EXPECT_EQ(window->Tag, 0);
    EXPECT_EQ(column(window->grid(), "CName"), (QStringList{kQuoted, QStringLiteral("东方商行")}));
    // Money shows two decimals, so the typed 500 appears as 500.00 and the empty opening appears
    // as 0.00.
    EXPECT_EQ(column(window->grid(), "QiChuS"), (QStringList{QStringLiteral("500.00"), QStringLiteral("0.00")}));  // money

    // Modify: the locked opening balance, the name carried into the customer's documents.
    t.db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values('00000001',?)"), {kQuoted});
    // Both order tables name the customer by its old name. After the rename, OutOrder follows the
    // new name, but InOrder keeps the old one.
    t.db().execute(QStringLiteral("Insert into InOrder(OrderNo,Company) values('00000001',?)"), {kQuoted});
    // memberModify edits whichever grid row is current, so C1 must be selected first.
    ASSERT_TRUE(window->grid()->selectWhere(QStringLiteral("CNo"), QStringLiteral("C1")));
    const QString renamed = QStringLiteral("O'Neil 新号");
    bool openingEnabled = true;
    WithModal<TfrmCompanySet>([this] { window->memberModify(); },
                              [&](TfrmCompanySet* d) {
                                  tab = tabText(d);
                                  // In modify mode the opening balance cannot be edited.
                                  openingEnabled = d->ledQiChuS->isEnabled();
                                  EXPECT_EQ(d->cboArea->currentText().trimmed(), QStringLiteral("默认地区"));
                                  EXPECT_EQ(d->ledCName->text(), kQuoted);
                                  d->ledCName->setText(renamed);
                                  d->btnSave()->click();
                              });
    EXPECT_EQ(tab, QStringLiteral("修改客户资料"));
    EXPECT_FALSE(openingEnabled);
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("修改成功！"));
    EXPECT_EQ(window->grid()->currentRecord().value(QStringLiteral("CName")).toString(), renamed);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select Company from OutOrder")).toString(), renamed);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select Company from InOrder")).toString(), kQuoted);

    // Delete: refused while the sales order names it.
    window->memberDelete();
    // The OutOrder row now carries the new name, so the delete is refused. The message quotes that
    // name, and both rows remain.
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("“O'Neil 新号”已有单据，不能删除！"));
    EXPECT_EQ(window->grid()->rowCount(), 2);

    // Find: a part of the name with its quote; nothing found keeps the dialog open.
    bool stayedOpen = false;
    // In find mode the save button runs the search. A search with no match reports 没有找到记录！ and
    // leaves the dialog open for another try.
    WithModal<TfrmCompanySet>([this] { window->memberFind(); },
                              [&](TfrmCompanySet* d) {
                                  tab = tabText(d);
                                  d->ledCName->setText(QStringLiteral("没有这家"));
                                  d->btnSave()->click();
                                  stayedOpen = d->isVisible();
                                  // The lowercase part "o'neil" finds "O'Neil 新号", so matching
                                  // ignores case and accepts the apostrophe. The grid then holds
                                  // only that match.
                                  d->ledCName->setText(QStringLiteral("o'neil"));
                                  d->btnSave()->click();
                              });
    EXPECT_EQ(tab, QStringLiteral("查询客户"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(ScreenFixture::messages().contains(QStringLiteral("没有找到记录！")));
    EXPECT_EQ(column(window->grid(), "CName"), QStringList{renamed});
    EXPECT_EQ(window->Tag, 0);
}

TEST_F(CompanyScreen, SwitchingKindRetitlesAndReloads)
{
    // The supplier is stored directly in area 01, so one area holds both a customer and a
    // supplier.
    Company s;
    s.CNo = QStringLiteral("S1");
    s.CName = kQuoted;
    s.kind = CompanyKind::Supplier;
    s.ANo = QStringLiteral("01");
    AddCompany(t.db(), s, false);
    selectArea("01 默认地区");
    addThroughDialog({{"C1", QStringLiteral("客户甲")}});
    window->tree()->setCurrentItem(window->rootItem());
    EXPECT_TRUE(window->grid()->isEmpty());  // the root closes the list

    // Switching kind retitles the window, moves the type radio and reloads the list. With the root
    // current, this now shows the one supplier.
    window->setKind(CompanyKind::Supplier);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("供应商资料管理"));
    // Index 1 of the type radio group is the supplier button.
    EXPECT_TRUE(window->rdgType()->findChildren<QRadioButton*>().at(1)->isChecked());
    EXPECT_EQ(column(window->grid(), "CName"), QStringList{kQuoted});  // every supplier under the root
    selectArea("01 默认地区");
    EXPECT_EQ(column(window->grid(), "CNo"), QStringList{QStringLiteral("S1")});
    window->setKind(CompanyKind::Customer);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("客户资料管理"));
    // Area 01 is still selected, so switching back lists only the customer C1.
    EXPECT_EQ(column(window->grid(), "CNo"), QStringList{QStringLiteral("C1")});

    QString tab;
    window->setKind(CompanyKind::Supplier);
    // The add dialog's caption follows the window's current kind.
    WithModal<TfrmCompanySet>([this] { window->memberAdd(); }, [&](TfrmCompanySet* d) { tab = tabText(d); });
    EXPECT_EQ(tab, QStringLiteral("增加供应商"));
}

TEST_F(CompanyScreen, ExportImportAndPrint)
{
    selectArea("01 默认地区");
    // The number "007" checks that leading zeros come back unchanged through the sheet.
    addThroughDialog({{"007", kQuoted}, {"C2", QStringLiteral("东方商行")}}, "12.5");
    const QString path = dir.filePath(QStringLiteral("companies.xlsx"));
    // The hook replaces the save-file prompt with a fixed path. It is cleared right after, so
    // later steps get the normal prompt.
    setExportFileHook([path](QWidget*, const QString&) { return path; });
    window->SpeedButton2Click();
    setExportFileHook(nullptr);
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("数据导出成功！"));
    QList<SheetData> sheets;
    ASSERT_TRUE(ReadWorkbook(path, &sheets));
    const SheetData* sheet = FindSheet(sheets, QStringLiteral("qfxcompany"));
    ASSERT_NE(sheet, nullptr);
    // The sheet has three rows: the header row and one row per company.
    ASSERT_EQ(sheet->rows.size(), 3);
    EXPECT_EQ(sheet->rows[0].join(u','), QStringLiteral("单位编号,单位名称,电话,传真,联系人,手机,地址,期初数"));
    EXPECT_EQ(sheet->rows[1][0], QStringLiteral("007"));
    EXPECT_EQ(sheet->rows[1][1], kQuoted);
    // Column 7, 期初数, holds the opening balance. The typed 12.5 is exported as 12.5, not in the
    // grid's 12.50 form.
    EXPECT_EQ(sheet->rows[1][7], QStringLiteral("12.5"));

    // The hidden "导入&I" reads it back.
    t.db().execute(QStringLiteral("Update Company Set Phone='changed'"));
    // Import must overwrite the Phone values changed above. After it, both companies have an empty
    // phone again and the list still holds only 007 and C2, so no duplicates were added.
    TfrmCompany::setImportFileHook([path](QWidget*) { return path; });
    // The import button is found by its object name because it is hidden. click() still fires on a
    // hidden button.
    window->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    TfrmCompany::setImportFileHook(nullptr);
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("导入成功！"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from Company where Phone=''")).toInt(), 2);
    EXPECT_EQ(column(window->grid(), "CNo"), (QStringList{QStringLiteral("007"), QStringLiteral("C2")}));

    // A row without a name is left out, and the message says so.
    ExportSheet withNameless;
    // This rebuilds the exported sheet with the same headers and adds a third row, N9, that has a
    // phone but no name.
    withNameless.sheetName = QStringLiteral("qfxcompany");
    withNameless.layout = SheetLayout::ListWithoutTitle;
    withNameless.headers = sheet->rows[0];
    withNameless.rows = {sheet->rows[1], sheet->rows[2], {QStringLiteral("N9"), {}, QStringLiteral("123"), {}, {}, {}, {}, {}}};
    const QString nameless = dir.filePath(QStringLiteral("nameless.xlsx"));
    ASSERT_TRUE(WriteXlsx(nameless, withNameless));
    TfrmCompany::setImportFileHook([nameless](QWidget*) { return nameless; });
    window->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    TfrmCompany::setImportFileHook(nullptr);
    // The message counts the skipped rows, here one. The list confirms that N9 was not added.
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("导入成功！\n有1行没有单位名称，没有导入。"));
    EXPECT_EQ(column(window->grid(), "CNo"), (QStringList{QStringLiteral("007"), QStringLiteral("C2")}));

    // The print preview's list, rendered to PDF.
    const QString pdf = dir.filePath(QStringLiteral("companies.pdf"));
    // The list that print preview would show is rendered to PDF. Its extracted text must contain
    // the title, the headers, both names, the page footer and the print date.
    ASSERT_TRUE(report::WritePdf(report::RenderListPrint(window->companyListPrint()), pdf));
    const QString text = companytest::PdfText(pdf);
    for (const QString& s : {QStringLiteral("客户资料报表"), QStringLiteral("单位编号"), QStringLiteral("联系人"), kQuoted,
                             QStringLiteral("东方商行"), QStringLiteral("第 1 页"), QStringLiteral("打印日期")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
}

TEST_F(CompanyScreen, Right111HidesTheOpeningBalanceEverywhere)
{
    // User 1 gets only the Customers and ExportImport rights. The test expects the opening balance
    // to be hidden from the grid, the dialog and the export.
    ScreenFixture::login(1, {Right::Customers, Right::ExportImport});
    // The fixture's window was built before this login, so a fresh window is made under the new
    // rights.
    auto w = std::make_unique<TfrmCompany>();
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(w->selectNodeText(QStringLiteral("01 默认地区")));
    EXPECT_FALSE(w->grid()->isColumnVisible(QStringLiteral("QiChuS")));
    bool fieldShown = true;
    WithModal<TfrmCompanySet>([&] { w->memberAdd(); },
                              [&](TfrmCompanySet* d) {
                                  fieldShown = d->ledQiChuS->isVisible();
                                  // The 300 typed into the hidden field does not reach the
                                  // database. The stored balance stays 0.
                                  fill(d, "C1", kQuoted, "300");  // typed into the hidden field: ignored
                                  d->btnSave()->click();
                              });
    EXPECT_FALSE(fieldShown);
    EXPECT_DOUBLE_EQ(CompanyByName(t.db(), CompanyKind::Customer, kQuoted)->QiChuS, 0);
    // The stored value is forced to 300. An empty export cell then proves the column is blanked
    // for this user, not just zero.
    t.db().execute(QStringLiteral("Update Company Set QiChuS=300"));
    w->showArea(QStringLiteral("01"));
    // This export's rows hold only data rows, so one row is expected. Its column 7 is empty even
    // though 300 is stored.
    const ExportSheet sheet = RecordListSheet(w->grid(), CompanyListExport(w->canSeeOpeningBalance()));
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_TRUE(sheet.rows[0][7].isEmpty());
}

TEST_F(CompanyScreen, AreaDialogAndPicker)
{
    selectArea("01 默认地区");
    QString caption;
    WithModal<TfrmAreaSet>([this] { window->btnAddTypeClick(); },
                           [&](TfrmAreaSet* d) {
                               caption = d->windowTitle();
                               // The code field starts with the selected area's code, 01. The new
                               // area's code 0101 then shows as the node "0101 O'区".
                               EXPECT_EQ(d->codeEdit()->text(), QStringLiteral("01"));
                               d->codeEdit()->setText(QStringLiteral("0101"));
                               d->nameEdit()->setText(QStringLiteral("O'区"));
                               d->okButton()->click();
                           });
    EXPECT_EQ(caption, QStringLiteral("区域设置"));
    ASSERT_TRUE(window->selectNodeText(QStringLiteral("0101 O'区")));
    addThroughDialog({{"C1", kQuoted}});
    EXPECT_EQ(column(window->grid(), "AName"), QStringList{QStringLiteral("O'区")});
    // The area field takes the name with its quote.
    WithModal<TfrmCompanySet>([this] { window->memberFind(); },
                              [&](TfrmCompanySet* d) {
                                  // The area is typed as edit text with its apostrophe, not picked
                                  // from the list, and the search still finds the company.
                                  d->cboArea->setEditText(QStringLiteral("O'区"));
                                  d->btnSave()->click();
                              });
    EXPECT_EQ(column(window->grid(), "CName"), QStringList{kQuoted});

    TfrmCompanyQry picker;
    picker.setKind(CompanyKind::Customer);
    QSqlRecord picked;
    WithModal<TfrmCompanyQry>([&] { picker.exec(); },
                              [&](TfrmCompanyQry* d) {
                                  // "'nei" is a lowercase part of "O'Neil" that includes the
                                  // apostrophe. Activating the single row accepts the picker,
                                  // which then reports both the company name and its area name.
                                  d->textField()->setText(QStringLiteral("'nei"));
                                  d->findChild<QPushButton*>(QStringLiteral("btnQry"))->click();
                                  ASSERT_EQ(d->grid()->rowCount(), 1);
                                  emit d->grid()->rowActivated(0);
                              });
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedRecord().value(QStringLiteral("CName")).toString(), kQuoted);
    EXPECT_EQ(picker.selectedRecord().value(QStringLiteral("AName")).toString(), QStringLiteral("O'区"));
    // Only a customer exists, so the supplier picker lists nothing.
    picker.setKind(CompanyKind::Supplier);
    WithModal<TfrmCompanyQry>([&] { picker.exec(); },
                              [&](TfrmCompanyQry* d) { EXPECT_TRUE(d->grid()->isEmpty()); });
}
