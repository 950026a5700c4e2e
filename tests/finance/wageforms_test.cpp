// The payroll and piece-rate windows driven offscreen: typing a sheet,
// look-ups, saving and posting the sheet that was loaded, rows that are
// never dropped unseen.
#include "app/datamodule.h"
#include "finance/payroll.h"
#include "finance/piecework.h"
#include "finance/ui/frmgongz.h"
#include "finance/ui/frmgzorder.h"
#include "finance/ui/monthsheet.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "support/testdb.h"
#include "support/uicapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;

namespace {

class WageForms : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        for (auto [no, name] : {std::pair{"E01", "张三"}, {"E02", "李四"}})
            db().execute(QStringLiteral("Insert into Employee(ENo,EName) values(?,?)"),
                         {QString::fromUtf8(no), QString::fromUtf8(name)});
        db().execute(QStringLiteral("Insert into GongXu(GXNo,GXName,Price,CenBen) values('G01','冲压',2.5,3)"));
        DM().AdoConn = db();
        CurrentOperator& op = currentOperator();
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("系统管理员");
        op.ULevel = 0;
        op.loggedIn = true;
        qftest::UiCapture::answer() = QMessageBox::Yes;
        qftest::UiCapture::messages().clear();
    }
    void TearDown() override
    {
        setPreviewHook({});
        currentOperator() = CurrentOperator();
        DM().AdoConn = Db();
    }
    Db& db() { return t.db(); }
    static void click(QWidget* form, const char* name)
    {
        auto* b = form->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        b->click();
    }
    static QString label(QWidget* form, const QString& name) { return form->findChild<QLabel*>(name)->text(); }
    // The operator types into a cell (the model's edit path).
    static void type(SheetModel* m, int row, int col, const QString& text)
    {
        m->setData(m->index(row, col), text, Qt::EditRole);
    }
    static void chooseMarch(QWidget* form)
    {
        form->findChild<QComboBox*>(QStringLiteral("cboYear"))->setEditText(QStringLiteral("2026"));
        form->findChild<QComboBox*>(QStringLiteral("cboMonth"))->setCurrentIndex(2);
    }
    static QString last() { return qftest::UiCapture::lastMessage().section(u'|', 1).trimmed(); }
    int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }

    qftest::TestDb t;
    qftest::UiCapture capture;
};

TEST_F(WageForms, PayrollTypedSavedAndPostedForTheLoadedMonth)
{
    TfrmGongZ form;
    form.show();
    chooseMarch(&form);
    form.loadMonth();
    EXPECT_EQ(last(), "此月工资记录还未输入！");
    EXPECT_EQ(form.editState(), 1);
    SheetModel* m = form.sheet();
    TSheetGrid* grid = form.grid();

    // The employee by number: Enter fills the name and moves to 基本工资.
    type(m, 0, 0, QStringLiteral("E01"));
    grid->focusCell(0, 0);
    grid->pressEnter();
    EXPECT_EQ(m->text(0, 1), "张三");
    EXPECT_EQ(grid->currentColumnIndex(), 2);
    EXPECT_EQ(m->text(0, 14), "0");  // no amounts yet: net pay 0
    const char* amounts[] = {"3000", "", "", "26", "3000", "500", "200", "100", "50", "0", "300", "100"};
    for (int c = 0; c < 12; ++c)
        type(m, 0, 2 + c, QString::fromUtf8(amounts[c]));
    EXPECT_EQ(m->text(0, 14), "3450");
    EXPECT_EQ(label(&form, "labHJ9"), "3450");
    EXPECT_EQ(label(&form, "labRow"), "共 1 人");
    // Net pay is computed, never typed; Enter on 储备金 skips it.
    EXPECT_FALSE(m->flags(m->index(0, 14)) & Qt::ItemIsEditable);
    grid->focusCell(0, 13);
    grid->pressEnter();
    EXPECT_EQ(grid->currentColumnIndex(), 15);

    // Nothing prints before it is saved.
    std::vector<int> previews;
    setPreviewHook([&](TReportPreview& p) { previews.push_back(p.document().pageCount()); });
    click(&form, "btnPrint");
    EXPECT_EQ(last(), "请先保存！");
    EXPECT_TRUE(previews.empty());

    // The year box changed after loading: the save still writes March.
    form.findChild<QComboBox*>(QStringLiteral("cboYear"))->setEditText(QStringLiteral("2025"));
    click(&form, "btnSave");
    EXPECT_EQ(last(), "保存成功！");
    EXPECT_EQ(form.editState(), 0);
    const auto march = PayrollStore(db()).load(QDate(2026, 3, 1));
    ASSERT_TRUE(march);
    EXPECT_DOUBLE_EQ(march->rows.at(0).LastMoney, 3450);
    EXPECT_FALSE(PayrollStore(db()).load(QDate(2025, 3, 1)));
    click(&form, "btnPrint");
    click(&form, "SpeedButton1");
    EXPECT_EQ(previews, (std::vector<int>{1, 1}));

    click(&form, "btnIn");
    EXPECT_EQ(last(), "入账成功！");
    EXPECT_EQ(label(&form, "labTag"), "已入账");
    click(&form, "btnEdit");
    EXPECT_EQ(last(), "本月工资单已入账，不能修改！");
    click(&form, "btnDel");
    EXPECT_EQ(last(), "本月工资单已入账，不能删除！");
    EXPECT_EQ(count("Select count(*) from GongZ where Flag=1"), 1);
}

