/*
 * Tests the stock query window, the warehouse list and the stock picker on an SQLite database with
 * two materials in category A1 and one product in B1. Warehouse 01 holds opening stock of 12 for
 * M1 and 3 for M2, which gives the expected stock value and, against each goods' upper and lower
 * limit, the row colours. The stock window is checked in its two query setups, on opening, and
 * with a restricted session; dialogs are driven through whenModal.
 */
#include "fixture.h"
#include "uifixture.h"

#include "common/ui/labelededit.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmgoodsstockqry.h"
#include "masterdata/ui/frmstockset.h"
#include "masterdata/ui/frmstoremanage.h"
#include "masterdata/ui/recordgrid.h"
#include "report/listprint.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::TestDb;

class FrmStockTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        addCategory(t.db(), QString(), QStringLiteral("A1"), QStringLiteral("材料"));
        addCategory(t.db(), QString(), QStringLiteral("B1"), QStringLiteral("成品"));
        // The values are purchase price, sale price, upper limit and lower limit: M1 2.5, 4, 10, 2
        // and M2 1, 2, 20, 5. P1 has limits 5 and 0 and no stock row.
        const qint64 m1 = addGoods(t.db(), QStringLiteral("A1"), QStringLiteral("M1"), QStringLiteral("铁丝"), 2.5, 4, 10, 2);
        const qint64 m2 = addGoods(t.db(), QStringLiteral("A1"), QStringLiteral("M2"), QStringLiteral("钢板"), 1, 2, 20, 5);
        addGoods(t.db(), QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("桌子"), 100, 120, 5, 0);
        setStock(t, m1, QStringLiteral("01"), 12);  // above 10: blue
        setStock(t, m2, QStringLiteral("01"), 3);   // below 5: red
    }
    TestDb t{QStringLiteral("sqlite")};
};

