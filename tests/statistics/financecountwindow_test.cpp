// The receipt and expense statistics screens driven offscreen: run, total,
// conditions, messages, area refill, export and print read back.
#include "countfixture.h"
#include "windowfixture.h"

#include "app/datamodule.h"
#include "common/ui/export.h"
#include "common/ui/resultswindow.h"
#include "report/renderer.h"
#include "report/pdftext.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "statistics/ui/financecountwindow.h"
#include "support/uicapture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace qf;
using namespace stattest;
using qftest::UiCapture;

using reporttest::pdfText;

namespace {

// Runs CountTest's data through the windows; total reads the text of the total label.
class CountWindows : public WindowTest<CountTest> {
protected:
    static QString total(QWidget* w) { return text(w, "labAllMoney"); }
};

TEST_P(CountWindows, ReceiptsRunWithTheirColumnsAndTotal)
{
    TfrmReciptCount w;
    EXPECT_EQ(w.windowTitle(), "收据统计");
    EXPECT_EQ(w.results()->titles(), (QStringList{"客户", "单号", "日期", "经手人", "摘要", "金额"}));
    // Expected pixel widths of the six columns, in column order.
    const QList<int> widths{255, 102, 102, 85, 255, 85};
    for (int c = 0; c < widths.size(); ++c)
        EXPECT_EQ(w.results()->table()->columnWidth(c), widths[c]) << c;
    // Before any run, the period spans from the first of the current month to today.
    EXPECT_EQ(child<QDateEdit>(&w, "dtBDate")->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(child<QDateEdit>(&w, "dtEDate")->date(), QDate::currentDate());
    // Only C1 and C2 are offered, since S1 and S2 are suppliers.
    EXPECT_EQ(child<QComboBox>(&w, "cboCustomer")->count(), 2);  // the customers only

    setPeriod(&w, kApril);
    run(w);
    EXPECT_EQ(column(w.results(), 0), (QStringList{kQuote, kShop, kShop}));
    // Amounts show two decimals, so 0.1 becomes 0.10.
    EXPECT_EQ(column(w.results(), 5), (QStringList{"4.00", "50.05", "0.10"}));
    EXPECT_EQ(w.results()->shownRows().value(1).value(4), "货款四月份");
    // 4.00 + 50.05 + 0.10 = 54.15, shown after the label text.
    EXPECT_EQ(total(&w), "合计金额：54.15");
    EXPECT_TRUE(UiCapture::messages().isEmpty());

    // The whole name; a part of it finds nothing and says so.
    child<QComboBox>(&w, "cboCustomer")->setEditText(kQuote);
    run(w);
    EXPECT_EQ(total(&w), "合计金额：4.00");
    child<QComboBox>(&w, "cboCustomer")->setEditText(QStringLiteral("城南"));
    run(w);
    // Here, unlike the expense window, no rows leave the total label empty.
    EXPECT_EQ(w.results()->model()->rowCount(), 0);
    EXPECT_EQ(total(&w), "");
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("没有找到记录！"))) << UiCapture::lastMessage().toStdString();

    // Start after end: refused before any run.
    UiCapture::messages().clear();
    // from and to are swapped, so the start date lies after the end date.
    setPeriod(&w, {kApril.to, kApril.from});
    // The button is pressed directly rather than through run, since a refused run never starts and
    // there would be nothing to wait for.
    w.btnCountClick();
    EXPECT_FALSE(w.results()->isRunning());
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("指定日期不正确！")));
}

TEST_P(CountWindows, TheWheelMovesTheCurrentRowOfTheFocusedGrid)
{
    TfrmReciptCount w;
    w.resize(1000, 600);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    setPeriod(&w, kApril);
    run(w);
    QTableView* grid = w.results()->table();
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    // Starts on the first of the three receipt rows.
    grid->setCurrentIndex(w.results()->proxy()->index(0, 0));
    auto turn = [&](int delta) {
        const QPointF at(10, 10);
        // A vertical angle delta of −120 is one notch turned backward.
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
        return grid->currentIndex().row();
    };
    EXPECT_EQ(turn(-120), 1);  // backward: one row down
    EXPECT_EQ(turn(-120), 2);
    // Row 2 is the last of three, so a further notch leaves it there.
    EXPECT_EQ(turn(-120), 2);  // stays on the last row
    EXPECT_EQ(turn(120), 1);   // forward: one row up
}

