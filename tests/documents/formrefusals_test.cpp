// The document form stores nothing invalid: goods that are not on file are
// refused as they are typed (cell marked, message, the goods picker on the
// typed text), a document without lines is refused on 保存, and 删除 acts
// only on the document the form read.
#include "formfixture.h"

#include "documents/documentstore.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "masterdata/ui/recordgrid.h"
#include "common/ui/labelededit.h"
#include "session/currentoperator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;
using M = DocumentLineModel;

namespace {

// Enter in 编号 or 品名规格, or leaving the cell for another, with text that
// names no goods: the cell is marked, the message says so, and the goods
// picker opens on the typed text; a goods chosen there fills the line.
// Closed without a choice, the cell stays marked and 保存 refuses it.
TEST_F(DocumentForm, UnknownGoodsAreRefusedAsTheyAreTyped)
{
    FormSession session(t.db(), {}, 0);
    struct Case {
        int kind;
        int field;
        const char* typed;
        int key;           // Enter, or Down to leave the cell
        const char* pick;  // chosen in the picker; empty: closed
        const char* message;
    } const cases[] = {
        {Kind::OutOrder, M::GNo, "ZZ", Qt::Key_Return, "B002", "请输入正确的货物编号！\n没有找到“ZZ”，请在货物列表中选择。"},
        {Kind::InOrderC, M::GName, "没有这个", Qt::Key_Return, "B001", "请输入正确的品名规格！\n没有找到“没有这个”，请在货物列表中选择。"},
        {Kind::BackOrder, M::GNo, "ZZ", Qt::Key_Down, "", "请输入正确的货物编号！\n没有找到“ZZ”，请在货物列表中选择。"},
        {Kind::InvOrder, M::GNo, "B00X", Qt::Key_Return, "", "请输入正确的货物编号！\n没有找到“B00X”，请在货物列表中选择。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto form = openForm(c.kind);
        TLineGrid* grid = gridOf(form.get());
        click(form.get(), "btnAdd");
        if (auto* company = child<QComboBox>(form.get(), "cboCompany"); company->isVisible())
            company->setEditText(QStringLiteral("C1"));
        const int col = form->lines()->col(c.field);
        typeInto(grid, 0, col, QString::fromUtf8(c.typed));
        ASSERT_FALSE(child<QWidget>(form.get(), "panProduct")->isVisible());
        FormSession::take();
        QString searched;
        bool marked = false;
        whenModal([&](QWidget* picker) {
            searched = picker->findChild<TLabeledEdit*>(QStringLiteral("ledGoods"))->text();
            marked = form->lines()->isMarked(0, col);
            auto* list = picker->findChild<TRecordGrid*>(QStringLiteral("DBGrid1"));
            if (*c.pick) {
                picker->findChild<TLabeledEdit*>(QStringLiteral("ledGoods"))->setText(QString());
                picker->findChild<QAbstractButton*>(QStringLiteral("btnQry"))->click();
                list->selectWhere(QStringLiteral("GNo"), QString::fromUtf8(c.pick));
                emit list->rowActivated(list->currentRowIndex());
            } else {
                picker->close();
            }
        });
        press(c.key);
        QTest::qWait(20);
        EXPECT_EQ(FormSession::take().value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(searched, QString::fromUtf8(c.typed));
        EXPECT_TRUE(marked);
        const DocumentLine& line = form->lines()->line(0);
        if (*c.pick) {
            EXPECT_EQ(line.gno, QLatin1String(c.pick));
            EXPECT_NE(line.gid, 0);
            EXPECT_FALSE(form->lines()->isMarked(0, col));
            EXPECT_EQ(currentCell(grid), std::make_pair(0, form->lines()->col(M::GCount)));
            continue;
        }
        EXPECT_EQ(line.gid, 0);
        EXPECT_TRUE(form->lines()->isMarked(0, col));
        EXPECT_EQ(form->lines()->data(form->lines()->index(0, col), Qt::BackgroundRole).isValid(), true);
        // Not asked again on its way out; 保存 refuses it on its cell.
        form->lines()->setData(form->lines()->index(0, form->lines()->col(M::GCount)), QStringLiteral("1"));
        if (form->lines()->col(M::GPrice) >= 0)
            form->lines()->setData(form->lines()->index(0, form->lines()->col(M::GPrice)), QStringLiteral("1"));
        if (c.field == M::GNo)
            form->lines()->setData(form->lines()->index(0, form->lines()->col(M::GName)), QStringLiteral("随便"));
        click(form.get(), "btnSave");
        EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("编号:%1不存在，请检查！").arg(QString::fromUtf8(c.typed))});
        EXPECT_EQ(currentCell(grid), std::make_pair(0, form->lines()->col(M::GNo)));
        EXPECT_EQ(form->editState(), 1);
        EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from %1").arg(form->kind().tables->header)).toInt(), 0);
    }
}

// A number typed and left for the next cell is looked up there and then:
// found, the line takes its goods without a word.
TEST_F(DocumentForm, AKnownNumberLeftForTheNextCellTakesItsGoods)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    TLineGrid* grid = gridOf(form.get());
    click(form.get(), "btnAdd");
    typeInto(grid, 0, M::GNo, QStringLiteral("B001"));
    FormSession::take();
    typeInto(grid, 0, M::GCount, QStringLiteral("3"));
    QTest::qWait(10);
    EXPECT_EQ(FormSession::take(), QStringList());
    EXPECT_EQ(form->lines()->line(0).gid, gidOf(t.db(), QStringLiteral("B001")));
    EXPECT_EQ(form->lines()->text(0, M::GName), QStringLiteral("螺丝M4"));
}

