/*
 * Drives the goods price window through its add, modify, find, delete, print, keyboard and sort
 * paths on an SQLite database seeded with one category and three goods. Each test calls the
 * window's click and exit handlers directly, then checks the grid, the panel state and the
 * messages returned by UiSession::take; UiSession::answer sets the reply to questions. A price is
 * either typed or derived from a goods' base price by a factor, so expected grid values follow
 * from the base prices 100, 50 and 80.
 */
#include "fixture.h"
#include "uifixture.h"

#include "common/ui/labelededit.h"
#include "masterdata/ui/frmpctprice.h"
#include "masterdata/ui/recordgrid.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::TestDb;

namespace {

class FrmPctPriceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        addCategory(t.db(), QString(), QStringLiteral("B1"), QStringLiteral("成品"));
        // PC01 and PC02 share the prefix PC, so "PC" names a group, while P1 names one goods.
        addGoods(t.db(), QStringLiteral("B1"), QStringLiteral("PC01"), QStringLiteral("电脑桌"), 0, 100);
        addGoods(t.db(), QStringLiteral("B1"), QStringLiteral("PC02"), QStringLiteral("电脑椅"), 0, 50);
        addGoods(t.db(), QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("书架"), 0, 80);
        session = std::make_unique<UiSession>(t.db(), true);
        w.show();
        QApplication::processEvents();
    }
    void TearDown() override { UiSession::take(); }
    // "GNo type price" of the rows shown.
    QStringList shown()
    {
        // Rows are read in display order, so the lists compared below depend on the current sort,
        // e.g. "PC01 A 110.00".
        QStringList out;
        for (int r = 0; r < w.DBGrid1->rowCount(); ++r)
            out << QStringLiteral("%1 %2 %3")
                       .arg(w.DBGrid1->cellText(r, QStringLiteral("PNo")), w.DBGrid1->cellText(r, QStringLiteral("pType")),
                            w.DBGrid1->cellText(r, QStringLiteral("pctPrice")));
        return out;
    }
    // Sets the text directly; where the check made on leaving a field matters, the tests call the
    // matching Exit handler themselves.
    static void type(TLabeledEdit* e, const char* text) { e->setText(QString::fromUtf8(text)); }
    TestDb t{QStringLiteral("sqlite")};
    std::unique_ptr<UiSession> session;
    TfrmpctPrice w;
};

}  // namespace

