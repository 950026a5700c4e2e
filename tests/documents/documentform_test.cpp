#include "formfixture.h"

#include "common/ui/labelededit.h"
#include "documents/documentstore.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "masterdata/ui/frmgoods2.h"
#include "masterdata/ui/recordgrid.h"
#include "session/rightnumbers.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;
using M = DocumentLineModel;

namespace {

const QSet<int> kSalesRights{Right::SalesOrder, Right::SalesOrderPost, Right::SalesOrderReverse, Right::SalesOrderUnpost};

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

QString text(QWidget* form, const char* name)
{
    if (auto* l = form->findChild<QLabel*>(QLatin1String(name)))
        return l->text();
    if (auto* e = form->findChild<QLineEdit*>(QLatin1String(name)))
        return e->text();
    if (auto* e = form->findChild<TLabeledEdit*>(QLatin1String(name)))
        return e->text();
    if (auto* c = form->findChild<QComboBox*>(QLatin1String(name)))
        return c->currentText();
    ADD_FAILURE() << "no control " << name;
    return {};
}

DocumentLine goodsLine(const char* gno, double count, double price)
{
    DocumentLine l;
    l.gno = QString::fromUtf8(gno);
    l.gname = QStringLiteral("货物");
    l.count = count;
    l.price = price;
    return l;
}

class DocumentForm : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        addCatalogue(t.db());
    }
    qftest::TestDb t;
};

// A sale from 增加 to 冲销: the goods typed by number and taken from the
// pop-up, quantity and price typed, saved, posted, un-posted, posted again
// and reversed, with the messages and stock of each step.
TEST_F(DocumentForm, SaleFromAddToReversal)
{
    FormSession session(t.db(), kSalesRights);
    auto form = openForm(Kind::OutOrder);
    TLineGrid* grid = gridOf(form.get());
    auto* popup = child<QWidget>(form.get(), "panProduct");
    EXPECT_EQ(form->objectName(), QStringLiteral("TfrmInOutOrder"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("销售单"));
    addDocument(t.db(), Kind::OutOrder, QStringLiteral("00000007"), QDate(2026, 4, 1), QStringLiteral("北门超市"), 1,
                {{"B002", 2, 7}});

    click(form.get(), "btnAdd");
    EXPECT_EQ(form->editState(), 1);
    EXPECT_EQ(form->property("Tag").toInt(), 1);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000008"));
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));

    typeInto(grid, 0, M::GNo, QStringLiteral("B00"));
    ASSERT_TRUE(popup->isVisible());
    auto* list = child<TRecordGrid>(form.get(), "sgProduct");
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->visibleHeaders(), (QStringList{"货物编号", "品名规格", "颜色", "单位", "售价", "库存", "备注"}));
    list->selectWhere(QStringLiteral("GNo"), QStringLiteral("B002"));
    auto* recent = child<TRecordGrid>(form.get(), "DBGrid1");
    ASSERT_EQ(recent->rowCount(), 1);
    EXPECT_EQ(recent->cellText(0, QStringLiteral("OrderNo")), QStringLiteral("00000007"));
    press(Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(currentCell(grid), std::make_pair(0, int(M::GCount)));
    EXPECT_EQ(form->lines()->text(0, M::GName), QStringLiteral("螺丝M5"));
    EXPECT_EQ(form->lines()->text(0, M::GPrice), QStringLiteral("6.00"));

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
    child<TLabeledEdit>(form.get(), "ledQiTa")->setText(QStringLiteral("1.5"));
    EXPECT_EQ(text(form.get(), "ledShiShou"), QStringLiteral("18.50"));
    FormSession::take();

    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    EXPECT_EQ(form->editState(), 11);
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("未入账"));
    EXPECT_EQ(text(form.get(), "cboCompany"), QStringLiteral("城南商店"));
    EXPECT_EQ(form->lines()->rowCount(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from OutOrderSub where OrderNo='00000008'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select AllMoney from OutOrder where OrderNo='00000008'")).toDouble(), 20);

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
    FormSession session(t.db(), {}, 0);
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
    };
    for (const Case& c : cases) {
        auto form = openForm(c.kind);
        EXPECT_EQ(form->objectName(), QLatin1String(c.form));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(child<QPushButton>(form.get(), "btnIn")->text(), QString::fromUtf8(c.post));
        EXPECT_EQ(child<QPushButton>(form.get(), c.unpost)->text(), QStringLiteral("反入账&I"));
        EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Button2")) != nullptr, c.command);
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnDel")->isVisible());
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnCancel")->isVisible());
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnFind")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnPrint")->isEnabled());
        for (const char* led : {"ledYunFei", "ledShuiJin", "ledHuiKou", "ledQiTa"})
            EXPECT_EQ(child<QWidget>(form.get(), led)->isVisible(), c.charges.contains(QLatin1String(led))) << c.form << led;
        EXPECT_EQ(child<TLabeledEdit>(form.get(), "ledShiShou")->labelText(), QString::fromUtf8(c.paid));
        EXPECT_EQ(child<QWidget>(form.get(), "labZhiBiao")->isVisible(), c.maker);
        bool companyLabel = false;
        for (QLabel* l : form->findChildren<QLabel*>())
            companyLabel = companyLabel || (l->text() == QString::fromUtf8(c.company) && l->buddy() == child<QWidget>(form.get(), "cboCompany"));
        EXPECT_TRUE(companyLabel) << c.form;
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
        if (c.kind == Kind::InOrderC) {
            EXPECT_EQ(child<TRecordGrid>(form.get(), "sgProduct")->isColumnVisible(QStringLiteral("InPrice")), !c.hidden);
        }
        EXPECT_TRUE(grid->isColumnHidden(M::GID));
    }
}

