/*
 * Tests the expense subject list, the fixed-asset list and the process-step list, each on a fresh
 * SQLite database. Dialogs are answered through whenModal callbacks set up before the click that
 * opens them; each callback fills fields and clicks buttons found by object name, including clicks
 * that must fail and leave the dialog open. Results are checked in the grid, in the database and
 * in the messages returned by UiSession::take.
 */
#include "fixture.h"
#include "uifixture.h"

#include "common/ui/labelededit.h"
#include "masterdata/ui/frmgongxuset.h"
#include "masterdata/ui/frmkemuset.h"
#include "masterdata/ui/frmzicanmanage.h"
#include "masterdata/ui/recordgrid.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "support/documentoflines.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::TestDb;

namespace {

class FrmSmallListsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()); }
    TestDb t{QStringLiteral("sqlite")};
};

TLabeledEdit* edit(QWidget* dlg, const char* name)
{
    // Looks up a labelled edit by object name under the dialog.
    return child<TLabeledEdit>(dlg, QLatin1String(name));
}

void click(QWidget* w, const char* name)
{
    // Looks up a push button by object name and clicks it.
    child<QPushButton>(w, QLatin1String(name))->click();
}

}  // namespace

TEST_F(FrmSmallListsTest, SubjectListAddsRenamesAndGuardsItsSubjects)
{
    UiSession session(t.db(), true);
    qftest::addDocumentOfLines(t.db(), QStringLiteral("ZCOrderSub"), QStringLiteral("00000001"));
    // An expense document line already uses the subject name, so a rename must rewrite it and a
    // delete must be refused.
    t.db().execute(QStringLiteral("Insert into ZCOrderSub(OrderNo,KeMu,Summary,KMoney) values('00000001','运费','',8)"));
    TfrmKeMuSet w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("支出科目设置"));
    EXPECT_TRUE(w.grid()->isEmpty());

    // The first OK, with every field empty, is refused for the missing number; the second saves
    // subject 01.
    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新增科目"));
        click(dlg, "btnOK");
        edit(dlg, "ledStockNo")->setText(QStringLiteral("01"));
        edit(dlg, "ledStockName")->setText(QStringLiteral("运费"));
        click(dlg, "btnOK");
    });
    click(&w, "btnAddType");
    EXPECT_EQ(UiSession::take(), QStringList{"请输入科目编号！"});
    ASSERT_EQ(w.grid()->rowCount(), 1);

    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改科目"));
        EXPECT_EQ(edit(dlg, "ledStockName")->text(), QStringLiteral("运费"));
        edit(dlg, "ledStockName")->setText(QStringLiteral("运输费"));
        click(dlg, "btnOK");
    });
    click(&w, "btnModiType");
    // The rename shows in the grid and also in the document line's KeMu.
    EXPECT_EQ(w.grid()->cellText(0, QStringLiteral("KMName")), QStringLiteral("运输费"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("select KeMu from ZCOrderSub")).toString(), QStringLiteral("运输费"));

    UiSession::answer() = QMessageBox::Yes;
    // Yes confirms the question, yet the subject in use is kept.
    click(&w, "btnDelType");
    EXPECT_EQ(UiSession::take(), (QStringList{"确定要删除吗？", "科目“运输费”已用于支出单，不能删除！"}));
    EXPECT_EQ(w.grid()->rowCount(), 1);

    // Without the voucher window a double click leaves the list open.
    w.DBGrid1DblClick();
    EXPECT_TRUE(w.isVisible());
    QWidget voucher;
    // Once a visible widget named TfrmZCOrder exists, the same double click hides the list.
    voucher.setObjectName(QStringLiteral("TfrmZCOrder"));
    voucher.show();
    w.DBGrid1DblClick();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FrmSmallListsTest, AssetDialogShowsOldDatesAndZerosEmptyAndTheListLeavesOutScrapped)
{
    UiSession session(t.db(), true);
    // Z0 has date 1900-01-01, price 0, value "0" and no reject date, the values the dialog must
    // show as empty.
    t.db().execute(QStringLiteral("Insert into ZiCan(ZCNo,ZCName,InDate,InPrice,Result,RejDate,Remark) "
                                  "values('Z0','旧台钻','1900-01-01',0,'0',null,'')"));
    TfrmZiCanManage w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("固定资产管理"));
    ASSERT_EQ(w.grid()->rowCount(), 1);

    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新增固定资产"));
        edit(dlg, "ledZCNo")->setText(QStringLiteral("Z1"));
        edit(dlg, "ledZCName")->setText(QStringLiteral("车床"));
        // The date is typed as 2021-5-3 and shown as 2021-05-03. The non-numeric value is refused
        // once before 800 is saved. With no price and no reject date typed, InPrice is stored as 0
        // and RejDate as NULL.
        edit(dlg, "ledInDate")->setText(QStringLiteral("2021-5-3"));
        edit(dlg, "ledResult")->setText(QStringLiteral("八百"));
        click(dlg, "btnOK");  // refused: not a number
        edit(dlg, "ledResult")->setText(QStringLiteral("800"));
        child<QPlainTextEdit>(dlg, QStringLiteral("meRemark"))->setPlainText(QStringLiteral("一车间"));
        click(dlg, "btnOK");
    });
    click(&w, "btnAdd");
    EXPECT_EQ(UiSession::take(), QStringList{"请输入正确的数值!"});
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->cellText(1, QStringLiteral("InDate")), QStringLiteral("2021-05-03"));
    EXPECT_TRUE(t.db().scalar(QStringLiteral("select RejDate from ZiCan where ZCNo='Z1'")).isNull());
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("select InPrice from ZiCan where ZCNo='Z1'")).toDouble(), 0.0);

    // 1900-01-01, a price of 0 and a value "0" show as empty fields; scrapping
    // it with the box ticked takes it off the list.
    w.chk1->setChecked(true);
    // Both rows stay while neither has a reject date.
    ASSERT_EQ(w.grid()->rowCount(), 2);
    w.grid()->setCurrentRowIndex(0);
    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改固定资产"));
        EXPECT_EQ(edit(dlg, "ledZCName")->text(), QStringLiteral("旧台钻"));
        for (const char* name : {"ledInDate", "ledInPrice", "ledResult", "ledRejDate"})
            EXPECT_EQ(edit(dlg, name)->text(), QString()) << name;
        edit(dlg, "ledRejDate")->setText(QStringLiteral("2024-12-31"));
        click(dlg, "btnOK");
    });
    // Activating the row opens the modify dialog. Z0 gets a reject date, so with chk1 ticked only
    // Z1 remains.
    emit w.grid()->rowActivated(0);  // a double click modifies
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->cellText(0, QStringLiteral("ZCNo")), QStringLiteral("Z1"));
    w.chk1->setChecked(false);
    // Unticking shows the scrapped row again.
    EXPECT_EQ(w.grid()->rowCount(), 2);

    report::Document previewed;
    setPreviewHook([&previewed](TReportPreview& p) { previewed = p.document(); });
    // The preview is captured and written to PDF. The regex lets whitespace sit around the page
    // number in the extracted text.
    click(&w, "btnPrint");
    setPreviewHook(nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("assets.pdf"));
    ASSERT_TRUE(report::WritePdf(previewed, pdf));
    const QString text = pdfText(pdf);
    for (const char* s : {"固定资产报表", "资产编号", "报废日期", "车床", "2021-05-03", "800", "一车间", "2024-12-31"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页"))));
}

TEST_F(FrmSmallListsTest, ProcessStepDialogStaysOpenAfterAnAddAndTakesRateAndCost)
{
    UiSession session(t.db(), true);
    TfrmGongXuSet w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("工序设置"));
    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新增工序"));
        edit(dlg, "ledGXNo")->setText(QStringLiteral("01"));
        edit(dlg, "ledGXName")->setText(QStringLiteral("冲压"));
        edit(dlg, "ledPrice")->setText(QStringLiteral("0.35"));
        edit(dlg, "ledCenBen")->setText(QStringLiteral("0.2"));
        // After a successful OK the add dialog stays open with every field cleared. Reusing number
        // 01 is then refused, and Cancel closes it with one row saved.
        click(dlg, "btnOK");
        EXPECT_TRUE(dlg->isVisible());
        for (const char* name : {"ledGXNo", "ledGXName", "ledPrice", "ledCenBen"})
            EXPECT_EQ(edit(dlg, name)->text(), QString()) << name;
        edit(dlg, "ledGXNo")->setText(QStringLiteral("01"));
        edit(dlg, "ledGXName")->setText(QStringLiteral("折弯"));
        click(dlg, "btnOK");
        click(dlg, "btnCancel");
    });
    click(&w, "btnAddType");
    EXPECT_EQ(UiSession::take(), QStringList{"此编号已经存在，请修改！"});
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // The grid shows the rate as typed, 0.35.
    EXPECT_EQ(w.grid()->cellText(0, QStringLiteral("Price")), QStringLiteral("0.35"));

    whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改工序"));
        EXPECT_EQ(edit(dlg, "ledCenBen")->text(), QStringLiteral("0.2"));
        // Only the number changes; the check below shows that rate and cost survive the modify.
        edit(dlg, "ledGXNo")->setText(QStringLiteral("05"));
        click(dlg, "btnOK");
    });
    click(&w, "btnModiType");
    const auto rows = t.db().records(QStringLiteral("select GXNo, Price, CenBen from GongXu"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("GXNo").toString(), QStringLiteral("05"));
    EXPECT_DOUBLE_EQ(rows[0].value("Price").toDouble(), 0.35);
    EXPECT_DOUBLE_EQ(rows[0].value("CenBen").toDouble(), 0.2);
}
