// The document form as the material requisition, the supplier return and
// the two stocktakes: their header and buttons, the exact material look-up,
// the requisitioner, the stocktake's figures and posting, hidden costs.
#include "formfixture.h"

#include "common/ui/labelededit.h"
#include "documents/posting.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "masterdata/ui/recordgrid.h"
#include "session/rightnumbers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;
using M = DocumentLineModel;

namespace {

// What documents moved of the goods: its journal without the opening stock
// (kind 0).
double documentMoves(const Db& db, qint64 gid)
{
    return db.scalar(QStringLiteral("Select coalesce(sum(Qty),0) from StockMove where Kind<>0 and GID=?"), {gid}).toDouble();
}

// Materials (category "A"), beside the catalogue's goods:
//   M01 钢板 2mm stock 50 · M02 钢板 3mm stock 5 · M03 铜线 no stock row.
// Employees: E2 李四 (an operator), E3 王五 (not one).
class StockForms : public DocumentForm {
protected:
    void SetUp() override
    {
        DocumentForm::SetUp();
        const Db& db = t.db();
        db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','材料',0,1)"));
        struct Material {
            const char* gno;
            const char* name;
            const char* gspec;
            std::optional<double> stock;
        } const materials[] = {{"M01", "钢板", "2mm", 50}, {"M02", "钢板", "3mm", 5}, {"M03", "铜线", "1mm", std::nullopt}};
        for (const Material& m : materials) {
            const qint64 gid = db.insertReturningId(
                QStringLiteral("Insert into Goods(GNo,GName,GSpec,GUnit,TypeNo,InPrice,Price,AvePrice) values(?,?,?,'张','A',1,1,1)"),
                QStringLiteral("GID"), {QLatin1String(m.gno), QString::fromUtf8(m.name), QLatin1String(m.gspec)});
            if (m.stock)
                t.setOpeningStock(gid, *m.stock);
        }
        db.execute(QStringLiteral("Insert into Employee(ENo,EName) values('E2','李四')"));
        db.execute(QStringLiteral("Insert into Employee(ENo,EName) values('E3','王五')"));
        t.owner().execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel) values('E2','',1)"));
    }

    // The titles of the grid's visible columns.
    static QStringList visibleTitles(TDocumentForm* form)
    {
        QStringList titles;
        for (int c = 0; c < form->lines()->columnCount(); ++c)
            if (!gridOf(form)->isColumnHidden(c))
                titles << form->lines()->title(c);
        return titles;
    }
};

// What each stock-only form shows: its buttons, the requisitioner instead
// of a company, its totals and its line columns.
TEST_F(StockForms, HeaderButtonsAndColumnsFollowTheKind)
{
    FormSession session(t.db(), {}, 0);
    struct Case {
        int kind;
        const char* form;
        const char* caption;
        QStringList shown;
        QStringList hidden;
        QStringList columns;
    } const cases[] = {
        {Kind::OutOrderC, "TfrmOutOrderC", "材料领料单",
         {"btnDel", "btnCancel", "btnOut", "cboLingLiao", "labZhiBiao"},
         {"SpeedButton1", "cboCompany", "cboArea", "cboISXJ", "ledMoney", "ledShiShou", "ledMoney1", "ledMoney2"},
         {"材料编号", "名称", "单位", "规格", "数量"}},
        {Kind::InvOrder, "TfrmInvoice", "盘点单管理",
         {"btnDel", "ledMoney1", "ledMoney2"},
         {"btnCancel", "btnOut", "SpeedButton1", "cboLingLiao", "cboCompany", "labZhiBiao", "ledMoney", "ledShiShou"},
         {"货物编号", "品名规格", "颜色", "单位", "单价", "库存量", "盘点数量", "盘盈/盘亏", "盘点金额", "备注"}},
        {Kind::InvOrderC, "TfrmInvoiceC", "材料仓盘点单",
         {"btnDel", "btnCancel"},
         {"btnOut", "SpeedButton1", "cboLingLiao", "cboCompany", "labZhiBiao", "ledMoney", "ledMoney1", "ledMoney2"},
         {"材料编号", "名称", "单位", "规格", "库存量", "盘点数量", "备注"}},
    };
    for (const Case& c : cases) {
        auto form = openForm(c.kind);
        EXPECT_EQ(form->objectName(), QLatin1String(c.form));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(child<QPushButton>(form.get(), "btnIn")->text(), QStringLiteral("入帐&I")) << c.form;
        for (const QString& name : c.shown)
            EXPECT_TRUE(child<QWidget>(form.get(), name.toLatin1().constData())->isVisible()) << c.form << " " << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(child<QWidget>(form.get(), name.toLatin1().constData())->isVisible()) << c.form << " " << name.toStdString();
        EXPECT_EQ(visibleTitles(form.get()), c.columns) << c.form;
    }
}