// A sale below the purchase price is refused at 保存 unless the operator has
// right 110; the refusal puts the focus on that 单价.
TEST_F(DocumentForm, PriceBelowPurchasePriceNeedsRight110)
{
    for (bool mayUndercut : {false, true}) {
        QSet<int> rights = kSalesRights;
        if (mayUndercut)
            rights << Right::SellBelowCost;
        FormSession session(t.db(), rights);
        auto form = openForm(Kind::OutOrder);
        click(form.get(), "btnAdd");
        child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("城南商店"));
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
    form->lines()->setLines({goodsLine("B001", 1, 3), goodsLine("B002", 11, 6)});
    click(form.get(), "btnSave");
    FormSession::take();
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), (QStringList{"确定要将此单入账吗？", "产品：货物库存不够不能入账！ 库存量为：10"}));
    EXPECT_EQ(currentCell(gridOf(form.get())), std::make_pair(1, int(M::GName)));
    EXPECT_EQ(form->status(), 0);

    t.db().execute(QStringLiteral("Update OutOrder set Tag=1"));
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), (QStringList{"确定要将此单入账吗？", "对不起，此单已入账！"}));
    EXPECT_EQ(form->status(), 1);
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("已入账"));
    EXPECT_EQ(form->editState(), 11);
}

// A document chosen in the finder: shown as stored (state 3), sorted by a
// title press, edited, its empty rows dropped when the grid is left, saved
// again under its number.
TEST_F(DocumentForm, LoadedDocumentIsShownSortedEditedAndSaved)
{
    FormSession session(t.db(), {}, 0);
    addDocument(t.db(), Kind::InOrderC, QStringLiteral("00000003"), QDate(2026, 5, 2), QStringLiteral("华东供应"), 0,
                {{"B002", 5, 4}, {"B001", 10, 2}});
    t.db().execute(QStringLiteral("Update InOrderC set AllMoney=40, ShuiJin=3, QiTa=1.5, XJTag=1, Operator='张三'"));
    auto form = openForm(Kind::InOrderC);
    TLineGrid* grid = gridOf(form.get());
    const auto doc = DocumentStore(t.db(), *documentKind(Kind::InOrderC)).load(QStringLiteral("00000003"));
    ASSERT_TRUE(doc);
    form->loadDocument(*doc);
    EXPECT_EQ(form->editState(), 3);
    EXPECT_EQ(form->status(), 0);
    const std::pair<const char*, const char*> shown[] = {
        {"edOrderNo", "00000003"}, {"cboCompany", "华东供应"}, {"cboISXJ", "是"},      {"ledShuiJin", "3.00"},
        {"ledQiTa", "1.50"},       {"ledMoney", "40.00"},     {"ledShiShou", "44.50"}, {"labTag", "未入帐"},
        {"labZhiBiao", "制单：张三"}, {"labRow", "共 2 行"},
    };
    for (const auto& [name, value] : shown)
        EXPECT_EQ(text(form.get(), name), QString::fromUtf8(value)) << name;
    EXPECT_FALSE(form->lines()->flags(form->lines()->index(0, M::GCount)) & Qt::ItemIsEditable);

    QHeaderView* titles = grid->horizontalHeader();
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(M::GNo) + 5, 5));
    EXPECT_EQ(form->lines()->line(0).gno, QStringLiteral("B001"));

    click(form.get(), "btnEdit");
    EXPECT_EQ(form->editState(), 2);
    form->lines()->setData(form->lines()->index(0, M::GCount), 7.0);
    form->lines()->appendRow();
    grid->focusCell(2, M::GNo);
    child<QLineEdit>(form.get(), "edRemark")->setFocus(Qt::TabFocusReason);
    QTest::qWait(5);
    EXPECT_EQ(form->lines()->rowCount(), 2);
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    EXPECT_EQ(form->editState(), 11);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000003"));
    EXPECT_EQ(text(form.get(), "labZhiBiao"), QStringLiteral("制单：测试员"));
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select AllMoney from InOrderC where OrderNo='00000003'")).toDouble(), 34);
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from InOrderC")).toInt(), 1);
}

