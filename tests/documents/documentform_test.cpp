// The document form: header, buttons, rights, saving and posting, menu commands, fit.
#include "formfixture.h"

#include "common/ui/labelededit.h"
#include "documents/ui/documentform.h"
#include "documents/ui/finderdialog.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "masterdata/ui/recordgrid.h"
#include "session/rightnumbers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;
using M = DocumentLineModel;

namespace {

// The rights the full sale flow needs: the order itself plus posting, reversing and un-posting.
const QSet<int> kSalesRights{Right::SalesOrder, Right::SalesOrderPost, Right::SalesOrderReverse, Right::SalesOrderUnpost};

// A sale from 增加 to 冲销: the goods typed by number and taken from the
// pop-up, quantity and price typed, saved, posted, un-posted, posted again
// and reversed, with the messages and stock of each step.
TEST_F(DocumentForm, SaleFromAddToReversal)
{
    // FormSession runs forms on this database with the rights given. It collects the messages the
    // forms show, which take() hands back and clears, and answer() sets the reply to questions.
    FormSession session(t.db(), kSalesRights);
    auto form = openForm(Kind::OutOrder);
    TLineGrid* grid = gridOf(form.get());
    auto* popup = child<QWidget>(form.get(), "panProduct");
    EXPECT_EQ(form->objectName(), QStringLiteral("TfrmInOutOrder"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("销售单"));
    // An earlier posted sale, 00000007 with B002, makes the next number 00000008 and gives the
    // recent-lines grid one row to show.
    addDocument(t, Kind::OutOrder, QStringLiteral("00000007"), QDate(2026, 4, 1), QStringLiteral("北门超市"), 1,
                {{"B002", 2, 7}});

    // 增加 enters edit state 1, sets Tag to 1 and fills in the next order number.
    click(form.get(), "btnAdd");
    EXPECT_EQ(form->editState(), 1);
    EXPECT_EQ(form->property("Tag").toInt(), 1);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000008"));
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));