// 保存 of a document without lines is refused for every kind, saying what
// is missing, with the first line's number cell focused.
TEST_F(DocumentForm, DocumentWithoutLinesIsRefusedOnSave)
{
    FormSession session(t.db(), {}, 0);
    for (int kind : {Kind::InOrderC, Kind::OutOrder, Kind::BackOrder, Kind::BackOrderC, Kind::OutOrderC, Kind::InvOrder,
                     Kind::InvOrderC}) {
        SCOPED_TRACE(kind);
        auto form = openForm(kind);
        click(form.get(), "btnAdd");
        if (form->kind().tradeHeader)
            child<QComboBox>(form.get(), "cboCompany")
                ->setEditText(form->kind().tables->role == CompanyRole::Supplier ? QStringLiteral("S1") : QStringLiteral("C1"));
        FormSession::take();
        click(form.get(), "btnSave");
        EXPECT_EQ(FormSession::take(), QStringList{kNoLines});
        EXPECT_EQ(form->editState(), 1);
        EXPECT_EQ(currentCell(gridOf(form.get())), std::make_pair(0, int(M::GNo)));
        EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from %1").arg(form->kind().tables->header)).toInt(), 0);
    }
}

// A quantity of 0 is refused on its cell for the kinds where it means
// nothing; a stocktake's counted 0 is saved.
TEST_F(DocumentForm, QuantityZeroIsRefusedExceptACountedZero)
{
    FormSession session(t.db(), {}, 0);
    for (int kind : {Kind::OutOrder, Kind::InvOrder}) {
        SCOPED_TRACE(kind);
        auto form = openForm(kind);
        click(form.get(), "btnAdd");
        if (form->kind().tradeHeader)
            child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("C1"));
        DocumentLine l = goodsLine("B001", 0, 3);
        l.gid = gidOf(t.db(), QStringLiteral("B001"));
        form->lines()->setLines({l});
        FormSession::take();
        click(form.get(), "btnSave");
        if (kind == Kind::InvOrder) {
            EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
            continue;
        }
        EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("数量不能为0！")});
        EXPECT_EQ(currentCell(gridOf(form.get())), std::make_pair(0, int(M::GCount)));
        EXPECT_EQ(form->editState(), 1);
    }
}

// 删除 of a document never saved clears the form and touches no stored row,
// even one of the number the form proposed; 删除 of a loaded document
// removes it only while nobody changed it since.
TEST_F(DocumentForm, DeleteActsOnlyOnTheDocumentRead)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InvOrder);
    click(form.get(), "btnAdd");
    const QString proposed = text(form.get(), "edOrderNo");
    // Another workstation stores a document of that number meanwhile.
    t.db().execute(QStringLiteral("Insert into InvOrder(OrderNo,OrderDate,Operator,Tag) values(?,'2026-05-01','别人',0)"), {proposed});
    t.db().execute(QStringLiteral("Insert into InvOrderSub(OrderNo,GID,GNo,GName,NewStock,OldStock) values(?,?,'B001','螺丝M4',4,100)"),
                   {proposed, gidOf(t.db(), QStringLiteral("B001"))});
    FormSession::take();
    click(form.get(), "btnDel");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("确定要删除此单吗？")});
    EXPECT_EQ(form->editState(), 0);
    EXPECT_TRUE(text(form.get(), "edOrderNo").isEmpty());
    const DocumentStore store(t.db(), form->kind());
    EXPECT_TRUE(store.load(proposed));

    // Loaded here, edited elsewhere: refused and explained; as it is now: deleted.
    form->loadDocument(*store.load(proposed));
    t.db().execute(QStringLiteral("Update InvOrderSub set NewStock=5 where OrderNo=?"), {proposed});
    click(form.get(), "btnDel");
    EXPECT_EQ(FormSession::take(), (QStringList{QStringLiteral("确定要删除此单吗？"),
                                                QStringLiteral("此单已被其他用户修改，不能删除！请重新查询后再操作。")}));
    EXPECT_TRUE(store.load(proposed));
    form->loadDocument(*store.load(proposed));
    click(form.get(), "btnDel");
    EXPECT_EQ(FormSession::take(), (QStringList{QStringLiteral("确定要删除此单吗？"), QStringLiteral("此单删除成功！")}));
    EXPECT_FALSE(store.load(proposed));

    // Saved here: the form deletes what it stored.
    click(form.get(), "btnAdd");
    DocumentLine l = goodsLine("B001", 2, 1);
    l.gid = gidOf(t.db(), QStringLiteral("B001"));
    form->lines()->takeGoods(0, l);
    form->lines()->setData(form->lines()->index(0, form->lines()->col(M::GCount)), QStringLiteral("2"));
    click(form.get(), "btnSave");
    const QString saved = text(form.get(), "edOrderNo");
    FormSession::take();
    click(form.get(), "btnDel");
    EXPECT_EQ(FormSession::take(), (QStringList{QStringLiteral("确定要删除此单吗？"), QStringLiteral("此单删除成功！")}));
    EXPECT_FALSE(store.load(saved));
}

// Where the kind hides 删除 (goods receipt, sales order, both returns) it
// stays hidden.
TEST_F(DocumentForm, DeleteStaysHiddenWhereTheKindHidesIt)
{
    FormSession session(t.db(), {}, 0);
    for (int kind : {Kind::InOrderC, Kind::OutOrder, Kind::BackOrder, Kind::BackOrderC})
        EXPECT_FALSE(child<QWidget>(openForm(kind).get(), "btnDel")->isVisible()) << kind;
    for (int kind : {Kind::OutOrderC, Kind::InvOrder, Kind::InvOrderC})
        EXPECT_TRUE(child<QWidget>(openForm(kind).get(), "btnDel")->isVisible()) << kind;
}

}  // namespace