// The keys of the line grid while adding, by kind: where the current cell
// goes and how many rows there are afterwards.
TEST_F(DocumentForm, GridKeys)
{
    struct Case {
        const char* name;
        int kind;
        QSet<int> rights;
        int rows;                 // lines B001.. given; -1 marks an empty middle row
        std::pair<int, int> from;
        int key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> to;
        int rowsAfter;
    } const cases[] = {
        {"Enter goes right", Kind::InOrderC, {}, 1, {0, M::GCount}, Qt::Key_Return, {}, {0, M::GPrice}, 1},
        {"Enter jumps over 金额", Kind::InOrderC, {}, 1, {0, M::GPrice}, Qt::Key_Return, {}, {0, M::Remark}, 1},
        {"Enter in 编号 without pop-up", Kind::InOrderC, {}, 1, {0, M::GNo}, Qt::Key_Return, {}, {0, M::GName}, 1},
        {"receipt wraps from 金额", Kind::InOrderC, {}, 2, {0, M::GMoney}, Qt::Key_Return, {}, {1, M::GNo}, 2},
        {"wrap on the last row appends", Kind::InOrderC, {}, 1, {0, M::Remark}, Qt::Key_Enter, {}, {1, M::GNo}, 2},
        {"hidden 单价 is skipped", Kind::InOrderC, {Right::GoodsReceipt}, 1, {0, M::GCount}, Qt::Key_Return, {}, {0, M::Remark}, 1},
        {"sales goes from 金额 to 备注", Kind::OutOrder, {}, 1, {0, M::GMoney}, Qt::Key_Return, {}, {0, M::Remark}, 1},
        {"sales wraps from 备注", Kind::OutOrder, {}, 1, {0, M::Remark}, Qt::Key_Return, {}, {1, M::GNo}, 2},
        {"return wraps from 金额", Kind::BackOrder, {}, 1, {0, M::GMoney}, Qt::Key_Return, {}, {1, M::GNo}, 2},
        {"Ctrl+A appends", Kind::InOrderC, {}, 2, {0, M::GCount}, Qt::Key_A, Qt::ControlModifier, {2, M::GNo}, 3},
        {"Ctrl+I inserts here", Kind::OutOrder, {}, 2, {1, M::GCount}, Qt::Key_I, Qt::ControlModifier, {1, M::GCount}, 3},
        {"Ctrl+D deletes", Kind::OutOrder, {}, 3, {1, M::GPrice}, Qt::Key_D, Qt::ControlModifier, {1, M::GPrice}, 2},
        {"Ctrl+D on the last row", Kind::BackOrder, {}, 2, {1, M::GNo}, Qt::Key_D, Qt::ControlModifier, {0, M::GNo}, 1},
        {"Ctrl+D keeps one row", Kind::BackOrder, {}, 1, {0, M::GNo}, Qt::Key_D, Qt::ControlModifier, {0, M::GNo}, 1},
        {"Down on the last row appends", Kind::InOrderC, {}, 1, {0, M::GCount}, Qt::Key_Down, {}, {1, M::GCount}, 2},
        {"Up moves up", Kind::InOrderC, {}, -1, {2, M::GCount}, Qt::Key_Up, {}, {1, M::GCount}, 3},
        {"sales Up drops empty rows", Kind::OutOrder, {}, -1, {2, M::GCount}, Qt::Key_Up, {}, {1, M::GNo}, 2},
        {"return Up drops empty rows", Kind::BackOrder, {}, -1, {0, M::GCount}, Qt::Key_Up, {}, {0, M::GCount}, 2},
    };
    for (const Case& c : cases) {
        FormSession session(t.db(), c.rights, c.rights.isEmpty() ? 0 : 1);
        auto form = openForm(c.kind);
        click(form.get(), "btnAdd");
        std::vector<DocumentLine> lines;
        if (c.rows < 0)
            lines = {goodsLine("B001", 1, 3), DocumentLine{}, goodsLine("B002", 1, 6)};
        for (int i = 0; i < c.rows; ++i)
            lines.push_back(goodsLine(i == 0 ? "B001" : i == 1 ? "B002" : "B003", i + 1, 3));
        form->lines()->setLines(lines);
        TLineGrid* grid = gridOf(form.get());
        grid->focusCell(c.from.first, c.from.second);
        press(c.key, c.mods);
        EXPECT_EQ(currentCell(grid), c.to) << c.name;
        EXPECT_EQ(form->lines()->rowCount(), c.rowsAfter) << c.name;
        if (QLatin1String(c.name) == QLatin1String("Ctrl+I inserts here")) {
            EXPECT_TRUE(form->lines()->line(1).isEmpty());
            EXPECT_EQ(form->lines()->line(2).gno, QStringLiteral("B002"));
        }
        if (QLatin1String(c.name) == QLatin1String("Ctrl+D deletes")) {
            EXPECT_EQ(form->lines()->line(1).gno, QStringLiteral("B003"));
        }
        EXPECT_TRUE(FormSession::take().isEmpty()) << c.name;
    }
}