    // Typing a partial goods number opens the goods pop-up, listing the three goods that match
    // B00.
    typeInto(grid, 0, M::GNo, QStringLiteral("B00"));
    ASSERT_TRUE(popup->isVisible());
    auto* list = child<TRecordGrid>(form.get(), "sgProduct");
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->visibleHeaders(), (QStringList{"货物编号", "品名规格", "颜色", "单位", "售价", "库存", "备注"}));
    list->selectWhere(QStringLiteral("GNo"), QStringLiteral("B002"));
    auto* recent = child<TRecordGrid>(form.get(), "DBGrid1");
    ASSERT_EQ(recent->rowCount(), 1);
    EXPECT_EQ(recent->cellText(0, QStringLiteral("OrderNo")), QStringLiteral("00000007"));
    // Return takes the selected goods into the line, closes the pop-up, fills in the name and sale
    // price, and moves to the quantity cell.
    press(Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(currentCell(grid), std::make_pair(0, int(M::GCount)));
    EXPECT_EQ(form->lines()->text(0, M::GName), QStringLiteral("螺丝M5"));
    EXPECT_EQ(form->lines()->text(0, M::GPrice), QStringLiteral("6.00"));

    // Quantity 4 at price 5 gives 20.00. Return on the remark cell then opens row 2, which counts
    // in the row label but is not stored.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    press(Qt::Key_Return);
    EXPECT_EQ(currentCell(grid), std::make_pair(0, int(M::GPrice)));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(currentCell(grid), std::make_pair(0, int(M::Remark)));
    EXPECT_EQ(text(form.get(), "ledMoney"), QStringLiteral("20.00"));
    press(Qt::Key_Return);
    EXPECT_EQ(currentCell(grid), std::make_pair(1, int(M::GNo)));
    EXPECT_EQ(text(form.get(), "labRow"), QStringLiteral("共 2 行"));
    // The other charge is taken off the total: 20.00 − 1.5 = 18.50 to be paid.
    child<TLabeledEdit>(form.get(), "ledQiTa")->setText(QStringLiteral("1.5"));
    EXPECT_EQ(text(form.get(), "ledShiShou"), QStringLiteral("18.50"));
    // Earlier messages are cleared so that the save's message is the only one taken.
    FormSession::take();

    // Saving leaves edit state 11, unposted, with the company shown by name and only the one real
    // line stored. AllMoney holds 20, not the 18.50 left after charges.
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    EXPECT_EQ(form->editState(), 11);
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("未入账"));
    EXPECT_EQ(text(form.get(), "cboCompany"), QStringLiteral("城南商店"));
    EXPECT_EQ(form->lines()->rowCount(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from OutOrderSub where OrderNo='00000008'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select AllMoney from OutOrder where OrderNo='00000008'")).toDouble(), 20);

    // Each step gives the button, the reply to its question, the messages shown, B002's stock
    // afterwards, and the form's status and label. Posting 4 takes the stock from 10 to 6,
    // un-posting and reversing each return it to 10, and refusals or a No reply change nothing.
    struct Step {
        const char* button;
        QMessageBox::StandardButton answer;
        QStringList messages;
        double stock;
        int status;
        const char* label;
    } const steps[] = {
        {"btnIn", QMessageBox::Yes, {"确定要将此单入账吗？", "此单入账成功！"}, 6, 1, "已入账"},
        {"btnEdit", QMessageBox::Yes, {"此单已入账，不能修改！"}, 6, 1, "已入账"},
        {"SpeedButton2", QMessageBox::Yes, {"确定要将此单反入帐吗？", "此单反入账成功！"}, 10, 0, "未入账"},
        {"btnOut", QMessageBox::Yes, {"对不起，此单还未入账！"}, 10, 0, "未入账"},
        {"btnIn", QMessageBox::No, {"确定要将此单入账吗？"}, 10, 0, "未入账"},
        {"btnIn", QMessageBox::Yes, {"确定要将此单入账吗？", "此单入账成功！"}, 6, 1, "已入账"},
        {"btnOut", QMessageBox::Yes, {"确定要冲销此单吗？", "此单冲销成功！"}, 10, 2, "已冲销"},
        {"SpeedButton2", QMessageBox::Yes, {"对不起，此单不能反入帐！"}, 10, 2, "已冲销"},
        {"btnIn", QMessageBox::Yes, {"对不起，此单已入账！"}, 10, 2, "已冲销"},
    };
    // The steps run in order on one document, each relying on the status the one before left. The
    // edit state stays 11 throughout, even after the refused 修改.
    for (const Step& s : steps) {
        FormSession::answer() = s.answer;
        click(form.get(), s.button);
        EXPECT_EQ(FormSession::take(), s.messages) << s.button;
        EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B002")), s.stock) << s.button;
        EXPECT_EQ(form->status(), s.status) << s.button;
        EXPECT_EQ(text(form.get(), "labTag"), QString::fromUtf8(s.label)) << s.button;
        EXPECT_EQ(form->editState(), 11) << s.button;
    }
}

// The buttons, their captions and what the kind hides.
TEST_F(DocumentForm, ButtonsAndHeaderFollowTheKind)
{
    // No rights and level 0; these checks concern only the widgets each kind builds.
    FormSession session(t.db(), {}, 0);
    // For each kind: the form name, the title, the caption of the post button, the name of the
    // un-post button, whether Button2 exists, the charge edits shown, the company label, the paid
    // label, and whether the maker label shows.
    struct Case {
        int kind;
        const char* form;
        const char* caption;
        const char* post;
        const char* unpost;
        bool command;
        QStringList charges;
        const char* company;
        const char* paid;
        bool maker;
    } const cases[] = {
        {Kind::InOrderC, "TfrmInOrderC", "进仓单管理", "入帐&I", "SpeedButton1", false, {"ledShuiJin", "ledQiTa"}, "供应商：", "实付金额：", true},
        {Kind::OutOrder, "TfrmInOutOrder", "销售单", "入账&I", "SpeedButton2", true,
         {"ledYunFei", "ledShuiJin", "ledHuiKou", "ledQiTa"}, "客户：", "实收金额：", false},
        {Kind::BackOrder, "TfrmBackOrder", "客户退货单", "入账&I", "SpeedButton2", false, {"ledQiTa"}, "客户：", "实付金额：", false},
        {Kind::BackOrderC, "TfrmBackOrderC", "供应商退货单", "入账&I", "SpeedButton2", false, {"ledQiTa"}, "供应商：", "实收金额：", false},
    };
    for (const Case& c : cases) {
        auto form = openForm(c.kind);
        EXPECT_EQ(form->objectName(), QLatin1String(c.form));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(child<QPushButton>(form.get(), "btnIn")->text(), QString::fromUtf8(c.post));
        EXPECT_EQ(child<QPushButton>(form.get(), c.unpost)->text(), QStringLiteral("反入账&I"));
        // findChild is used here because Button2 is expected to be absent for three of the kinds.
        EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Button2")) != nullptr, c.command);
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnDel")->isVisible());
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnCancel")->isVisible());
        EXPECT_TRUE(child<QPushButton>(form.get(), "btnFind")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(form.get(), "btnPrint")->isEnabled());
        for (const char* led : {"ledYunFei", "ledShuiJin", "ledHuiKou", "ledQiTa"})
            EXPECT_EQ(child<QWidget>(form.get(), led)->isVisible(), c.charges.contains(QLatin1String(led))) << c.form << led;
        EXPECT_EQ(child<TLabeledEdit>(form.get(), "ledShiShou")->labelText(), QString::fromUtf8(c.paid));
        EXPECT_EQ(child<QWidget>(form.get(), "labZhiBiao")->isVisible(), c.maker);
        // The company label is identified by its text together with its buddy being the company
        // box.
        bool companyLabel = false;
        for (QLabel* l : form->findChildren<QLabel*>())
            companyLabel = companyLabel || (l->text() == QString::fromUtf8(c.company) && l->buddy() == child<QWidget>(form.get(), "cboCompany"));
        EXPECT_TRUE(companyLabel) << c.form;
        // Before 增加 the form is idle: edit state 0, status −1, and the company box disabled.
        EXPECT_FALSE(child<QWidget>(form.get(), "cboCompany")->isEnabled());
        EXPECT_EQ(form->editState(), 0);
        EXPECT_EQ(form->status(), -1);
    }
}

// Operators without right 108 see no purchase price in the goods receipt:
// neither the grid's 单价 and 金额, nor the pop-up's 进价, nor the recent
// lines' 单价, nor 金额合计.  The sales order hides nothing.
TEST_F(DocumentForm, PurchasePricesNeedRight108InTheReceipt)
{
    // Without ViewCost, the receipt hides every purchase-price column and the total. The sales
    // order shows them with SalesOrder alone.
    struct Case {
        int kind;
        QSet<int> rights;
        bool hidden;
    } const cases[] = {
        {Kind::InOrderC, {Right::GoodsReceipt}, true},
        {Kind::InOrderC, {Right::GoodsReceipt, Right::ViewCost}, false},
        {Kind::OutOrder, {Right::SalesOrder}, false},
    };
    for (const Case& c : cases) {
        FormSession session(t.db(), c.rights);
        auto form = openForm(c.kind);
        TLineGrid* grid = gridOf(form.get());
        EXPECT_EQ(grid->isColumnHidden(M::GPrice), c.hidden);
        EXPECT_EQ(grid->isColumnHidden(M::GMoney), c.hidden);
        EXPECT_EQ(child<QWidget>(form.get(), "ledMoney")->isVisible(), !c.hidden);
        EXPECT_EQ(child<TRecordGrid>(form.get(), "DBGrid1")->isColumnVisible(QStringLiteral("GPrice")), !c.hidden);
        // Only the receipt's pop-up has an InPrice column to check.
        if (c.kind == Kind::InOrderC) {
            EXPECT_EQ(child<TRecordGrid>(form.get(), "sgProduct")->isColumnVisible(QStringLiteral("InPrice")), !c.hidden);
        }
        // GID stays hidden in every case.
        EXPECT_TRUE(grid->isColumnHidden(M::GID));
    }
}

// A sale below the purchase price is refused at 保存 unless the operator has
// right 110; the refusal puts the focus on that 单价.
TEST_F(DocumentForm, PriceBelowPurchasePriceNeedsRight110)
{
    // Runs once without and once with SellBelowCost. B002 at 3.99 is below its purchase price and
    // B001 at 2 is not, so the refusal points at row 1.
    for (bool mayUndercut : {false, true}) {
        QSet<int> rights = kSalesRights;
        if (mayUndercut)
            rights << Right::SellBelowCost;
        FormSession session(t.db(), rights);
        auto form = openForm(Kind::OutOrder);
        click(form.get(), "btnAdd");
        child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("城南商店"));
        // setLines fills the lines directly, without the goods pop-up.
        form->lines()->setLines({goodsLine("B001", 1, 2), goodsLine("B002", 1, 3.99)});
        FormSession::take();
        click(form.get(), "btnSave");
        if (mayUndercut) {
            EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
            EXPECT_EQ(form->editState(), 11);
        } else {
            EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("单价不能低于进价，请检查！")});
            EXPECT_EQ(form->editState(), 1);
            EXPECT_EQ(currentCell(gridOf(form.get())), std::make_pair(1, int(M::GPrice)));
        }
    }
}

