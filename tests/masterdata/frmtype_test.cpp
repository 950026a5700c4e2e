/*
 * Drives the goods-management window end to end against a fresh SQLite test database. A UiSession
 * collects the messages the code would show. Modal dialogs are answered by the callbacks queued
 * with whenModal before each button that opens one. The tests add categories and goods, find,
 * modify and delete them, and export and print the grid. They also check that the purchase price
 * is hidden and never written when the session lacks that right. The goods picker and the
 * read-only goods detail window are covered as well.
 */
#include "fixture.h"
#include "uifixture.h"

#include "common/ui/export.h"
#include "common/ui/labelededit.h"
#include "common/xlsx.h"
#include "masterdata/goods.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmgoods.h"
#include "masterdata/ui/frmgoods2.h"
#include "masterdata/ui/frmgoodsqry.h"
#include "masterdata/ui/frmtype.h"
#include "masterdata/ui/recordgrid.h"
#include "report/listprint.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "support/documentoflines.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::TestDb;

namespace {

// The name holds a quote, a SQL LIKE wildcard and a non-Latin character at once, so one value
// tests quoting, literal matching and Unicode in finds, exports and PDFs.
const QString kTricky = QStringLiteral("O'Neil 5%钉");

// Types a code and a name into an open category dialog and presses OK. The assertion stops the
// helper early if the dialog lacks the code field.
void fillNode(QWidget* dlg, const QString& code, const QString& name)
{
    auto* codeEdit = child<TLabeledEdit>(dlg, QStringLiteral("ledTypeNo"));
    ASSERT_TRUE(codeEdit);
    codeEdit->setText(code);
    child<TLabeledEdit>(dlg, QStringLiteral("ledTypeName"))->setText(name);
    child<QPushButton>(dlg, QStringLiteral("btnOK"))->click();
}

// Reads one field of every grid row in display order, so a test can compare a whole column with
// one list.
QStringList gridColumn(const TRecordGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->cellText(r, field);
    return out;
}

// Adds the categories A01 (with A0101 below it) through the category dialog.
void addCategories(TfrmType& w)
{
    // Selecting the root first makes A01 a top-level category. The second add, below, runs with
    // A01 selected, so A0101 becomes its child.
    w.tree()->setCurrentItem(w.rootItem());
    whenModal([](QWidget* dlg) { fillNode(dlg, QStringLiteral("A01"), QStringLiteral("原料")); });
    w.btnAddTypeClick();
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("A01 原料")));
    whenModal([](QWidget* dlg) {
        // The code starts as the parent's; a code outside it is refused first.
        EXPECT_EQ(child<TLabeledEdit>(dlg, QStringLiteral("ledTypeNo"))->text(), QStringLiteral("A01"));
        // B01 does not start with the parent code A01, so saving is refused and the dialog stays
        // open for the corrected code.
        fillNode(dlg, QStringLiteral("B01"), QStringLiteral("钢材"));
        EXPECT_TRUE(dlg->isVisible());
        fillNode(dlg, QStringLiteral("A0101"), QStringLiteral("钢材"));
    });
    w.btnAddTypeClick();
}

}  // namespace

// Each test gets its own empty SQLite database; SetUp stops the test if that database could not be
// opened.
class FrmTypeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()); }
    TestDb t{QStringLiteral("sqlite")};
};