// Typing into a clearing column empties the rest of the row (the sales
// order also clears from 颜色); other columns keep the row.
TEST_F(DocumentForm, TypingANewGoodsClearsTheRow)
{
    struct Case {
        int kind;
        int col;
        bool clears;
    } const cases[] = {
        {Kind::InOrderC, M::GNo, true},   {Kind::InOrderC, M::GName, true},   {Kind::InOrderC, M::GColor, false},
        {Kind::OutOrder, M::GColor, true}, {Kind::BackOrder, M::GColor, false}, {Kind::OutOrder, M::Remark, false},
    };
    for (const Case& c : cases) {
        FormSession session(t.db(), {}, 0);
        auto form = openForm(c.kind);
        click(form.get(), "btnAdd");
        DocumentLine l = goodsLine("B001", 2, 3);
        l.gcolor = QStringLiteral("白");
        form->lines()->setLines({l});
        typeInto(gridOf(form.get()), 0, c.col, QStringLiteral("x"));
        EXPECT_EQ(!form->lines()->line(0).count, c.clears) << c.kind << " " << c.col;
        EXPECT_EQ(form->lines()->text(0, M::GPrice).isEmpty(), c.clears) << c.kind << " " << c.col;
    }
}

// 数量 and 单价 are checked as they are left: no number, a negative value or
// one above 9999999 is refused, the cell emptied and focused again.
TEST_F(DocumentForm, GridNumbersAreChecked)
{
    struct Case {
        int col;
        const char* typed;
        const char* message;
    } const cases[] = {
        {M::GCount, "abc", "请输入正确的数量！"},
        {M::GCount, "-1", "数量不能为负数，请重输！"},
        {M::GPrice, "10000000", "单价太大，请重输！"},
        {M::GPrice, "9999999", nullptr},
    };
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    click(form.get(), "btnAdd");
    TLineGrid* grid = gridOf(form.get());
    for (const Case& c : cases) {
        form->lines()->setLines({goodsLine("B001", 1, 1)});
        typeInto(grid, 0, c.col, QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        QTest::qWait(5);
        if (!c.message) {
            EXPECT_TRUE(FormSession::take().isEmpty());
            EXPECT_EQ(form->lines()->text(0, c.col), QStringLiteral("9999999.00"));
            continue;
        }
        EXPECT_EQ(FormSession::take(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        EXPECT_TRUE(form->lines()->text(0, c.col).isEmpty()) << c.typed;
        EXPECT_EQ(currentCell(grid), std::make_pair(0, c.col)) << c.typed;
    }
}

// The pop-up by name (any case): a double click takes the goods, appends a row and
// goes on to the next row; the list closes only with chkClose.  The "..."
// button opens the goods picker; a double click on a line with a number
// opens the goods detail window.
TEST_F(DocumentForm, PopupPickerAndDetail)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    TLineGrid* grid = gridOf(form.get());
    auto* popup = child<QWidget>(form.get(), "panProduct");
    auto* list = child<TRecordGrid>(form.get(), "sgProduct");
    click(form.get(), "btnAdd");

    typeInto(grid, 0, M::GName, QStringLiteral("m"));  // 螺丝M4, 螺丝M5
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->visibleHeaders(), (QStringList{"编号", "品名规格", "颜色", "单位", "进价", "库存", "备注"}));
    doubleClick(list, list->model()->index(0, 1));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(form->lines()->text(0, M::GNo), QStringLiteral("B001"));
    EXPECT_EQ(form->lines()->text(0, M::GPrice), QStringLiteral("2.00"));
    EXPECT_EQ(form->lines()->rowCount(), 2);
    EXPECT_EQ(currentCell(grid), std::make_pair(1, int(M::GNo)));

    child<QCheckBox>(form.get(), "chkClose")->setChecked(true);
    typeInto(grid, 1, M::GNo, QStringLiteral("B003"));
    ASSERT_EQ(list->rowCount(), 1);
    doubleClick(list, list->model()->index(0, 1));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(form->lines()->text(1, M::GNo), QStringLiteral("B003"));
    EXPECT_TRUE(form->lines()->text(1, M::GPrice).isEmpty());  // its purchase price is 0

    typeInto(grid, 2, M::GNo, QStringLiteral("ZZ"));
    EXPECT_FALSE(popup->isVisible());

    grid->focusCell(2, M::GNo);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(form->lines()->index(2, M::GNo)).center());
    auto* pick = child<QToolButton>(form.get(), "btnQry");
    ASSERT_TRUE(pick->isVisible());
    whenModal([](QWidget* dialog) {
        auto* goods = dialog->findChild<TRecordGrid*>(QStringLiteral("DBGrid1"));
        goods->selectWhere(QStringLiteral("GNo"), QStringLiteral("B002"));
        emit goods->rowActivated(goods->currentRowIndex());
    });
    pick->click();
    QTest::qWait(5);
    EXPECT_EQ(form->lines()->text(2, M::GName), QStringLiteral("螺丝M5"));
    EXPECT_EQ(form->lines()->text(2, M::GPrice), QStringLiteral("4.00"));
    EXPECT_EQ(currentCell(grid), std::make_pair(2, int(M::GCount)));
    EXPECT_FALSE(pick->isVisible());

    QString shown;
    whenModal([&shown](QWidget* dialog) {
        if (auto* d = qobject_cast<TfrmGoods2*>(dialog))
            shown = d->ledGName->text();
        dialog->close();
    });
    grid->setEditing(false);
    doubleClick(grid, form->lines()->index(0, M::GName));
    QTest::qWait(50);
    EXPECT_EQ(shown, QStringLiteral("螺丝M4"));
}