// Refusals of 保存 name the control or cell to correct.
TEST_F(DocumentForm, SaveRefusalsFocusTheFieldNamed)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::BackOrder);
    click(form.get(), "btnAdd");
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请输入客户名称！")});
    EXPECT_TRUE(child<QWidget>(form.get(), "cboCompany")->hasFocus());
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
    // The empty middle line is dropped before the checks, so the zero-quantity B002 moves from row
    // 2 to row 1 and the focus lands on it.
    form->lines()->setLines({goodsLine("B001", 1, 3), DocumentLine{}, goodsLine("B002", 0, 3)});
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("数量不能为0！")});
    EXPECT_EQ(form->lines()->rowCount(), 2);  // the empty row went first
    EXPECT_EQ(currentCell(gridOf(form.get())), std::make_pair(1, int(M::GCount)));
    EXPECT_EQ(form->editState(), 1);
}

// What 入帐, 冲销 and 反入账 say before anything is posted: the right first,
// nothing while idle, unsaved documents, and the level-2 refusal.
TEST_F(DocumentForm, PostingIsCheckedOnTheFormFirst)
{
    // Each case gives the rights, the level, whether to press 增加 and then 保存 first, the button
    // clicked and the messages expected. B001's stock must stay at 100 in every case.
    struct Case {
        const char* name;
        QSet<int> rights;
        int level;
        bool add;   // 增加 first (edit state 1)
        bool save;  // then 保存 (edit state 11)
        const char* button;
        QStringList messages;
    } const cases[] = {
        {"no right", {Right::SalesOrder}, 1, false, false, "btnIn", {"对不起，你没有权限操作此项！"}},
        {"idle", kSalesRights, 1, false, false, "btnIn", {}},
        {"unsaved post", kSalesRights, 1, true, false, "btnIn", {"请先保存此单，再入账！"}},
        {"unsaved reverse", kSalesRights, 1, true, false, "btnOut", {"对不起，此单还未入账！"}},
        {"unsaved un-post", kSalesRights, 1, true, false, "SpeedButton2", {"请先保存此单！"}},
        {"level 2", kSalesRights, 2, true, true, "btnIn", {"对不起，你无权入账！"}},
    };
    // Each case gets a new FormSession with its own rights and level. Messages are cleared just
    // before the click, so only the click's messages are compared.
    for (const Case& c : cases) {
        FormSession session(t.db(), c.rights, c.level);
        auto form = openForm(Kind::OutOrder);
        if (c.add) {
            click(form.get(), "btnAdd");
            child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
            form->lines()->setLines({goodsLine("B001", 1, 3)});
        }
        if (c.save)
            click(form.get(), "btnSave");
        FormSession::take();
        click(form.get(), c.button);
        EXPECT_EQ(FormSession::take(), c.messages) << c.name;
        EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B001")), 100) << c.name;
    }
}