// Enter in 材料编号 or 名称 looks the text up exactly among the materials
// (the material stocktake: among those with a stock row); a name two
// materials share is refused, as is anything not found.
TEST_F(StockForms, MaterialLookupOnEnter)
{
    FormSession session(t.db(), {}, 0);
    struct Case {
        int kind;
        int field;
        const char* typed;
        const char* message;  // empty: found
        const char* gspec;
        const char* book;
    } const cases[] = {
        {Kind::OutOrderC, M::GNo, "M01", "", "2mm", ""},
        {Kind::OutOrderC, M::GName, "铜线", "", "1mm", ""},
        {Kind::OutOrderC, M::GNo, "M0", "请输入正确的材料编号！\n没有找到“M0”，请在货物列表中选择。", "", ""},  // no prefix match
        {Kind::OutOrderC, M::GNo, "B001", "请输入正确的材料编号！\n没有找到“B001”，请在货物列表中选择。", "", ""},  // not a material
        {Kind::OutOrderC, M::GName, "钢板", "名称为“钢板”的有2个，请输入材料编号！", "", ""},
        {Kind::InvOrderC, M::GNo, "M02", "", "3mm", "5"},
        {Kind::InvOrderC, M::GNo, "M03", "请输入正确的材料编号！\n没有找到“M03”，请在货物列表中选择。", "", ""},  // no stock row
        {Kind::InvOrderC, M::GName, "不存在", "请输入正确的名称！\n没有找到“不存在”，请在货物列表中选择。", "", ""},
    };
    for (const Case& c : cases) {
        auto form = openForm(c.kind);
        TLineGrid* grid = gridOf(form.get());
        click(form.get(), "btnAdd");
        const int col = form->lines()->col(c.field);
        typeInto(grid, 0, col, QString::fromUtf8(c.typed));
        EXPECT_FALSE(child<QWidget>(form.get(), "panProduct")->isVisible());
        FormSession::take();
        // Refused: the goods picker opens on the typed text; closed here.
        QString searched;
        if (*c.message)
            whenModal([&searched](QWidget* picker) {
                searched = picker->findChild<TLabeledEdit*>(QStringLiteral("ledGoods"))->text();
                picker->close();
            });
        press(Qt::Key_Return);
        QTest::qWait(5);
        const std::string what = c.typed;
        const DocumentLine& line = form->lines()->line(0);
        if (*c.message) {
            EXPECT_EQ(searched, QString::fromUtf8(c.typed)) << what;
            EXPECT_TRUE(form->lines()->isMarked(0, col)) << what;
            EXPECT_EQ(FormSession::take(), QStringList{QString::fromUtf8(c.message)}) << what;
            EXPECT_EQ(currentCell(grid), std::make_pair(0, col)) << what;
            EXPECT_EQ(line.gid, 0) << what;
            EXPECT_EQ(form->lines()->text(0, col), QString::fromUtf8(c.typed)) << what;
            continue;
        }
        EXPECT_EQ(FormSession::take(), QStringList()) << what;
        EXPECT_EQ(currentCell(grid), std::make_pair(0, form->lines()->col(M::GCount))) << what;
        EXPECT_NE(line.gid, 0) << what;
        EXPECT_EQ(line.gspec, QLatin1String(c.gspec)) << what;
        EXPECT_EQ(line.gunit, QStringLiteral("张")) << what;
        if (form->lines()->col(M::OldStock) >= 0) {
            EXPECT_EQ(form->lines()->text(0, form->lines()->col(M::OldStock)), QLatin1String(c.book)) << what;
        }
    }
}