TEST_F(WageForms, PayrollRowsWithoutEmployeeAreRefusedNotDropped)
{
    TfrmGongZ form;
    form.show();
    chooseMarch(&form);
    form.loadMonth();
    SheetModel* m = form.sheet();
    type(m, 0, 0, QStringLiteral("t01"));
    form.grid()->focusCell(0, 0);
    form.grid()->pressEnter();
    EXPECT_EQ(last(), "请输入正确的工号！");  // the built-in operator is nobody's payroll
    type(m, 0, 0, QStringLiteral("E01"));
    type(m, 0, 1, QStringLiteral("张三"));
    for (int c : {2, 5, 6})
        type(m, 0, c, QStringLiteral("100"));
    m->appendRow();
    m->appendRow();
    type(m, 2, 6, QStringLiteral("999"));  // amounts typed, employee forgotten
    // Up packs the rows: only the wholly empty one goes.
    form.grid()->focusCell(2, 0);
    QTest::keyClick(form.grid(), Qt::Key_Up);
    EXPECT_EQ(m->rowCount(), 2);
    click(&form, "btnSave");
    EXPECT_EQ(last(), "员工编号不能为空！");
    EXPECT_EQ(form.grid()->currentRowIndex(), 1);
    EXPECT_EQ(form.editState(), 1);
    EXPECT_EQ(count("Select count(*) from GongZ"), 0);
    // A negative amount is refused and not kept.
    type(m, 1, 6, QStringLiteral("-5"));
    EXPECT_TRUE(m->text(1, 6).isEmpty());
}

// 工号 and 姓名 always belong to one employee: a cell typed and left (no
// Enter) is looked up as Enter would, an unknown one is refused, and a
// pair of two employees is refused on saving.
TEST_F(WageForms, PayrollNumberAndNameStayOneEmployees)
{
    TfrmGongZ form;
    form.show();
    chooseMarch(&form);
    form.loadMonth();
    SheetModel* m = form.sheet();
    type(m, 0, 0, QStringLiteral("E01"));
    QTest::qWait(5);
    EXPECT_EQ(m->text(0, 1), "张三");
    type(m, 0, 1, QStringLiteral("李"));  // a name typed over the first employee's
    QTest::qWait(5);
    EXPECT_EQ(m->text(0, 0), "E02");
    EXPECT_EQ(m->text(0, 1), "李四");
    qftest::UiCapture::messages().clear();
    type(m, 0, 0, QStringLiteral("E77"));
    QTest::qWait(5);
    EXPECT_EQ(last(), "请输入正确的工号！");
    EXPECT_EQ(form.grid()->currentRowIndex(), 0);
    EXPECT_EQ(form.grid()->currentColumnIndex(), 0);

    m->setText(0, 0, QStringLiteral("E01"));  // as a sheet stored before the rule
    m->setText(0, 1, QStringLiteral("李四"));
    for (int c : {2, 5, 6})
        type(m, 0, c, QStringLiteral("100"));
    click(&form, "btnSave");
    EXPECT_EQ(last(), "工号“E01”是“张三”的，请输入正确的姓名！");
    EXPECT_EQ(form.grid()->currentColumnIndex(), 1);
    EXPECT_EQ(count("Select count(*) from GongZ"), 0);
}