// A posting refused for stock names the line; the form shows the document
// as stored.  Posted elsewhere meanwhile: the form takes the new status.
TEST_F(DocumentForm, RefusedPostingShowsTheLineAndTheStoredStatus)
{
    FormSession session(t.db(), kSalesRights);
    auto form = openForm(Kind::OutOrder);
    click(form.get(), "btnAdd");
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
    // B002 asks for 11 with a stock of 10, so posting is refused, the focus goes to that line's
    // name cell, and the status stays 0.
    form->lines()->setLines({goodsLine("B001", 1, 3), goodsLine("B002", 11, 6)});
    click(form.get(), "btnSave");
    FormSession::take();
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), (QStringList{"确定要将此单入账吗？", "产品：货物库存不够不能入账！ 库存量为：10"}));
    EXPECT_EQ(currentCell(gridOf(form.get())), std::make_pair(1, int(M::GName)));
    EXPECT_EQ(form->status(), 0);

    // withoutRules marks the order posted directly in the database. The form learns of it only
    // when the next 入帐 reads the stored status.
    t.withoutRules(QStringLiteral("Update OutOrder set Tag=1"));  // posted elsewhere meanwhile
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), (QStringList{"确定要将此单入账吗？", "对不起，此单已入账！"}));
    EXPECT_EQ(form->status(), 1);
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("已入账"));
    EXPECT_EQ(form->editState(), 11);
}