TEST_F(FrmTypeTest, CategoriesGoodsFindExportAndPrint)
{
    UiSession session(t.db(), true);
    TfrmType w;
    w.show();
    QApplication::processEvents();
    // The window title and the root node's text, including its leading space, are fixed strings
    // shown in the UI.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("货物管理"));
    EXPECT_EQ(w.rootItem()->text(0), QStringLiteral(" 货物类别列表"));
    addCategories(w);
    // There are three messages: the first add succeeds, B01 is refused with the prefix rule, and
    // A0101 is then added.
    EXPECT_EQ(UiSession::take(),
              (QStringList{"新增成功！", "子类编号必须以“A01”开头，请修改！", "新增成功！"}));
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("A0101 钢材")));
    EXPECT_EQ(w.selectedCode(), QStringLiteral("A0101"));

    // Two goods in a row through the dialog in add mode, numbered automatically.
    w.chkAutoNo()->setChecked(true);
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("A01 原料")));
    // With automatic numbering on and A01 selected, the dialog opens on category 原料 with the
    // number A01001. That number is the category code followed by the first three-digit tail.
    whenModal([](QWidget* dlg) {
        auto* goods = static_cast<TfrmGoods*>(dlg);
        EXPECT_EQ(goods->cboType->currentText(), QStringLiteral("原料"));
        EXPECT_EQ(goods->ledGNo->text(), QStringLiteral("A01001"));
        goods->ledGName->setText(kTricky);
        goods->ledInPrice->setText(QStringLiteral("2.5"));
        goods->ledPrice->setText(QStringLiteral("3"));
        goods->ledUStock->setText(QStringLiteral("100"));
        goods->btnSave()->click();
        // After a save in add mode the dialog stays open and proposes the next number, A01002.
        EXPECT_TRUE(goods->isVisible());  // open for the next goods
        EXPECT_EQ(goods->ledGNo->text(), QStringLiteral("A01002"));
        goods->ledGName->setText(QStringLiteral("铁钉"));
        goods->ledPrice->setText(QStringLiteral("-1"));
        goods->btnSave()->click();         // refused: negative price
        goods->ledPrice->setText(QStringLiteral("1"));
        goods->btnSave()->click();
        goods->btnCancel()->click();
    });
    w.memberAdd();
    // The refused price of -1 is the only message collected; the two successful saves in this
    // dialog report nothing.
    EXPECT_EQ(UiSession::take(), QStringList{"请输入大于0的数!"});
    EXPECT_EQ(w.Tag, 0);
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("GNo")), (QStringList{"A01001", "A01002"}));
    // The second goods got no purchase price, so its cell shows 0.00. Both cells are formatted
    // with two decimals.
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("InPrice")), (QStringList{"2.50", "0.00"}));  // prices as money
    EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("InPrice")));

    // Find by the exact name holding a quote and a '%'.
    whenModal([](QWidget* dlg) {
        auto* goods = static_cast<TfrmGoods*>(dlg);
        // Find reuses the goods dialog, which opens with an empty number field. Saving it runs the
        // search on the fields filled in.
        EXPECT_EQ(goods->ledGNo->text(), QString());
        goods->ledGName->setText(kTricky);
        goods->btnSave()->click();
    });
    w.memberFind();
    // Only A01001 matches the exact tricky name; the quote and the '%' are not treated as SQL
    // syntax.
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("GNo")), QStringList{"A01001"});
    EXPECT_TRUE(UiSession::take().isEmpty());

    // Export, read back.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("goods.xlsx"));
    // The hook returns the temporary path in place of asking the user for a file name. It is
    // cleared right after, so later code does not reuse it.
    setExportFileHook([xlsx](QWidget*, const QString&) { return xlsx; });
    w.tree()->setCurrentItem(w.rootItem());
    // Selecting the root empties the grid; reselecting A01 reloads its two goods before the
    // export.
    EXPECT_TRUE(w.grid()->isEmpty());
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("A01 原料")));
    w.SpeedButton2Click();
    setExportFileHook(nullptr);
    EXPECT_EQ(UiSession::take(), QStringList{"数据导出成功！"});
    QList<SheetData> sheets;
    ASSERT_TRUE(ReadWorkbook(xlsx, &sheets));
    const SheetData* sheet = FindSheet(sheets, QStringLiteral("货物列表"));
    ASSERT_TRUE(sheet);
    // The sheet has four rows: a title row, a header row and one row for each of the two goods.
    ASSERT_EQ(sheet->rows.size(), 4);
    EXPECT_EQ(sheet->rows[0][0], QStringLiteral("货物列表"));
    EXPECT_EQ(sheet->rows[1], (QStringList{"类别", "货物编号", "品名规格", "颜色", "单位", "进价", "售价", "备注", "条码"}));
    // Unlike the grid, the exported prices are plain numbers: 2.5, not 2.50.
    EXPECT_EQ(sheet->rows[2].mid(0, 7), (QStringList{"原料", "A01001", kTricky, "", "", "2.5", "3"}));

    // The print preview, its pages written to PDF and read back.
    report::Document previewed;
    // The hook copies the rendered document out of the preview, so its pages can be checked
    // without a visible preview window.
    setPreviewHook([&previewed](TReportPreview& p) { previewed = p.document(); });
    w.btnPrintClick();
    setPreviewHook(nullptr);
    ASSERT_EQ(previewed.pageCount(), 1);
    EXPECT_EQ(previewed.title, QStringLiteral("资料报表"));
    const QString pdf = dir.filePath(QStringLiteral("goods.pdf"));
    ASSERT_TRUE(report::WritePdf(previewed, pdf));
    const QString text = pdfText(pdf);
    for (const QString& s : {QStringLiteral("货物资料报表"), QStringLiteral("A01001"), QStringLiteral("A01002"), kTricky})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // The pattern allows whitespace around the page number, because text read back from a PDF may
    // split the characters.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页"))));
}