TEST_F(FrmPctPriceTest, AddsPricesForOneGoodsAGroupAndAllGoods)
{
    EXPECT_EQ(w.windowTitle(), QStringLiteral("产品价格管理"));
    EXPECT_TRUE(w.DBGrid1->isEmpty());
    w.btnAddClick();
    EXPECT_EQ(w.Tag, TfrmpctPrice::Add);
    EXPECT_TRUE(w.panProduct->isVisible());
    EXPECT_TRUE(w.Label8->isVisible());
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("新增产品价格"));
    EXPECT_EQ(w.btnFOK->text(), QStringLiteral("保存[&S]"));
    EXPECT_FALSE(w.edJPrice->isEnabled());

    // A prefix of several numbers is a group: it needs a factor.
    type(w.edPNo, "PC");
    // "PC" matches two goods, so no name is filled and saving needs both a type and a factor; the
    // first two saves fail with the type and factor messages.
    EXPECT_TRUE(w.edPNoExit());
    EXPECT_TRUE(w.isGroup());
    EXPECT_EQ(w.edPName->text(), QString());
    EXPECT_FALSE(w.btnFOKClick());
    type(w.edType, "A");
    EXPECT_FALSE(w.btnFOKClick());
    type(w.edUD, "0.1");
    EXPECT_TRUE(w.edUDExit());
    // Factor 0.1 raises each base price by a tenth: 100 gives 110.00 and 50 gives 55.00.
    EXPECT_TRUE(w.btnFOKClick());
    EXPECT_EQ(UiSession::take(), (QStringList{"请输入价格类别！", "请输入基本价的上下浮动范围！", "新增一类产品价格成功！"}));
    EXPECT_EQ(shown(), (QStringList{"PC01 A 110.00", "PC02 A 55.00"}));
    EXPECT_TRUE(w.panProduct->isVisible());  // ready for the next price

    // One goods by its number; saved again, its price is replaced.
    type(w.edPNo, "P1");
    EXPECT_TRUE(w.edPNoExit());
    // A single goods fills its name and its base price 80.00. Saving 72.5 after 75 replaces the
    // row rather than adding one, and the price field is cleared after the save.
    EXPECT_EQ(w.edPName->text(), QStringLiteral("书架"));
    EXPECT_EQ(w.edJPrice->text(), QStringLiteral("80.00"));
    type(w.edType, "A");
    type(w.edPrice, "75");
    EXPECT_TRUE(w.edPriceExit());
    EXPECT_TRUE(w.btnFOKClick());
    type(w.edPrice, "72.5");
    EXPECT_TRUE(w.btnFOKClick());
    EXPECT_EQ(shown(), QStringList{"P1 A 72.50"});
    EXPECT_EQ(w.edPrice->text(), QString());
    // By a part of its name; a factor instead of a price.
    type(w.edPName, "椅");
    // The name part matches only PC02, which fills its number; factor -1 gives 50 × (1 − 1) =
    // 0.00.
    EXPECT_TRUE(w.edPNameExit());
    EXPECT_EQ(w.edPNo->text(), QStringLiteral("PC02"));
    type(w.edUD, "-1");
    EXPECT_TRUE(w.edUDExit());
    EXPECT_TRUE(w.btnFOKClick());
    EXPECT_EQ(shown(), QStringList{"PC02 A 0.00"});
    // Three successes: the two P1 saves and the PC02 save.
    EXPECT_EQ(UiSession::take(), (QStringList{"新增产品价格成功！", "新增产品价格成功！", "新增产品价格成功！"}));

    // Price and factor exclude each other; bad entries are refused.
    type(w.edPrice, "9");
    type(w.edUD, "0.2");
    // Leaving the factor clears a typed price, and leaving the price clears the factor. A factor
    // outside -1 to 1, such as 2, is refused, as are a number and a name matching no goods.
    EXPECT_TRUE(w.edUDExit());
    EXPECT_EQ(w.edPrice->text(), QString());
    type(w.edPrice, "9");
    EXPECT_TRUE(w.edPriceExit());
    EXPECT_EQ(w.edUD->text(), QString());
    type(w.edUD, "2");
    EXPECT_FALSE(w.edUDExit());
    type(w.edUD, "");
    type(w.edPNo, "X9");
    EXPECT_FALSE(w.edPNoExit());
    type(w.edPName, "沙发");
    EXPECT_FALSE(w.edPNameExit());
    EXPECT_EQ(UiSession::take(), (QStringList{"请输入-1到1之间的数！", "请输入正确的产品编号或一类产品(即编号的前几位)！",
                                              "请输入正确的产品名称！"}));

    // All goods.
    w.chkAllpct->setChecked(true);
    // With all goods ticked, the number field is disabled and the name cleared. An empty factor is
    // refused; factor 0 keeps each base price, and the type field is emptied after the save.
    w.chkAllpctClick();
    EXPECT_FALSE(w.edPNo->isEnabled());
    EXPECT_EQ(w.edPName->text(), QString());
    type(w.edType, "C");
    type(w.edUD, "");
    EXPECT_FALSE(w.btnFOKClick());
    type(w.edUD, "0");
    EXPECT_TRUE(w.btnFOKClick());
    EXPECT_EQ(UiSession::take(), (QStringList{"请输入基本价的上下浮动范围！", "新增所有产品价格成功！"}));
    EXPECT_EQ(shown(), (QStringList{"P1 C 80.00", "PC01 C 100.00", "PC02 C 50.00"}));
    EXPECT_EQ(w.edType->text(), QString());

    // Cancel hides the panel, returns to Idle and undoes the all-goods state.
    w.btnFCancelClick();
    EXPECT_FALSE(w.panProduct->isVisible());
    EXPECT_EQ(w.Tag, TfrmpctPrice::Idle);
    EXPECT_TRUE(w.edPNo->isEnabled());
    EXPECT_FALSE(w.chkAllpct->isChecked());
}

