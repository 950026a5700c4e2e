// The goods in/out statistics window driven offscreen: the criteria, the
// run, the messages, sorting, the wheel, and export and print read back.
#include "inoutfixture.h"

#include "app/datamodule.h"
#include "common/documenttables.h"
#include "common/ui/export.h"
#include "common/ui/resultswindow.h"
#include "report/pdftext.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "statistics/ui/frmprocinoutcount.h"
#include "support/uicapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace qf;
using namespace stattest;
using qftest::UiCapture;

namespace {

// Points the data module connection and the current operator at this test's database and op, since
// the window reads both from there. TearDown clears the hooks and resets both, so nothing leaks
// into the next test.
class InOutWindow : public InOutTest {
protected:
    void SetUp() override
    {
        InOutTest::SetUp();
        if (HasFatalFailure())
            return;
        DM().AdoConn = db();
        currentOperator() = op;
        UiCapture::messages().clear();
        // G2 goes in category C, which shows as 配件; G3 gets no opening and no document.
        const qint64 g1 = addGoods(QStringLiteral("G1"));
        const qint64 g2 = addGoods(QStringLiteral("G2"), QStringLiteral("C"));
        addGoods(QStringLiteral("G3"));
        openWith(g1, QStringLiteral("G1"), 20);
        openWith(g2, QStringLiteral("G2"), 10);
        // G1 in May: 10 in plus 2 returned = 12 in, and 5 out. 20 + 12 − 5 = 27.
        document(Kind::InOrderC, QDate(2026, 5, 3), {{"G1", 10, {}}});
        document(Kind::BackOrder, QDate(2026, 5, 6), {{"G1", 2, {}}});
        document(Kind::OutOrder, QDate(2026, 5, 8), {{"G1", 5, {}}});
        // Inventory counts 7 of G2 against a stock of 10, giving a difference of −3 and a closing
        // stock of 7.
        document(Kind::InvOrder, QDate(2026, 5, 12), {{"G2", 7, {}}});
    }
    void TearDown() override
    {
        setPreviewHook({});
        setExportFileHook(nullptr);
        currentOperator() = CurrentOperator();
        DM().AdoConn = Db();
    }
    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    // Sets the window's today to 2026-06-20 and enters year and month as text. It then clicks the
    // run button and waits for the results.
    static void run(TfrmProcInOutCount& w, const QString& year = QStringLiteral("2026"),
                    const QString& month = QStringLiteral("5"))
    {
        w.setToday(QDate(2026, 6, 20));
        child<QComboBox>(&w, "cboYear")->setEditText(year);
        child<QComboBox>(&w, "cboMonth")->setEditText(month);
        w.SpeedButton1Click();
        w.results()->waitForRun();
    }
    UiCapture capture;
};

// The nine column headings, checked against both the grid and the exported sheet.
const QStringList kTitles{"货物编号", "品名规格", "颜色", "单位", "上月结存", "入库数量", "出库数量", "盘盈盘亏数", "本月结存"};

TEST_P(InOutWindow, RunsTheMonthWithItsColumns)
{
    TfrmProcInOutCount w;
    EXPECT_EQ(w.windowTitle(), "货物进出统计");
    EXPECT_TRUE(child<QCheckBox>(&w, "chk1")->isChecked());
    EXPECT_EQ(child<QComboBox>(&w, "cboMonth")->currentText(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(child<QComboBox>(&w, "cboYear")->currentText(), QString::number(QDate::currentDate().year()));
    // The year list holds two entries.
    EXPECT_EQ(child<QComboBox>(&w, "cboYear")->count(), 2);
    EXPECT_EQ(w.results()->titles(), kTitles);
    EXPECT_NE(w.findChild<QTableView*>(QStringLiteral("DBGrid1")), nullptr);
    run(w);
    const QList<QStringList> rows = w.results()->shownRows();
    // With chk1 ticked only goods that moved are listed, so G3 is absent.
    ASSERT_EQ(rows.size(), 2);  // G3 never moved
    EXPECT_EQ(rows[0], (QStringList{"G1", "货物G1", "红", "个", "20", "12", "5", "0", "27"}));
    EXPECT_EQ(rows[1], (QStringList{"G2", "货物G2", "红", "个", "10", "0", "0", "-3", "7"}));

    // Without the tick every item; with a condition that matches nothing, the message.
    child<QCheckBox>(&w, "chk1")->setChecked(false);
    run(w);
    // Unticked, all three goods appear, G3 included.
    EXPECT_EQ(w.results()->shownRows().size(), 3);
    child<QLineEdit>(&w, "edCNo")->setText(QStringLiteral("无此号"));
    run(w);
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("没有统计记录!"))) << UiCapture::lastMessage().toStdString();
}

TEST_P(InOutWindow, RefusesAMissingOrWrongMonthAndAnUnknownCategory)
{
    struct Case {
        QString year, month, category, message;
    };
    const Case cases[] = {
        {"", "5", "", "请指定要统计的年月份！"},
        {"2026", "", "", "请指定要统计的年月份！"},
        {"2026", "13", "", "输入的年月不正确！"},
        {"2026", "5", "无此类", "请输入正确的类别编号或名称！"},
    };
    for (const Case& c : cases) {
        TfrmProcInOutCount w;
        child<QComboBox>(&w, "cboType")->setEditText(c.category);
        UiCapture::messages().clear();
        run(w, c.year, c.month);
        EXPECT_TRUE(UiCapture::lastMessage().endsWith(c.message)) << UiCapture::lastMessage().toStdString();
        // Each refusal leaves the results empty.
        EXPECT_EQ(w.results()->model()->rowCount(), 0);
    }
    // A category found by its code shows its name and narrows the result.
    TfrmProcInOutCount w;
    auto* type = child<QComboBox>(&w, "cboType");
    type->setEditText(QStringLiteral("C"));
    run(w);
    EXPECT_EQ(type->currentText(), "配件");
    ASSERT_EQ(w.results()->shownRows().size(), 1);
    EXPECT_EQ(w.results()->shownRows()[0].value(0), "G2");
}

TEST_P(InOutWindow, SortsByTheClickedColumnAndTheWheelMovesTheRow)
{
    TfrmProcInOutCount w;
    w.resize(1200, 600);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    run(w);
    QTableView* grid = w.results()->table();
    // 盘盈盘亏数 ascending: G2 (−3) before G1 (0); descending back.
    grid->horizontalHeader()->setSortIndicator(7, Qt::AscendingOrder);
    EXPECT_EQ(w.results()->shownRows().value(0).value(0), "G2");
    grid->horizontalHeader()->setSortIndicator(7, Qt::DescendingOrder);
    EXPECT_EQ(w.results()->shownRows().value(0).value(0), "G1");

    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    grid->setCurrentIndex(w.results()->proxy()->index(0, 0));
    const QPointF at(10, 10);
    QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
    // One backward notch moves from row 0 to row 1.
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_P(InOutWindow, ExportAndPrintReadBack)
{
    TfrmProcInOutCount w;
    // Nothing to print or export before a run.
    bool previewed = false;
    setPreviewHook([&](TReportPreview&) { previewed = true; });
    // Before a run, print does nothing and the preview hook stays untouched.
    w.btnPrintClick();
    EXPECT_FALSE(previewed);
    run(w);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("进出.xlsx"));
    setExportFileHook([&](QWidget*, const QString&) { return path; });
    w.SpeedButton2Click();
    QList<SheetData> sheets;
    ASSERT_TRUE(ReadWorkbook(path, &sheets));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, "货物进出统计报表");
    const QList<QStringList>& cells = sheets[0].rows;
    // Title, month, headings and the two goods rows.
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[0].value(0), "货物进出统计报表");
    EXPECT_EQ(cells[1].value(0), "月份：2026 年 5 月");
    EXPECT_EQ(cells[2], kTitles);
    EXPECT_EQ(cells[3], (QStringList{"G1", "货物G1", "红", "个", "20", "12", "5", "0", "27"}));
    EXPECT_EQ(cells[4].value(7), "-3");

    QString text;
    setPreviewHook([&](TReportPreview& p) {
        const QString pdf = dir.filePath(QStringLiteral("inout.pdf"));
        ASSERT_TRUE(report::WritePdf(p.document(), pdf));
        text = reporttest::pdfText(pdf);
    });
    w.btnPrintClick();
    // The print title is 货物进出统计表, while the sheet is named 货物进出统计报表.
    EXPECT_TRUE(text.contains(QStringLiteral("货物进出统计表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("月份：2026 年 5 月"))) << text.toStdString();
    for (const QString& t : kTitles)
        EXPECT_TRUE(text.contains(t)) << t.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("货物G2")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 页"))) << text.toStdString();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, InOutWindow, testing::ValuesIn(qftest::kEngines));