// A save refused because the document was posted elsewhere meanwhile: the
// status label shows the stored status (the receipt's "已入帐"), and the
// lines typed stay on screen.
TEST_F(DocumentForm, ARefusedSaveShowsTheStoredStatus)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    click(form.get(), "btnAdd");
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("S1"));
    form->lines()->setLines({goodsLine("B001", 1, 2)});
    click(form.get(), "btnSave");
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("未入帐"));
    click(form.get(), "btnEdit");
    form->lines()->setLines({goodsLine("B001", 1, 2), goodsLine("B002", 2, 4)});
    // The receipt is marked posted in the database after 修改, so the save is refused. The label
    // then shows the receipt's own spelling 已入帐, and the two typed lines stay.
    t.db().execute(QStringLiteral("Update InOrderC set Tag=1"));
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已入帐，不能修改！")});
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("已入帐"));
    EXPECT_EQ(form->status(), 1);
    EXPECT_EQ(form->lines()->rowCount(), 2);
}

// Leaving the company box looks the company up by number or name and
// presets the cash flag from its latest sales order; the customer return
// also takes it from the sales orders.
TEST_F(DocumentForm, CompanyIsLookedUpWhenLeft)
{
    // A posted cash sale to 城南商店, followed by a return to the same company. Both kinds are
    // expected to take the cash flag from the sale.
    addDocument(t, Kind::OutOrder, QStringLiteral("00000001"), QDate(2026, 1, 1), QStringLiteral("城南商店"), 1, {});
    t.withoutRules(QStringLiteral("Update OutOrder set XJTag=1"));  // a cash sale, posted
    addDocument(t, Kind::BackOrder, QStringLiteral("00000001"), QDate(2026, 2, 1), QStringLiteral("城南商店"), 1, {});
    for (int kind : {Kind::OutOrder, Kind::BackOrder}) {
        FormSession session(t.db(), {}, 0);
        auto form = openForm(kind);
        click(form.get(), "btnAdd");
        auto* company = child<QComboBox>(form.get(), "cboCompany");
        auto* remark = child<QLineEdit>(form.get(), "edRemark");
        // The lookup runs when the focus leaves the company box, so each check moves the focus on
        // to the remark.
        company->setFocus(Qt::TabFocusReason);
        company->setEditText(QStringLiteral("无此客户"));
        remark->setFocus(Qt::TabFocusReason);
        // An unknown company is refused and the focus goes back to the box. C1 is then found by
        // number, replaced by the company's name, and sets the cash flag to 是.
        EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请输入正确的客户编号或名称！")});
        EXPECT_TRUE(company->hasFocus());
        company->setEditText(QStringLiteral("C1"));
        remark->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(FormSession::take().isEmpty());
        EXPECT_EQ(company->currentText(), QStringLiteral("城南商店"));
        EXPECT_EQ(text(form.get(), "cboISXJ"), QStringLiteral("是")) << kind;
    }
}