TEST_P(CountWindows, ExpensesRunWithSubjectAndCashFlag)
{
    TfrmZCCount w;
    EXPECT_EQ(w.windowTitle(), "支出统计");
    EXPECT_EQ(w.results()->titles(), (QStringList{"单位名称", "单号", "日期", "科目", "摘要", "金额"}));
    const QList<int> widths{204, 85, 102, 85, 255, 85};
    for (int c = 0; c < widths.size(); ++c)
        EXPECT_EQ(w.results()->table()->columnWidth(c), widths[c]) << c;
    auto* subject = child<QComboBox>(&w, "cboKMName");
    auto* cash = child<QComboBox>(&w, "cboISXJ");
    // The two subjects plus an empty item.
    ASSERT_EQ(subject->count(), 3);
    EXPECT_EQ(subject->itemText(0), "运费");  // by KMNo, then the empty item
    EXPECT_EQ(subject->currentText(), "");
    EXPECT_EQ(cash->currentText(), "");

    setPeriod(&w, kApril);
    run(w);
    // Rows 1 to 3 belong to the three-line voucher, because O'Neil供应 sorts before 华东供应.
    EXPECT_EQ(column(w.results(), 1).mid(1, 3), (QStringList{threeLines, threeLines, threeLines}));
    EXPECT_EQ(total(&w), "合计金额：36.60");

    subject->setCurrentIndex(0);
    run(w);
    // 运费 only: 10.10 + 0.30 + 1.00 = 11.40.
    EXPECT_EQ(total(&w), "合计金额：11.40");
    subject->setCurrentIndex(2);  // the empty item: every subject again
    cash->setCurrentIndex(1);     // 是
    run(w);
    // Only the voucher saved with cash set, 5.00.
    EXPECT_EQ(column(w.results(), 5), (QStringList{"5.00"}));
    cash->setCurrentIndex(0);     // 否
    run(w);
    // Not cash-settled: 36.60 − 5.00 = 31.60.
    EXPECT_EQ(total(&w), "合计金额：31.60");

    // A part of the payee's name: nothing, with the zero total shown.
    cash->setCurrentIndex(2);
    child<QComboBox>(&w, "cboCustomer")->setEditText(QStringLiteral("华东"));
    run(w);
    // This window shows 0.00 for no rows, where the receipt window shows nothing.
    EXPECT_EQ(total(&w), "合计金额：0.00");
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("没有找到记录！")));
    child<QComboBox>(&w, "cboCustomer")->setEditText(kQuotePayee);
    run(w);
    EXPECT_EQ(total(&w), "合计金额：1.00");
}

TEST_P(CountWindows, TheAreaNarrowsTheCompanyList)
{
    struct Case {
        bool expenses;
        QString company;
        QString unknownArea;
    };
    const Case cases[] = {{false, kQuote, QStringLiteral("请输入正确的区域编号或名称！")},
                          {true, kQuotePayee, QStringLiteral("请输入正确的省份编号或名称！")}};
    for (const Case& c : cases) {
        std::unique_ptr<TSummaryCountWindow> w;
        if (c.expenses)
            w = std::make_unique<TfrmZCCount>();
        else
            w = std::make_unique<TfrmReciptCount>();
        auto* area = child<QComboBox>(w.get(), "cboArea");
        auto* company = child<QComboBox>(w.get(), "cboCustomer");
        // The code 02 is resolved by checkArea, which replaces the text with the area's name.
        area->setEditText(QStringLiteral("02"));
        EXPECT_TRUE(w->checkArea());
        EXPECT_EQ(area->currentText(), "南区");
        // Each window lists only its own kind of company in area 02: C2 for receipts, S2 for
        // expenses.
        ASSERT_EQ(company->count(), 1);
        EXPECT_EQ(company->itemText(0), c.company);
        EXPECT_EQ(company->currentText(), "");  // the area is no condition

        UiCapture::messages().clear();
        // No area has code 99, so checkArea refuses with the window's own message.
        area->setEditText(QStringLiteral("99"));
        EXPECT_FALSE(w->checkArea());
        EXPECT_TRUE(UiCapture::lastMessage().endsWith(c.unknownArea)) << UiCapture::lastMessage().toStdString();
    }
}