TEST_F(FrmTypeTest, ClickingTheSelectedCategoryAgainListsItsGoodsAfresh)
{
    UiSession session(t.db(), true);
    // The category is written straight into the database before the window opens, so the window
    // loads it at startup.
    addCategory(t.db(), QString(), QStringLiteral("A01"), QStringLiteral("原料"));
    TfrmType w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("A01 原料")));
    EXPECT_TRUE(gridColumn(w.grid(), QStringLiteral("GNo")).isEmpty());
    addGoods(t.db(), QStringLiteral("A01"), QStringLiteral("A01001"), QStringLiteral("铁钉"), 2.5, 3);  // another workstation
    const QRect node = w.tree()->visualItemRect(w.tree()->currentItem());
    // A mouse click on the node that is already current must reload the goods, so the row added
    // behind the window's back appears.
    QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, node.center());
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("GNo")), QStringList{QStringLiteral("A01001")});
    // Prices are shown as money.
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("InPrice")), QStringList{QStringLiteral("2.50")});
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("Price")), QStringList{QStringLiteral("3.00")});
}

TEST_F(FrmTypeTest, ModifyRenumbersAndDeleteIsRefusedForDocumentedGoods)
{
    UiSession session(t.db(), true);
    // One goods, B2001, is named by a document line in OutOrderSub. The other, B2002, is named by
    // none; the two differ only in that.
    addCategory(t.db(), QString(), QStringLiteral("B2"), QStringLiteral("五金"));
    const qint64 gid = addGoods(t.db(), QStringLiteral("B2"), QStringLiteral("B2001"), QStringLiteral("螺母"), 4);
    addGoods(t.db(), QStringLiteral("B2"), QStringLiteral("B2002"), QStringLiteral("螺栓"));
    qftest::addDocumentOfLines(t.db(), QStringLiteral("OutOrderSub"), QStringLiteral("1"));
    t.db().execute(QStringLiteral("insert into OutOrderSub(OrderNo,GID,GNo,GName) values('1',?,'B2001','螺母')"), {gid});
    TfrmType w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("B2 五金")));
    ASSERT_EQ(w.grid()->rowCount(), 2);
    whenModal([](QWidget* dlg) {
        auto* goods = static_cast<TfrmGoods*>(dlg);
        EXPECT_EQ(goods->cboType->currentText(), QStringLiteral("五金"));
        // Modify mode fills the dialog from the selected first row, with the purchase price of 4
        // shown as money.
        EXPECT_EQ(goods->ledInPrice->text(), QStringLiteral("4.00"));
        goods->ledGNo->setText(QStringLiteral("B2002"));
        goods->ledGNo->edit()->deselect();
        goods->btnSave()->click();  // taken: the number is put right next
        // After the duplicate refusal, the number field gets focus and its text is selected, so
        // the user can type over it at once.
        EXPECT_EQ(goods->ledGNo->edit()->selectedText(), QStringLiteral("B2002"));
        EXPECT_EQ(goods->focusWidget(), static_cast<QWidget*>(goods->ledGNo->edit()));
        goods->ledGNo->setText(QStringLiteral("B2009"));
        goods->btnSave()->click();
    });
    w.memberModify();
    EXPECT_EQ(UiSession::take(), (QStringList{"此货物编号已经存在！", "修改成功！"}));
    EXPECT_EQ(w.grid()->currentRecord().value("GNo").toString(), QStringLiteral("B2009"));
    // Renumbering also rewrites the copy of the number stored in the document line.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select GNo from OutOrderSub")).toString(), QStringLiteral("B2009"));

    w.memberDelete();
    // Deleting asks for confirmation first and is then refused, because the renamed goods B2009 is
    // still used by a document.
    EXPECT_EQ(UiSession::take(), (QStringList{"确定要删除吗？", "货物“B2009”已在单据中使用，不能删除！"}));
    EXPECT_EQ(w.grid()->rowCount(), 2);
    ASSERT_TRUE(w.grid()->selectWhere(QStringLiteral("GNo"), QStringLiteral("B2002")));
    w.memberDelete();
    // B2002 is named by no document, so after the confirmation it is deleted and only B2009
    // remains.
    EXPECT_EQ(gridColumn(w.grid(), QStringLiteral("GNo")), QStringList{"B2009"});

    // The category that still holds goods stays.
    w.btnDelTypeClick();
    // Deleting a category asks two confirmations and is then refused while the category still
    // holds goods.
    EXPECT_EQ(UiSession::take(), (QStringList{"确定要删除吗？", "确定要删除此类物品吗？", "分类下有产品，不能删除！"}));
}