// The area filter narrows the companies offered; a charge that is no number
// is refused.
TEST_F(DocumentForm, AreaFilterAndCharges)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::OutOrder);
    click(form.get(), "btnAdd");
    auto* area = child<QComboBox>(form.get(), "cboArea");
    auto* company = child<QComboBox>(form.get(), "cboCompany");
    // Two companies are offered before filtering. Area 02 is looked up when the focus leaves its
    // box, shows as 城南, and leaves only 城南商店.
    EXPECT_EQ(company->count(), 2);
    area->setFocus(Qt::TabFocusReason);
    area->setEditText(QStringLiteral("02"));
    company->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(area->currentText(), QStringLiteral("城南"));
    ASSERT_EQ(company->count(), 1);
    EXPECT_EQ(company->itemText(0), QStringLiteral("城南商店"));

    // A charge that is not a number is refused as soon as it is set, while a lone minus sign
    // raises no message.
    child<TLabeledEdit>(form.get(), "ledYunFei")->setText(QStringLiteral("1x"));
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请输入正确的金额！")});
    child<TLabeledEdit>(form.get(), "ledYunFei")->setText(QStringLiteral("-"));
    EXPECT_TRUE(FormSession::take().isEmpty());
}

// The company picker fills the company box.
TEST_F(DocumentForm, CompanyPickerFillsTheBox)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    click(form.get(), "btnAdd");
    // whenModal sets up what to do with the next modal dialog, which runs inside the click.
    // Activating S1's row picks that supplier, shown in the box by name.
    whenModal([](QWidget* dialog) {
        auto* companies = dialog->findChild<TRecordGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(companies);
        ASSERT_TRUE(companies->selectWhere(QStringLiteral("CNo"), QStringLiteral("S1")));
        emit companies->rowActivated(companies->currentRowIndex());
    });
    click(form.get(), "btnQryCompany");
    QTest::qWait(5);
    EXPECT_EQ(text(form.get(), "cboCompany"), QStringLiteral("华东供应"));
}