TEST_P(CountWindows, ExportAndPrintReadBack)
{
    struct Case {
        bool expenses;
        QString title;
        QStringList titles;
        QStringList firstRow;
        QString total;
        QString smallAmount;  // an amount under 1 as the rows print it
    };
    const Case cases[] = {
        {false, QStringLiteral("收据统计报表"), {"客户", "单号", "日期", "经手人", "摘要", "金额"},
         {kQuote, QString(), "2026-04-01", "张三", "货款四月份", "4"}, QStringLiteral("54.15"), QStringLiteral(".10")},
        {true, QStringLiteral("支出统计报表"), {"单位名称", "单号", "日期", "科目", "摘要", "金额"},
         {kQuotePayee, QString(), "2026-04-30", "运费", "说明运费", "1"}, QStringLiteral("36.60"), QStringLiteral(".30")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TSummaryCountWindow> w;
        if (c.expenses)
            w = std::make_unique<TfrmZCCount>();
        else
            w = std::make_unique<TfrmReciptCount>();
        setPeriod(w.get(), kApril);
        w->btnCountClick();
        w->results()->waitForRun();
        const QStringList shown = w->results()->shownRows().value(0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("统计.xlsx"));
        // The hook returns the path instead of asking where to save.
        setExportFileHook([&](QWidget*, const QString&) { return path; });
        w->btnExportClick();
        QList<SheetData> sheets;
        ASSERT_TRUE(ReadWorkbook(path, &sheets));
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets[0].name, c.title);
        const QList<QStringList>& cells = sheets[0].rows;
        ASSERT_GE(cells.size(), 4);
        EXPECT_EQ(cells[0].value(0), c.title);
        // The sheet writes dates as 2026-04-01, while the print below writes 2026-4-1.
        EXPECT_EQ(cells[1].value(0), "日期：2026-04-01 至 2026-04-30");
        EXPECT_EQ(cells[2].mid(0, 6), c.titles);
        QStringList first = c.firstRow;
        // The document number depends on numbering, so it is taken from the shown row.
        first[1] = shown.value(1);  // the number as numbered
        EXPECT_EQ(cells[3].mid(0, 6), first);
        // The total shown above the table closes the sheet.
        EXPECT_EQ(cells.size(), 3 + w->results()->model()->rowCount() + 1);
        EXPECT_EQ(cells.last().value(0), QStringLiteral("合计金额："));
        // Compared as numbers, so the total's text formatting does not matter.
        EXPECT_DOUBLE_EQ(cells.last().value(1).toDouble(), c.total.toDouble());
        EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("数据导出成功！")));

        QString text;
        setPreviewHook([&](TReportPreview& p) {
            const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
            ASSERT_TRUE(report::WritePdf(p.document(), pdf));
            text = pdfText(pdf);
        });
        w->btnPrintClick();
        EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("日期：2026-4-1 至 2026-4-30"))) << text.toStdString();
        for (const QString& t : c.titles)
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
        EXPECT_TRUE(text.contains(c.firstRow[0]));
        EXPECT_TRUE(text.contains(QStringLiteral("合计金额：")));
        EXPECT_TRUE(text.contains(c.total));
        EXPECT_TRUE(text.contains(c.smallAmount));  // rows "####.00", the total "0.00"
        // Rows print without a leading zero; the check makes sure 0.10 or 0.30 never appears.
        EXPECT_FALSE(text.contains(QLatin1Char('0') + c.smallAmount));
    }
}

// Neither hook may fire when no run has produced rows.
TEST_P(CountWindows, NothingToPrintOrExportBeforeARun)
{
    TfrmReciptCount w;
    bool previewed = false;
    setPreviewHook([&](TReportPreview&) { previewed = true; });
    bool asked = false;
    setExportFileHook([&](QWidget*, const QString&) {
        asked = true;
        return QString();
    });
    w.btnPrintClick();
    w.btnExportClick();
    EXPECT_FALSE(previewed);
    EXPECT_FALSE(asked);
}

INSTANTIATE_TEST_SUITE_P(Engines, CountWindows, testing::ValuesIn(qftest::kEngines));

}  // namespace