TEST_F(FrmTypeTest, WithoutRight108NoPurchasePriceIsShownOrWritten)
{
    // The session is created with full rights off and only rights 104 and 109 granted, so
    // purchase-price fields are hidden.
    UiSession session(t.db(), false, {104, 109});
    addCategory(t.db(), QString(), QStringLiteral("C"), QStringLiteral("成品"));
    const qint64 gid = addGoods(t.db(), QStringLiteral("C"), QStringLiteral("C001"), QStringLiteral("桌"), 88);
    TfrmType w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("C 成品")));
    EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("InPrice")));
    whenModal([](QWidget* dlg) {
        auto* goods = static_cast<TfrmGoods*>(dlg);
        EXPECT_FALSE(goods->ledInPrice->isVisible());
        // The hidden purchase-price field stays empty rather than holding the stored 88.
        EXPECT_EQ(goods->ledInPrice->text(), QString());
        goods->ledGName->setText(QStringLiteral("大桌"));
        goods->btnSave()->click();
    });
    w.memberModify();
    // Saving with an empty, hidden purchase price leaves the stored value untouched instead of
    // writing zero.
    EXPECT_DOUBLE_EQ(GoodsByGid(t.db(), gid)->value("InPrice").toDouble(), 88.0);  // kept

    whenModal([](QWidget* dlg) {
        auto* goods = static_cast<TfrmGoods*>(dlg);
        goods->ledGNo->setText(QStringLiteral("C002"));
        goods->ledGName->setText(QStringLiteral("椅"));
        goods->btnSave()->click();
        goods->btnCancel()->click();
    });
    w.memberAdd();
    ASSERT_TRUE(w.grid()->selectWhere(QStringLiteral("GNo"), QStringLiteral("C002")));
    // Added without a purchase price, the new goods also gets a cost of 0.
    EXPECT_DOUBLE_EQ(w.grid()->currentRecord().value("AvePrice").toDouble(), 0.0);

    const ExportSheet sheet = RecordListSheet(w.grid(), w.goodsExport());
    ASSERT_EQ(sheet.rows.size(), 2);
    // Column 5 is 进价 in the export layout; it is blanked for both rows.
    EXPECT_EQ(sheet.rows[0][5], QString());  // 进价 left empty
    const report::Document doc = report::RenderListPrint(w.goodsListPrint());
    // The printed list must not leak the stored purchase price 88.
    EXPECT_FALSE(doc.pageText(0).contains(QStringLiteral("88")));

    TfrmGoodsQry picker;
    whenModal([](QWidget* dlg) {
        auto* p = static_cast<TfrmGoodsQry*>(dlg);
        // The picker grid hides the purchase-price column under the same rights.
        EXPECT_FALSE(p->grid()->isColumnVisible(QStringLiteral("InPrice")));
        p->reject();
    });
    picker.exec();
}