TEST_F(WageForms, PieceworkLineLookedUpComputedSavedAndPostedForTheMonth)
{
    TfrmGZOrder form;
    form.show();
    chooseMarch(&form);
    auto* employee = form.findChild<QComboBox*>(QStringLiteral("cboEmployee"));
    employee->setEditText(QStringLiteral("E01"));
    ASSERT_TRUE(form.checkEmployee());
    EXPECT_EQ(employee->currentText(), "张三");
    form.loadSheet();
    EXPECT_EQ(last(), "此月工计件工资流水账还未输入！");
    EXPECT_EQ(form.editState(), 1);

    SheetModel* m = form.sheet();
    type(m, 0, 2, QStringLiteral("G01"));
    form.grid()->focusCell(0, 2);
    form.grid()->pressEnter();
    EXPECT_EQ(m->text(0, 3), "冲压");
    EXPECT_EQ(m->text(0, 4), "2.5");
    EXPECT_EQ(m->text(0, 6), "1");
    EXPECT_EQ(m->text(0, 7), "0");
    EXPECT_EQ(form.grid()->currentColumnIndex(), 5);  // 数量
    type(m, 0, 5, QStringLiteral("100"));
    type(m, 0, 7, QStringLiteral("4"));
    EXPECT_EQ(m->text(0, 9), "12");
    EXPECT_EQ(m->text(0, 10), "238");
    EXPECT_EQ(label(&form, "labHJ1"), "238.00");
    // Enter on 成本价 goes to the next row's 日期.
    form.grid()->focusCell(0, 8);
    form.grid()->pressEnter();
    EXPECT_EQ(form.grid()->currentRowIndex(), 1);
    EXPECT_EQ(form.grid()->currentColumnIndex(), 0);

    // Another employee typed into the box meanwhile: the save is E01's.
    employee->setEditText(QStringLiteral("李四"));
    form.checkEmployee();
    click(&form, "btnSave");
    EXPECT_EQ(last(), "保存成功！");
    EXPECT_EQ(count("Select count(*) from GZOrder where ENo='E01' and HJMoney=238"), 1);
    EXPECT_EQ(count("Select count(*) from GZOrder where ENo='E02'"), 0);

    // Another employee's unposted sheet of the month is posted by 全部入帐.
    WageSheet other;
    other.month = QDate(2026, 3, 1);
    other.ENo = QStringLiteral("E02");
    other.EName = QStringLiteral("李四");
    WageLine l;
    l.GXNo = QStringLiteral("G01");
    l.GXName = QStringLiteral("冲压");
    l.Price = 1;
    l.GXCount = 1;
    l.BeiShu = 1;
    l.FPCount = 0;
    l.CenBen = 0;
    other.lines = {l};
    PieceworkStore(db()).save(other, false, currentOperator());
    click(&form, "SpeedButton2");
    EXPECT_EQ(last(), "入账成功！");
    EXPECT_EQ(label(&form, "labTag"), "已入账");
    EXPECT_EQ(count("Select count(*) from GZOrder where Tag=1"), 2);
    click(&form, "btnEdit");
    EXPECT_EQ(last(), "本月工资流水账已入账，不能修改！");
    int previews = 0;
    setPreviewHook([&](TReportPreview& p) { previews += p.document().pageCount(); });
    click(&form, "SpeedButton1");
    EXPECT_EQ(previews, 1);
}

TEST_F(WageForms, SheetGridKeysAddInsertDeleteAndIdleTypingIsDiscarded)
{
    TfrmGZOrder form;
    form.show();
    SheetModel* m = form.sheet();
    TSheetGrid* grid = form.grid();
    // Idle: nothing typed reaches a cell.
    grid->focusCell(0, 0);
    QTest::keyClicks(grid, QStringLiteral("5"));
    EXPECT_TRUE(m->text(0, 0).isEmpty());
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);

    chooseMarch(&form);
    form.findChild<QComboBox*>(QStringLiteral("cboEmployee"))->setEditText(QStringLiteral("张三"));
    ASSERT_TRUE(form.checkEmployee());
    form.loadSheet();
    ASSERT_EQ(form.editState(), 1);
    type(m, 0, 2, QStringLiteral("G01"));
    type(m, 0, 3, QStringLiteral("冲"));  // a name typed drops the number
    EXPECT_TRUE(m->text(0, 2).isEmpty());
    grid->focusCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Down);  // on the last row: a new row
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(grid->currentRowIndex(), 1);
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);  // an empty row before it
    EXPECT_EQ(m->rowCount(), 3);
    type(m, 1, 0, QStringLiteral("3-9"));
    grid->focusCell(1, 0);
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->text(1, 0), "");
    EXPECT_EQ(m->text(0, 3), "冲");
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(grid->currentRowIndex(), 2);
}

}  // namespace