// The hidden order type of the sales order: 外单 with right 109, 内单 with
// right 108 (also with both), nothing with neither; it is stored with the
// order.
TEST_F(DocumentForm, OrderTypeFollowsRights109And108)
{
    // With no rights the order type is empty; 109 alone gives 外单; 108, with or without 109, gives
    // 内单. Only with both can it be changed, and the box stays hidden throughout.
    struct Case {
        QSet<int> rights;
        const char* type;
        bool enabled;
    } const cases[] = {
        {{}, "", false},
        {{Right::OuterOrder}, "外单", false},
        {{Right::ViewCost}, "内单", false},
        {{Right::OuterOrder, Right::ViewCost}, "内单", true},
    };
    // The database is shared across the cases and each case saves one order, so the nth order's
    // number is n padded to eight digits, for example 3 becomes 00000003.
    int n = 0;
    for (const Case& c : cases) {
        FormSession session(t.db(), c.rights + QSet<int>{Right::SalesOrder});
        auto form = openForm(Kind::OutOrder);
        auto* type = child<QComboBox>(form.get(), "cboOrderType");
        EXPECT_FALSE(type->isVisible());
        EXPECT_EQ(type->currentText(), QString::fromUtf8(c.type));
        EXPECT_EQ(type->isEnabled(), c.enabled);
        click(form.get(), "btnAdd");
        child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
        form->lines()->setLines({goodsLine("B001", 1, 3)});
        click(form.get(), "btnSave");
        ++n;
        EXPECT_EQ(t.db().scalar(QStringLiteral("Select OrderType from OutOrder where OrderNo=?"),
                                {QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'))})
                      .toString(),
                  QString::fromUtf8(c.type));
    }
}

// A save the database refuses is reported with the statement, rolled back,
// and the form stays as it was.
TEST_F(DocumentForm, FailingSaveKeepsTheForm)
{
    FormSession session(t.db(), {}, 0);
    // An SQLite trigger aborts every insert of a return line, so the save fails partway through.
    t.db().exec(QStringLiteral("create trigger no_lines before insert on BackOrderSub begin select raise(abort, 'no lines'); end"));
    auto form = openForm(Kind::BackOrder);
    click(form.get(), "btnAdd");
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
    form->lines()->setLines({goodsLine("B001", 1, 3)});
    FormSession::take();
    click(form.get(), "btnSave");
    const QStringList shown = FormSession::take();
    ASSERT_EQ(shown.size(), 1);
    // The message begins with the form's own text and carries the database's error.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("无法保存此单,请重试！"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("no lines")));
    EXPECT_EQ(form->editState(), 1);
    EXPECT_EQ(form->lines()->line(0).gno, QStringLiteral("B001"));
    // No BackOrder header remains, so the header written before the failing line was rolled back
    // as well.
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from BackOrder")).toInt(), 0);
}

// 查询 opens the kind's finder; the document chosen there is shown (state
// 3), whatever the form was doing.
TEST_F(DocumentForm, FinderShowsTheChosenDocument)
{
    FormSession session(t.db(), {}, 0);
    addDocument(t, Kind::BackOrder, QStringLiteral("00000004"), QDate::currentDate(), QStringLiteral("城南商店"), 1,
                {{"B001", 2, 3}});
    auto form = openForm(Kind::BackOrder);
    click(form.get(), "btnAdd");
    // The finder is driven inside its modal loop: search, select 00000004, then double-click,
    // which hands the document to the form.
    whenModal([](QWidget* dialog) {
        auto* finder = qobject_cast<TFinderDialog*>(dialog);
        ASSERT_TRUE(finder);
        EXPECT_EQ(finder->windowTitle(), QStringLiteral("客户退货单查询"));
        ASSERT_TRUE(finder->btnFindClick());
        ASSERT_TRUE(finder->selectOrder(QStringLiteral("00000004")));
        finder->DBGrid1DblClick();
    });
    click(form.get(), "btnFind");
    // Although the form was in its 增加 state, the found document replaces it: state 3, posted, with
    // the company box disabled again.
    EXPECT_EQ(form->editState(), 3);
    EXPECT_EQ(form->status(), 1);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000004"));
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("已入账"));
    EXPECT_EQ(form->lines()->text(0, M::GNo), QStringLiteral("B001"));
    EXPECT_FALSE(child<QWidget>(form.get(), "cboCompany")->isEnabled());
}

// Every form fits a 1366 × 768 screen inside the main window, its goods
// pop-up included.
TEST_F(DocumentForm, FitsTheScreen)
{
    FormSession session(t.db(), {}, 0);
    // Each kind's form must fit within 1366 × 768, less 20 pixels of width and 180 of height left
    // for the main window; resizing to 1346 × 588 gives exactly that room.
    for (const DocumentKind* k : documentKinds()) {
        const int kind = k->code;
        TDocumentForm form(kind);
        const QSize needed = form.minimumSizeHint();
        EXPECT_LE(needed.width(), 1366 - 20) << kind;
        EXPECT_LE(needed.height(), 768 - 180) << kind;
        form.resize(1346, 588);
        form.show();
        QTest::qWait(5);
        auto* popup = child<QWidget>(&form, "panProduct");
        EXPECT_LE(popup->width(), form.width());
        EXPECT_LE(popup->height(), form.height());
        // Only visible direct children are checked against the form's rectangle.
        for (QWidget* w : form.findChildren<QWidget*>())
            if (w->isVisible() && w->parentWidget() == &form) {
                EXPECT_TRUE(form.rect().contains(w->geometry())) << kind << " " << w->objectName().toStdString();
            }
    }
}

// The menu commands open the forms; the goods receipt's two commands share
// one window; the main window's Tag is the kind.
TEST_F(DocumentForm, MenuCommandsOpenTheForms)
{
    FormSession session(t.db(), {}, 0);
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1366, 700);
    main.show();
    int tag = 0;
    // ScreenHost opens screens in the MDI area and reports each kind it opens through the
    // callback, which stores it in tag.
    ScreenHost host(area, &main, [&tag](int kind) { tag = kind; });
    ScreenRegistry registry;
    RegisterScreens(registry);
    // The receipt (tag 1) and the supplier return (tag 3) are each reached by two commands; every
    // other command opens its own form.
    struct Case {
        const char* command;
        const char* form;
        int tag;
    } const cases[] = {{"mnuInOrder", "TfrmInOrderC", 1},   {"mnuOutOrder", "TfrmInOutOrder", 6},
                       {"mnuBackOrder", "TfrmBackOrder", 7}, {"N7", "TfrmInOrderC", 1},
                       {"N39", "TfrmBackOrderC", 3},         {"N12", "TfrmBackOrderC", 3},
                       {"N8", "TfrmOutOrderC", 2},           {"mnuInvoice", "TfrmInvoice", 8},
                       {"N9", "TfrmInvoiceC", 4}};
    QWidget* receipt = nullptr;
    QWidget* supplierReturn = nullptr;
    for (const Case& c : cases) {
        const ScreenEntry* e = registry.find(QLatin1String(c.command));
        ASSERT_TRUE(e) << c.command;
        QWidget* w = host.open(*e);
        QTest::qWait(20);
        ASSERT_TRUE(w) << c.command;
        EXPECT_EQ(w->objectName(), QLatin1String(c.form));
        EXPECT_EQ(tag, c.tag) << c.command;
        // The two commands of the receipt, and of the supplier return, share one window.
        QWidget*& shared = c.tag == 1 ? receipt : supplierReturn;
        if (c.tag == 1 || c.tag == 3) {
            shared = shared ? shared : w;
            EXPECT_EQ(w, shared) << c.command;
        }
    }

    // 单据抬头设置 runs the main window's command of that caption.
    int headerSettings = 0;
    // Button2 on the sales order must trigger the menu action with this caption exactly once.
    QObject::connect(main.menuBar()->addAction(QStringLiteral("单据抬头设置")), &QAction::triggered, [&] { ++headerSettings; });
    QWidget* sales = host.open(*registry.find(QStringLiteral("mnuOutOrder")));
    click(sales, "Button2");
    EXPECT_EQ(headerSettings, 1);
    // The sub-windows are closed and their deletion processed before the main window goes out of
    // scope.
    area->closeAllSubWindows();
    QTest::qWait(20);
}

}  // namespace