TEST_F(FrmTypeTest, GoodsPickerFindsTypedWildcardsLiterallyAndReturnsTheRow)
{
    UiSession session(t.db(), true);
    addCategory(t.db(), QString(), QStringLiteral("A1"), QStringLiteral("材料"));
    addCategory(t.db(), QString(), QStringLiteral("B1"), QStringLiteral("成品"));
    const qint64 gid = addGoods(t.db(), QStringLiteral("A1"), QStringLiteral("M1"), kTricky, 2, 3);
    addGoods(t.db(), QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("O'Neil 55钉"));
    setStock(t, gid, QStringLiteral("01"), 7);
    TfrmGoodsQry picker;
    whenModal([](QWidget* dlg) {
        auto* p = static_cast<TfrmGoodsQry*>(dlg);
        EXPECT_EQ(p->grid()->rowCount(), 2);  // everything at first
        // A text no stored text can hold finds nothing, with no SQL error.
        UiSession::take();
        // A NUL character cannot occur in any stored text. The search returns no rows with a
        // not-found message rather than a database error.
        p->textField()->setText(QStringLiteral("5") + QChar(0) + QStringLiteral("%"));
        p->btnQryClick();
        EXPECT_EQ(p->grid()->rowCount(), 0);
        EXPECT_EQ(UiSession::take(), QStringList{QStringLiteral("没有找到记录！")});
        // '%' is matched literally, so 5% finds the tricky name but not O'Neil 55钉.
        p->textField()->setText(QStringLiteral("5%"));
        p->btnQryClick();
        ASSERT_EQ(p->grid()->rowCount(), 1);
        // Activating a row accepts the dialog. The selected record carries the stock of 7 that
        // setStock put in warehouse 01.
        emit p->grid()->rowActivated(0);
    });
    ASSERT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedRecord().value("GNo").toString(), QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(picker.selectedRecord().value("Stock").toDouble(), 7.0);

    // Only materials when the caller says so; a category typed by code.
    picker.setMaterialsOnly(true);
    whenModal([](QWidget* dlg) {
        auto* p = static_cast<TfrmGoodsQry*>(dlg);
        p->textField()->setText(QString());
        // The category is typed as its code. The search resolves B1 and shows the category name,
        // then finds nothing because materials only is set.
        p->categoryField()->setEditText(QStringLiteral("B1"));
        p->btnQryClick();
        EXPECT_EQ(p->categoryField()->currentText(), QStringLiteral("成品"));
        EXPECT_EQ(p->grid()->rowCount(), 0);
        p->reject();
    });
    picker.exec();
    // The not-found message from this search is read after exec returns.
    EXPECT_EQ(UiSession::take(), QStringList{"没有找到记录！"});
}

TEST_F(FrmTypeTest, GoodsDetailShowsStockAndHidesThePurchasePriceWithoutRight108)
{
    addCategory(t.db(), QString(), QStringLiteral("C"), QStringLiteral("成品"));
    const qint64 gid = addGoods(t.db(), QStringLiteral("C"), QStringLiteral("C001"), QStringLiteral("桌"), 88, 120);
    setStock(t, gid, QStringLiteral("01"), 4);
    // The same goods are shown once with full rights and once without. The rights only decide
    // whether the purchase price is visible and filled.
    for (const bool full : {true, false}) {
        UiSession session(t.db(), full);
        TfrmGoods2 detail;
        // Setting the number before show is enough for the window to load the rest of the goods'
        // fields.
        detail.ledGNo->setText(QStringLiteral("C001"));
        detail.show();
        EXPECT_EQ(detail.ledGName->text(), QStringLiteral("桌"));
        EXPECT_EQ(detail.ledPrice->text(), QStringLiteral("120.00"));
        EXPECT_EQ(detail.ledStock->text(), QStringLiteral("4"));
        EXPECT_EQ(detail.ledInPrice->isVisible(), full);
        EXPECT_EQ(detail.ledInPrice->text(), full ? QStringLiteral("88.00") : QString());
    }
}