// A requisition from 增加 to 冲销: the requisitioner checked when left, the
// material looked up, saved, posted and reversed by the goods id it stored,
// even after the material got another number.
TEST_F(StockForms, RequisitionPostsByTheStoredGoodsId)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::OutOrderC);
    TLineGrid* grid = gridOf(form.get());
    auto* who = child<QComboBox>(form.get(), "cboLingLiao");
    QStringList people;
    for (int i = 0; i < who->count(); ++i)
        people << who->itemText(i);
    EXPECT_TRUE(people.contains(QStringLiteral("李四")));
    EXPECT_FALSE(people.contains(QStringLiteral("王五")));  // no operator

    click(form.get(), "btnAdd");
    const struct {
        const char* typed;
        QStringList messages;
        const char* shown;
    } requisitioners[] = {{"某人", {"请输入正确的员工编号或姓名！"}, "某人"}, {"E3", {}, "王五"}, {"", {}, ""}};
    for (const auto& r : requisitioners) {
        who->setFocus();
        who->setEditText(QString::fromUtf8(r.typed));
        child<QLineEdit>(form.get(), "edRemark")->setFocus(Qt::TabFocusReason);
        QTest::qWait(2);
        EXPECT_EQ(FormSession::take(), r.messages) << r.typed;
        EXPECT_EQ(who->currentText(), QString::fromUtf8(r.shown)) << r.typed;
    }
    who->setEditText(QStringLiteral("E2"));

    typeInto(grid, 0, M::GNo, QStringLiteral("M01"));
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
    press(Qt::Key_Return);
    EXPECT_EQ(currentCell(grid), std::make_pair(1, 0));
    // Back in the name the look-up filled (one two materials share): Enter
    // moves on and the line keeps its goods.
    grid->focusCell(0, form->lines()->col(M::GName));
    press(Qt::Key_Return);
    EXPECT_EQ(FormSession::take(), QStringList());
    EXPECT_EQ(currentCell(grid), std::make_pair(0, form->lines()->col(M::GUnit)));
    EXPECT_EQ(form->lines()->line(0).gid, gidOf(t.db(), QStringLiteral("M01")));
    typeInto(grid, 1, M::GNo, QStringLiteral("M02"));  // typed, never looked up
    grid->commitEditor();
    form->lines()->setData(form->lines()->index(1, form->lines()->col(M::GName)), QStringLiteral("钢板"));
    typeInto(grid, 1, form->lines()->col(M::GCount), QStringLiteral("2"));
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    EXPECT_EQ(who->currentText(), QStringLiteral("李四"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select LingLiao from OutOrderC")).toString(), QStringLiteral("李四"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select GID from OutOrderCSub where GNo='M02'")).toLongLong(),
              gidOf(t.db(), QStringLiteral("M02")));

    t.db().execute(QStringLiteral("Update Goods set GNo='M01X' where GNo='M01'"));
    struct Step {
        const char* button;
        QStringList messages;
        double stock;
        double typedStock;
    } const steps[] = {
        {"btnIn", {"确定要将此单入帐吗？", "此单入帐成功！"}, 42, 3},
        {"btnOut", {"确定要将冲销此单吗？", "此单冲销成功！"}, 50, 5},
    };
    for (const Step& s : steps) {
        click(form.get(), s.button);
        EXPECT_EQ(FormSession::take(), s.messages) << s.button;
        EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("M01X")), s.stock) << s.button;
        EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("M02")), s.typedStock) << s.button;
        EXPECT_DOUBLE_EQ(JournalStock(t.db(), gidOf(t.db(), QStringLiteral("M01X"))), s.stock) << s.button;
        EXPECT_DOUBLE_EQ(documentMoves(t.db(), gidOf(t.db(), QStringLiteral("M01X"))), s.stock - 50) << s.button;
    }
}