// Leaving the company box looks the company up by number or name and
// presets the cash flag from its latest sales order; the customer return
// also takes it from the sales orders.
TEST_F(DocumentForm, CompanyIsLookedUpWhenLeft)
{
    addDocument(t.db(), Kind::OutOrder, QStringLiteral("00000001"), QDate(2026, 1, 1), QStringLiteral("城南商店"), 1, {});
    t.db().execute(QStringLiteral("Update OutOrder set XJTag=1"));
    addDocument(t.db(), Kind::BackOrder, QStringLiteral("00000001"), QDate(2026, 2, 1), QStringLiteral("城南商店"), 1, {});
    for (int kind : {Kind::OutOrder, Kind::BackOrder}) {
        FormSession session(t.db(), {}, 0);
        auto form = openForm(kind);
        click(form.get(), "btnAdd");
        auto* company = child<QComboBox>(form.get(), "cboCompany");
        auto* remark = child<QLineEdit>(form.get(), "edRemark");
        company->setFocus(Qt::TabFocusReason);
        company->setEditText(QStringLiteral("无此客户"));
        remark->setFocus(Qt::TabFocusReason);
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
    EXPECT_EQ(company->count(), 2);
    area->setFocus(Qt::TabFocusReason);
    area->setEditText(QStringLiteral("02"));
    company->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(area->currentText(), QStringLiteral("城南"));
    ASSERT_EQ(company->count(), 1);
    EXPECT_EQ(company->itemText(0), QStringLiteral("城南商店"));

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
    t.db().exec(QStringLiteral("create trigger no_lines before insert on BackOrderSub begin select raise(abort, 'no lines'); end"));
    auto form = openForm(Kind::BackOrder);
    click(form.get(), "btnAdd");
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
    form->lines()->setLines({goodsLine("B001", 1, 3)});
    FormSession::take();
    click(form.get(), "btnSave");
    const QStringList shown = FormSession::take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("无法保存此单,请重试！"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("no lines")));
    EXPECT_EQ(form->editState(), 1);
    EXPECT_EQ(form->lines()->line(0).gno, QStringLiteral("B001"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from BackOrder")).toInt(), 0);
}

// Every form fits a 1366 × 768 screen inside the main window, its goods
// pop-up included.
TEST_F(DocumentForm, FitsTheScreen)
{
    FormSession session(t.db(), {}, 0);
    for (int kind : {Kind::InOrderC, Kind::OutOrder, Kind::BackOrder}) {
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
    ScreenHost host(area, &main, [&tag](int kind) { tag = kind; });
    ScreenRegistry registry;
    RegisterScreens(registry);
    struct Case {
        const char* command;
        const char* form;
        int tag;
    } const cases[] = {{"mnuInOrder", "TfrmInOrderC", 1}, {"mnuOutOrder", "TfrmInOutOrder", 6},
                       {"mnuBackOrder", "TfrmBackOrder", 7}, {"N7", "TfrmInOrderC", 1}};
    QWidget* receipt = nullptr;
    for (const Case& c : cases) {
        const ScreenEntry* e = registry.find(QLatin1String(c.command));
        ASSERT_TRUE(e) << c.command;
        QWidget* w = host.open(*e);
        QTest::qWait(20);
        ASSERT_TRUE(w) << c.command;
        EXPECT_EQ(w->objectName(), QLatin1String(c.form));
        EXPECT_EQ(tag, c.tag) << c.command;
        if (c.tag == 1) {
            receipt = receipt ? receipt : w;
            EXPECT_EQ(w, receipt);
        }
    }

    // 单据抬头设置 runs the main window's command of that caption.
    int headerSettings = 0;
    QObject::connect(main.menuBar()->addAction(QStringLiteral("单据抬头设置")), &QAction::triggered, [&] { ++headerSettings; });
    QWidget* sales = host.open(*registry.find(QStringLiteral("mnuOutOrder")));
    click(sales, "Button2");
    EXPECT_EQ(headerSettings, 1);
    area->closeAllSubWindows();
    QTest::qWait(20);
}

}  // namespace