TEST_F(FrmPctPriceTest, ModifiesFindsDeletesAndPrints)
{
    w.btnAddClick();
    w.chkAllpct->setChecked(true);
    w.chkAllpctClick();
    type(w.edType, "C");
    type(w.edUD, "0");
    // Type C uses factor 0, and type D uses factor 0.5: 80 gives 120, 100 gives 150, and 50 gives
    // 75.
    ASSERT_TRUE(w.btnFOKClick());
    type(w.edType, "D");
    type(w.edUD, "0.5");
    ASSERT_TRUE(w.btnFOKClick());
    w.btnFCancelClick();
    UiSession::take();
    ASSERT_EQ(shown(), (QStringList{"P1 D 120.00", "PC01 D 150.00", "PC02 D 75.00"}));

    // Modify keeps goods and type and changes the price only.
    w.DBGrid1->setCurrentRowIndex(1);
    w.btnEditClick();
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("修改产品价格"));
    EXPECT_FALSE(w.Label8->isVisible());
    EXPECT_FALSE(w.edPNo->isEnabled());
    EXPECT_FALSE(w.edType->isEnabled());
    EXPECT_EQ(w.edPNo->text(), QStringLiteral("PC01"));
    EXPECT_EQ(w.edPrice->text(), QStringLiteral("150.00"));
    // The edit panel is open here, so the delete call must leave all three rows.
    w.btnDeleteClick();  // nothing while the panel is shown
    EXPECT_EQ(w.DBGrid1->rowCount(), 3);
    type(w.edPrice, "");
    type(w.edUD, "0.2");  // from the base price 100
    // The factor applies to the base price, so 100 × 1.2 = 120.00 rather than 150 × 1.2. The
    // selection stays on row 1 after the panel closes.
    EXPECT_TRUE(w.btnFOKClick());
    EXPECT_EQ(UiSession::take(), QStringList{"修改产品价格成功！"});
    EXPECT_FALSE(w.panProduct->isVisible());
    EXPECT_EQ(shown(), (QStringList{"P1 D 120.00", "PC01 D 120.00", "PC02 D 75.00"}));
    EXPECT_EQ(w.DBGrid1->currentRowIndex(), 1);
    // Deleted elsewhere meanwhile: refused, no success shown.
    w.btnEditClick();
    // The row goes while the edit is open, so the save finds nothing to change and fails with only
    // the refusal message.
    t.db().execute(QStringLiteral("delete from GoodsPrice where PriceType='D' and GID=(select GID from Goods where GNo='PC01')"));
    type(w.edPrice, "1");
    EXPECT_FALSE(w.btnFOKClick());
    EXPECT_EQ(UiSession::take(), QStringList{"此记录已被其他用户修改或删除，请刷新后重试！"});
    w.btnFCancelClick();

    // Find.
    w.btnFindClick();
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("查找产品价格"));
    EXPECT_EQ(w.btnFOK->text(), QStringLiteral("查询[&Q]"));
    EXPECT_TRUE(w.edJPrice->isEnabled());
    EXPECT_FALSE(w.edUD->isEnabled());
    UiSession::answer() = QMessageBox::No;
    EXPECT_FALSE(w.btnFOKClick());
    type(w.edType, "Z");
    EXPECT_FALSE(w.btnFOKClick());
    EXPECT_EQ(UiSession::take(), (QStringList{"您想查询所有产品价格吗？", "没有找到记录！"}));
    type(w.edType, "");
    type(w.edPNo, "pc");
    type(w.edJPrice, "50");
    // Lower-case "pc" still matches, and base price 50 narrows the result to PC02's C and D rows.
    ASSERT_TRUE(w.btnFOKClick());
    EXPECT_FALSE(w.panProduct->isVisible());
    EXPECT_EQ(shown(), (QStringList{"PC02 C 50.00", "PC02 D 75.00"}));

    // Delete one price, then a whole type.
    UiSession::answer() = QMessageBox::Yes;
    w.DBGrid1->setCurrentRowIndex(0);
    // Row 0 is PC02 C. Deleting the type then removes the remaining D price, PC02 D; PC01 D was
    // removed directly above.
    w.btnDeleteClick();
    EXPECT_EQ(shown(), QStringList{"PC02 D 75.00"});
    w.btnDelSortClick();
    EXPECT_EQ(UiSession::take(), (QStringList{"您确定要删除此产品此类价格吗！", "您确定要删除价格类别为：“D”类的所有产品吗？",
                                              "删除此类价格产品成功"}));
    EXPECT_TRUE(w.DBGrid1->isEmpty());
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from GoodsPrice")).toInt(), 2);  // P1 C, PC01 C

    // Print the list.
    w.btnFindClick();
    // Yes is still the answer, so an empty find lists all remaining prices before printing.
    ASSERT_TRUE(w.btnFOKClick());
    report::Document previewed;
    // The hook copies the previewed document so it can be written to PDF and searched for the
    // title, the headers and row values.
    setPreviewHook([&previewed](TReportPreview& p) { previewed = p.document(); });
    w.btnPrintClick();
    setPreviewHook(nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prices.pdf"));
    ASSERT_TRUE(report::WritePdf(previewed, pdf));
    const QString text = pdfText(pdf);
    for (const char* s : {"产品价格报表", "产品编号", "价格类别", "销货价", "书架", "PC01", "100"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// Enter in the panel goes to the field the operator fills next: the type
// after a number when it is empty, else the price; from the type to the
// price (the factor when the price is closed); from an empty price to the
// factor, else to 保存; from the factor to 保存.
TEST_F(FrmPctPriceTest, EnterMovesThroughThePanelInTheOrderOfFilling)
{
    QApplication::setActiveWindow(&w);
    // Focuses the edit, presses Return, lets events run and returns the widget that has focus
    // afterwards.
    auto enterIn = [&](TLabeledEdit* e) {
        e->edit()->setFocus();
        QTest::keyClick(e->edit(), Qt::Key_Return);
        QApplication::processEvents();
        return QApplication::focusWidget();
    };
    w.btnAddClick();
    type(w.edPNo, "PC01");
    EXPECT_EQ(enterIn(w.edPNo), w.edType->edit());
    EXPECT_EQ(w.edPName->text(), QStringLiteral("电脑桌"));  // the number's check ran
    type(w.edType, "A");
    // Once the type is filled, Enter in the number skips to the price.
    EXPECT_EQ(enterIn(w.edPNo), w.edPrice->edit());
    EXPECT_EQ(enterIn(w.edType), w.edPrice->edit());
    EXPECT_EQ(enterIn(w.edPrice), w.edUD->edit());  // no price yet: the factor
    EXPECT_EQ(enterIn(w.edUD), w.btnFOK);
    type(w.edPrice, "12");
    EXPECT_EQ(enterIn(w.edPrice), w.btnFOK);
    EXPECT_EQ(enterIn(w.edPNo), w.btnFOK);  // type and price filled
    EXPECT_EQ(enterIn(w.edPName), w.edType->edit());
    w.chkAllpct->setChecked(true);
    w.chkAllpctClick();
    // For all goods there is no price field to fill, so the type leads to the factor.
    EXPECT_EQ(enterIn(w.edType), w.edUD->edit());  // no price for all goods
    w.btnFCancelClick();

    w.btnFindClick();
    type(w.edJPrice, "100");
    // In find mode, the base price leads to the type.
    EXPECT_EQ(enterIn(w.edJPrice), w.edType->edit());
    w.btnFCancelClick();
    UiSession::take();
}

// Only the product number and the price type sort the list.
TEST_F(FrmPctPriceTest, OnlyTheNumberAndTheTypeSortTheList)
{
    w.btnAddClick();
    w.chkAllpct->setChecked(true);
    w.chkAllpctClick();
    // Types are added B first and A second, so insertion order differs from type order.
    for (const char* type : {"B", "A"}) {
        this->type(w.edType, type);
        this->type(w.edUD, "0");
        ASSERT_TRUE(w.btnFOKClick());
    }
    w.btnFCancelClick();
    w.btnFindClick();
    ASSERT_TRUE(w.btnFOKClick());  // every price ("您想查询所有产品价格吗？" answered Yes)
    UiSession::take();
    // After the find, rows come grouped by type A then B, with numbers ascending inside each type.
    const QStringList byType{"P1 A 80.00", "PC01 A 100.00", "PC02 A 50.00", "P1 B 80.00", "PC01 B 100.00", "PC02 B 50.00"};
    ASSERT_EQ(shown(), byType);
    QHeaderView* titles = w.DBGrid1->horizontalHeader();
    for (int section : {1, 2, 3, 5}) {  // 名称, 单位, 规格, 销货价
        // Clicking these headers must leave the order unchanged.
        emit titles->sectionClicked(section);
        EXPECT_EQ(shown(), byType) << section;
    }
    emit titles->sectionClicked(0);  // 产品编号
    EXPECT_EQ(shown(), (QStringList{"P1 A 80.00", "P1 B 80.00", "PC01 A 100.00", "PC01 B 100.00", "PC02 A 50.00",
                                    "PC02 B 50.00"}));
    emit titles->sectionClicked(4);  // 价格类别
    // After sorting by type, only the first row and the type of the last row are checked.
    EXPECT_EQ(shown().first(), QStringLiteral("P1 A 80.00"));
    EXPECT_EQ(shown().last().section(u' ', 1, 1), QStringLiteral("B"));
}