// The goods stocktake: a goods taken from the pop-up brings its price and
// book stock; the counted quantity gives the difference and its value per
// line and in the totals; posting, after the warning, sets each stock to
// the counted quantity, lower or higher, and the journal follows.
TEST_F(StockForms, GoodsStocktakeCountsLowerAndHigher)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InvOrder);
    TLineGrid* grid = gridOf(form.get());
    DocumentLineModel* lines = form->lines();
    click(form.get(), "btnAdd");
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000001"));
    struct Line {
        const char* typed;
        const char* pick;
        const char* counted;
        const char* book;
        const char* difference;
        const char* value;
        double stock;
    } const counted[] = {
        {"B00", "B002", "7", "10", "-3", "-12.00", 7},     // counted lower: 单价 4
        {"B00", "B001", "120.5", "100", "20.5", "41.00", 120.5},  // higher: 单价 2
        {"C", "C%1", "5", "5", "0", "0.00", 5},
    };
    for (int row = 0; row < int(std::size(counted)); ++row) {
        const Line& l = counted[row];
        typeInto(grid, row, M::GNo, QString::fromUtf8(l.typed));
        auto* list = child<TRecordGrid>(form.get(), "sgProduct");
        EXPECT_FALSE(child<QWidget>(form.get(), "DBGrid1")->isVisible());
        list->selectWhere(QStringLiteral("GNo"), QString::fromUtf8(l.pick));
        press(Qt::Key_Return);
        EXPECT_EQ(currentCell(grid), std::make_pair(row, lines->col(M::GCount))) << l.pick;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(l.counted));
        press(Qt::Key_Return);
        EXPECT_EQ(currentCell(grid), std::make_pair(row, lines->col(M::Remark))) << l.pick;
        press(Qt::Key_Return);
        EXPECT_EQ(lines->text(row, lines->col(M::OldStock)), QLatin1String(l.book)) << l.pick;
        EXPECT_EQ(lines->text(row, lines->col(M::InvCount)), QLatin1String(l.difference)) << l.pick;
        EXPECT_EQ(lines->text(row, lines->col(M::InvMoney)), QLatin1String(l.value)) << l.pick;
    }
    EXPECT_EQ(text(form.get(), "ledMoney1"), QStringLiteral("17.5"));
    EXPECT_EQ(text(form.get(), "ledMoney2"), QStringLiteral("29"));
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});

    // Someone sells two B002 before the stocktake is posted: the line keeps
    // the book stock posting replaced.
    t.setOpeningStock(gidOf(t.db(), QStringLiteral("B002")), 8);
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(),
              (QStringList{QStringLiteral("警告：盘点单入帐后不能冲销！\n\n确定要将此单入帐吗？"), QStringLiteral("此单入帐成功！")}));
    EXPECT_EQ(text(form.get(), "labTag"), QStringLiteral("已入帐"));
    for (const Line& l : counted)
        EXPECT_DOUBLE_EQ(stockOf(t.db(), QString::fromUtf8(l.pick)), l.stock) << l.pick;
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select OldStock from InvOrderSub where GNo='B002'")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(JournalStock(t.db(), gidOf(t.db(), QStringLiteral("B002"))), 7);
    EXPECT_DOUBLE_EQ(documentMoves(t.db(), gidOf(t.db(), QStringLiteral("B002"))), -1);
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("对不起，此单已入帐！")});
}

// A goods with stock 0 or no stock row taken with Enter leaves 库存量 and
// 盘盈/盘亏 empty (its book stock is saved as 0); a double click in the
// pop-up writes 0 into them instead.  Posting creates the missing stock row.
TEST_F(StockForms, GoodsStocktakeOfGoodsWithoutStock)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InvOrder);
    TLineGrid* grid = gridOf(form.get());
    DocumentLineModel* lines = form->lines();
    click(form.get(), "btnAdd");
    typeInto(grid, 0, M::GNo, QStringLiteral("B003"));
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    press(Qt::Key_Return);
    EXPECT_EQ(lines->text(0, lines->col(M::OldStock)), QString());
    EXPECT_EQ(lines->text(0, lines->col(M::InvCount)), QString());
    EXPECT_EQ(lines->text(0, lines->col(M::GPrice)), QString());

    press(Qt::Key_Return);  // from 备注 to the next row
    typeInto(grid, 1, M::GNo, QStringLiteral("B003"));
    auto* list = child<TRecordGrid>(form.get(), "sgProduct");
    doubleClick(list, list->model()->index(0, 0));
    EXPECT_EQ(lines->text(1, lines->col(M::OldStock)), QStringLiteral("0"));
    EXPECT_EQ(lines->text(1, lines->col(M::GPrice)), QStringLiteral("0.00"));
    lines->removeRowAt(1);

    click(form.get(), "btnSave");
    click(form.get(), "btnIn");
    EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B003")), 4);
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select OldStock from InvOrderSub")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(JournalStock(t.db(), gidOf(t.db(), QStringLiteral("B003"))), 4);
}