TEST_F(FrmStockTest, StockQueryValueColoursAndPrint)
{
    UiSession session(t.db(), true);
    TfrmStoreManage w;
    w.setupMaterialQuery();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("材料仓查询"));
    EXPECT_EQ(w.qrltitle, QStringLiteral("材料仓库存报表"));
    EXPECT_EQ(w.cboPName->count(), 2);  // the material names
    // Switching from the material setup to the general one changes the window title and the report
    // title, but keeps the name list already loaded.
    w.setupStockQuery();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存查询"));
    EXPECT_EQ(w.qrltitle, QStringLiteral("库存报表"));
    EXPECT_EQ(w.cboPName->count(), 2);  // kept

    w.btnFindClick();
    EXPECT_TRUE(w.panProduct->isVisible());
    EXPECT_FALSE(w.DBGrid1->isEnabled());
    UiSession::answer() = QMessageBox::No;
    // An empty find asks about listing everything. No makes the call return false, and Yes runs
    // the query.
    EXPECT_FALSE(w.btnFOKClick());
    UiSession::answer() = QMessageBox::Yes;
    ASSERT_TRUE(w.btnFOKClick());
    EXPECT_EQ(UiSession::take(), (QStringList{"您想查询所有记录吗？", "您想查询所有记录吗？"}));
    EXPECT_FALSE(w.panProduct->isVisible());
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    // 12 x 2.5 + 3 x 1 + empty x 100
    EXPECT_EQ(w.labAllMoney->text(), QStringLiteral("库存金额：33.00"));
    EXPECT_TRUE(w.labAllMoney->isVisible());

    QAbstractItemModel* model = w.DBGrid1->model();
    // Reads the foreground role of column 6 in the grid model; it is invalid where the window sets
    // no colour.
    auto colour = [&](int row) {
        return model->data(model->index(row, 6), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(w.DBGrid1->cellText(0, QStringLiteral("GNo")), QStringLiteral("M1"));
    EXPECT_EQ(colour(0), QColor(Qt::blue));
    EXPECT_EQ(colour(1), QColor(Qt::red));
    EXPECT_FALSE(colour(2).isValid());  // no stock, no lower limit: not coloured
    EXPECT_EQ(w.DBGrid1->cellText(2, QStringLiteral("Stock")), QString());

    // A category typed by code resolves to its name; nothing found keeps the panel.
    w.btnFindClick();
    w.cboType->setEditText(QStringLiteral("B1"));
    w.chkLow->setChecked(true);
    // The code B1 is replaced by its name. No goods in B1 qualifies as low stock, so the find
    // fails and the panel stays open.
    EXPECT_FALSE(w.btnFOKClick());
    EXPECT_EQ(w.cboType->currentText(), QStringLiteral("成品"));
    EXPECT_EQ(UiSession::take(), QStringList{"没有找到记录！"});  // " 没有找到记录！    " trimmed
    EXPECT_TRUE(w.panProduct->isVisible());
    w.chkHigh->setChecked(true);
    // Ticking high clears low. With no category set, only M1 is above its upper limit, giving one
    // row.
    EXPECT_FALSE(w.chkLow->isChecked());
    w.cboType->setEditText(QString());
    ASSERT_TRUE(w.btnFOKClick());
    EXPECT_EQ(w.DBGrid1->rowCount(), 1);

    report::Document previewed;
    setPreviewHook([&previewed](TReportPreview& p) { previewed = p.document(); });
    w.btnFindClick();
    w.btnPrintClick();  // refused while the panel is open
    // Nothing was previewed, so the captured document has no pages.
    EXPECT_EQ(previewed.pageCount(), 0);
    w.btnFCancelClick();
    w.btnPrintClick();
    setPreviewHook(nullptr);
    EXPECT_EQ(previewed.title, QStringLiteral("库存报表"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stock.pdf"));
    ASSERT_TRUE(report::WritePdf(previewed, pdf));
    const QString text = pdfText(pdf);
    for (const char* s : {"库存报表", "M1", "铁丝", "12"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页"))));
}

TEST_F(FrmStockTest, OpensWithTheStockOfWarehouse01AndNoColourWithoutLimits)
{
    // Zero limits on every goods mean no cell in any row or column may carry a foreground or
    // background colour.
    t.db().exec(QStringLiteral("update Goods set UStock = 0, LStock = 0"));
    UiSession session(t.db(), true);
    TfrmStoreManage w;
    w.show();
    QApplication::processEvents();
    // Constructing and showing the window loads the stock at once, with no question asked.
    EXPECT_TRUE(UiSession::take().isEmpty());  // no question, no click
    EXPECT_FALSE(w.panProduct->isVisible());
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    EXPECT_EQ(w.labAllMoney->text(), QStringLiteral("库存金额：33.00"));
    QAbstractItemModel* model = w.DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int col = 0; col < model->columnCount(); ++col) {
            const QModelIndex i = model->index(row, col);
            EXPECT_FALSE(model->data(i, Qt::ForegroundRole).value<QColor>().isValid()) << row << "," << col;
            EXPECT_FALSE(model->data(i, Qt::BackgroundRole).value<QColor>().isValid()) << row << "," << col;
        }
}

TEST_F(FrmStockTest, WithoutRight108NoStockValueNorPurchasePrice)
{
    // This session, built with false and right 206, is expected to hide the stock value label and
    // the InPrice column, and to leave InPrice out of the print layout.
    UiSession session(t.db(), false, {206});
    TfrmStoreManage w;
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.labAllMoney->isVisible());
    EXPECT_FALSE(w.DBGrid1->isColumnVisible(QStringLiteral("InPrice")));
    const report::ListPrint lp = w.stockListPrint();
    for (const report::ListColumn& c : lp.columns)
        EXPECT_NE(c.field, QStringLiteral("InPrice"));
}

TEST_F(FrmStockTest, WarehouseListThroughItsDialog)
{
    UiSession session(t.db(), true);
    TfrmStockSet w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("仓库设置"));
    // One warehouse row is there before any add.
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // Number 01 is refused as a duplicate, then 02 is saved.
    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新增仓库"));
        child<TLabeledEdit>(dlg, QStringLiteral("ledStockNo"))->setText(QStringLiteral("01"));
        child<TLabeledEdit>(dlg, QStringLiteral("ledStockName"))->setText(QStringLiteral("二号仓"));
        child<QPushButton>(dlg, QStringLiteral("btnOK"))->click();
        child<TLabeledEdit>(dlg, QStringLiteral("ledStockNo"))->setText(QStringLiteral("02"));
        child<QPushButton>(dlg, QStringLiteral("btnOK"))->click();
    });
    w.findChild<QPushButton*>(QStringLiteral("btnAddType"))->click();
    EXPECT_EQ(UiSession::take(), QStringList{"此编号已经存在，请修改！"});
    ASSERT_EQ(w.grid()->rowCount(), 2);

    w.grid()->setCurrentRowIndex(0);
    // Changing the number of 01 is refused and the dialog is cancelled. Deleting 01 asks first and
    // is refused, while row 1, warehouse 02, is deleted.
    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改仓库"));
        EXPECT_EQ(child<TLabeledEdit>(dlg, QStringLiteral("ledStockNo"))->text(), QStringLiteral("01"));
        child<TLabeledEdit>(dlg, QStringLiteral("ledStockNo"))->setText(QStringLiteral("09"));
        child<QPushButton>(dlg, QStringLiteral("btnOK"))->click();
        child<QPushButton>(dlg, QStringLiteral("btnCancel"))->click();
    });
    w.findChild<QPushButton*>(QStringLiteral("btnModiType"))->click();
    w.findChild<QPushButton*>(QStringLiteral("btnDelType"))->click();
    EXPECT_EQ(UiSession::take(), (QStringList{"仓库“01”是所有单据记账的仓库，不能修改编号！", "确定要删除吗？",
                                              "仓库“01”是所有单据记账的仓库，不能删除！"}));
    w.grid()->setCurrentRowIndex(1);
    w.findChild<QPushButton*>(QStringLiteral("btnDelType"))->click();
    EXPECT_EQ(w.grid()->rowCount(), 1);
}

TEST_F(FrmStockTest, StockPickerListsBookedStock)
{
    UiSession session(t.db(), true);
    TfrmGoodsStockQry picker;
    // With materials only, the picker starts with M1 and M2. The name part leaves M2, and
    // activating it accepts the dialog with its number, booked stock 3 and category name.
    picker.setMaterialsOnly(true);
    whenModal([](QWidget* dlg) {
        auto* p = static_cast<TfrmGoodsStockQry*>(dlg);
        EXPECT_EQ(p->grid()->rowCount(), 2);
        p->textField()->setText(QStringLiteral("钢"));
        p->btnQryClick();
        ASSERT_EQ(p->grid()->rowCount(), 1);
        emit p->grid()->rowActivated(0);
    });
    ASSERT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedRecord().value("GNo").toString(), QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(picker.selectedRecord().value("Stock").toDouble(), 3.0);
    EXPECT_EQ(picker.selectedRecord().value("TypeName").toString(), QStringLiteral("材料"));
}