// Without right 108 the kinds that hide costs leave purchase prices and
// costs out: the stocktake's 单价 and 盘点金额 and its 盘点金额 total, the
// supplier return's 单价 and 金额 and its 金额合计, their pop-ups' prices.
TEST_F(StockForms, CostsNeedRight108)
{
    struct Case {
        int kind;
        QSet<int> rights;
        QList<int> costFields;
        const char* total;
        bool hidden;
    } const cases[] = {
        {Kind::InvOrder, {Right::Stocktake}, {M::GPrice, M::InvMoney}, "ledMoney2", true},
        {Kind::InvOrder, {Right::Stocktake, Right::ViewCost}, {M::GPrice, M::InvMoney}, "ledMoney2", false},
        {Kind::BackOrderC, {Right::SupplierReturn}, {M::GPrice, M::GMoney}, "ledMoney", true},
        {Kind::BackOrderC, {Right::SupplierReturn, Right::ViewCost}, {M::GPrice, M::GMoney}, "ledMoney", false},
    };
    for (const Case& c : cases) {
        FormSession session(t.db(), c.rights);
        auto form = openForm(c.kind);
        for (int field : c.costFields)
            EXPECT_EQ(gridOf(form.get())->isColumnHidden(form->lines()->col(field)), c.hidden) << c.kind << " " << field;
        EXPECT_FALSE(gridOf(form.get())->isColumnHidden(form->lines()->col(M::GCount))) << c.kind;
        EXPECT_EQ(child<QWidget>(form.get(), c.total)->isVisible(), !c.hidden) << c.kind;
        EXPECT_EQ(child<TRecordGrid>(form.get(), "sgProduct")->isColumnVisible(QStringLiteral("InPrice")), !c.hidden) << c.kind;
    }
}

// The supplier return: the supplier's latest goods receipt proposes the
// cash flag, the pop-up brings the purchase price, the amount to get back is
// 金额合计 + 其它, and posting takes the goods out of stock.
TEST_F(StockForms, SupplierReturnPaidIsTotalPlusOther)
{
    FormSession session(t.db(), {}, 0);
    addDocument(t, Kind::InOrderC, QStringLiteral("00000001"), QDate(2026, 3, 1), QStringLiteral("华东供应"), 1, {{"B001", 1, 2}});
    t.withoutRules(QStringLiteral("Update InOrderC set XJTag=1"));
    auto form = openForm(Kind::BackOrderC);
    TLineGrid* grid = gridOf(form.get());
    click(form.get(), "btnAdd");
    auto* supplier = child<QComboBox>(form.get(), "cboCompany");
    supplier->setFocus();
    supplier->setEditText(QStringLiteral("S1"));
    child<QLineEdit>(form.get(), "edRemark")->setFocus(Qt::TabFocusReason);
    QTest::qWait(2);
    EXPECT_EQ(supplier->currentText(), QStringLiteral("华东供应"));
    EXPECT_EQ(text(form.get(), "cboISXJ"), QStringLiteral("是"));

    typeInto(grid, 0, M::GNo, QStringLiteral("B001"));
    press(Qt::Key_Return);
    EXPECT_EQ(form->lines()->text(0, M::GPrice), QStringLiteral("2.00"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    press(Qt::Key_Return);
    child<TLabeledEdit>(form.get(), "ledQiTa")->setText(QStringLiteral("1.5"));
    EXPECT_EQ(text(form.get(), "ledMoney"), QStringLiteral("6.00"));
    EXPECT_EQ(text(form.get(), "ledShiShou"), QStringLiteral("7.50"));
    EXPECT_EQ(child<TLabeledEdit>(form.get(), "ledShiShou")->labelText(), QStringLiteral("实收金额："));
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), (QStringList{QStringLiteral("确定要将此单入账吗？"), QStringLiteral("此单入账成功！")}));
    EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B001")), 97);
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select AllMoney+QiTa from BackOrderC")).toDouble(), 7.5);
}

}  // namespace
