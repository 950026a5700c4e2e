// The sales and goods-receipt statistics screens driven offscreen: the
// summaries and their double click, the details in goods and document mode,
// cost and profit, the returns' profit, the line panel, rights 320 and 321,
// cancel, and the prints and exports read back.
#include "countfixture.h"
#include "windowfixture.h"

#include "app/datamodule.h"
#include "common/ui/export.h"
#include "common/ui/resultswindow.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "report/pdftext.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "statistics/ui/summarychartpane.h"
#include "statistics/ui/tradecountwindows.h"
#include "support/uicapture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace qf;
using namespace stattest;
using qftest::UiCapture;
using reporttest::pdfText;

namespace {

// The refusal text that every rights check below looks for at the end of the last message.
const QString kRefused = QStringLiteral("对不起，你没有权限操作此项！");

// Window tests over the trade data. The opener and finder hooks are static and their lambdas
// capture local windows by reference. TearDown clears them so no later test reaches a destroyed
// window.
class TradeWindows : public WindowTest<TradeCountTest> {
protected:
    void TearDown() override
    {
        TCountWindow::setScreenOpener({});
        TCountWindow::setScreenFinder({});
        WindowTest<TradeCountTest>::TearDown();
    }
    // An operator of level 1 holding the detail commands and these rights.
    void grant(std::initializer_list<int> rights)
    {
        // A copy of op, so only the level and the rights differ; level 1 instead of op's 0.
        CurrentOperator limited = op;
        limited.ULevel = 1;
        limited.rights = {Right::SalesDetail, Right::GoodsReceiptDetail};
        for (int r : rights)
            limited.rights.insert(r);
        currentOperator() = limited;
    }
    // Unticking the box switches the detail window to document mode.
    static void documentMode(QWidget* w) { child<QCheckBox>(w, "chkGoods")->setChecked(false); }
    // The print of the window as read back from its PDF.
    static QString printed(TCountWindow& w)
    {
        // The directory lives until return, and the hook writes into it by reference. The hook is
        // reset afterwards so later prints don't use it. When printing is refused the hook never
        // runs and the result stays empty.
        QTemporaryDir dir;
        QString out;
        setPreviewHook([&](TReportPreview& p) {
            const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
            if (report::WritePdf(p.document(), pdf))
                out = pdfText(pdf);
        });
        w.btnPrintClick();
        setPreviewHook({});
        return out;
    }
    // A line of cells as it reads: no empty cells at its end, numbers with
    // two decimals (the sheet stores them as numbers).
    static QStringList line(QStringList cells)
    {
        // Trailing empty cells are dropped first. Any cell that parses as a number is rewritten
        // with two decimals, so 76.5 reads "76.50" and compares with a label's text.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        for (QString& c : cells) {
            bool number = false;
            const double v = c.toDouble(&number);
            if (number)
                c = QString::number(v, 'f', 2);
        }
        return cells;
    }
    // The cells of the window's export as read back from the file.
    static QList<QStringList> exported(TCountWindow& w)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.xlsx"));
        // The save dialog is replaced by a fixed path. A failed read or an empty workbook gives an
        // empty list.
        setExportFileHook([&](QWidget*, const QString&) { return path; });
        w.btnExportClick();
        setExportFileHook(nullptr);
        QList<SheetData> sheets;
        if (!ReadWorkbook(path, &sheets) || sheets.isEmpty())
            return {};
        return sheets[0].rows;
    }
};

TEST_P(TradeWindows, SummariesTotalPerCompanyAndPrintTheirTitles)
{
    struct Case {
        bool receipts;
        QString caption;
        QStringList titles;
        QStringList printTitles;
        QStringList companies;
        QString total;
        QString partial;
        QString partialTotal;
    };
    // Sales total 60199 cents over four customers; receipts total 400 + 6250 + 1000 = 7650; the
    // partial supplier name takes 6250 + 1000.
    const Case cases[] = {
        {false, QStringLiteral("销售统计总表"), {"客户", "销售金额"}, {"客户", "销售金额"},
         {kWild, kQuote, kShop, kBranch}, QStringLiteral("601.99"), kShop, QStringLiteral("577.00")},
        {true, QStringLiteral("进仓统计总表"), {"供应商", "进仓金额"}, {"供应商", "进仓"},
         {kQuotePayee, kSupplier, kSecondWorks}, QStringLiteral("76.50"), kSupplier, QStringLiteral("72.50")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCompanyCountWindow> w;
        if (c.receipts)
            w = std::make_unique<TfrmInCount>();
        else
            w = std::make_unique<TfrmCount>();
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->results()->titles(), c.titles);
        // Fixed widths of the two summary columns.
        EXPECT_EQ(w->results()->table()->columnWidth(0), 340);
        EXPECT_EQ(w->results()->table()->columnWidth(1), 170);
        EXPECT_FALSE(child<QPushButton>(w.get(), "btnExport")->isHidden());
        ASSERT_NE(w->sideLayout(), nullptr);

        // The charts beside the table follow its criteria: their months and
        // their ranking (the rest as "其它") add up to the table's total.
        auto chartsAgree = [&] {
            // The chart pane runs on its own, so its run is awaited before its totals are compared
            // with column 1 in cents.
            auto* charts = w->findChild<TSummaryChartPane*>(QStringLiteral("chartPane"));
            ASSERT_NE(charts, nullptr);
            charts->waitForRun();
            const qint64 total = w->results()->model()->sumCents(1);
            EXPECT_EQ(charts->monthsChart()->series().total(), total);
            EXPECT_EQ(charts->companiesChart()->series().total(), total);
        };
        setPeriod(w.get(), kApril);
        run(*w);
        EXPECT_EQ(column(w->results(), 0), c.companies);
        EXPECT_EQ(text(w.get(), "labAllMoney"), "合计金额：" + c.total);
        chartsAgree();

        const QString page = printed(*w);
        EXPECT_TRUE(page.contains(c.caption)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("日期：2026-4-1 至 2026-4-30"))) << page.toStdString();
        for (const QString& t : c.printTitles)
            EXPECT_TRUE(page.contains(t)) << t.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("合计金额：")));
        EXPECT_TRUE(page.contains(c.total)) << page.toStdString();

        // The export: title, period, the companies and the total as shown.
        const QList<QStringList> cells = exported(*w);
        // Three heading rows (title, period, titles), one row per company, and the total row.
        ASSERT_EQ(cells.size(), 3 + c.companies.size() + 1);
        EXPECT_EQ(cells[0].value(0), c.caption);
        EXPECT_EQ(cells[3].value(0), c.companies.value(0));
        EXPECT_EQ(line(cells.last()), (QStringList{"合计金额：", c.total}));
        EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("数据导出成功！")));
        // The expected success message is cleared so the check after the loop sees only unexpected
        // messages.
        UiCapture::messages().clear();

        // A part of a name: every company holding it.
        child<QComboBox>(w.get(), "cboCustomer")->setEditText(c.partial);
        run(*w);
        EXPECT_EQ(text(w.get(), "labAllMoney"), "合计金额：" + c.partialTotal);
        chartsAgree();
    }
    EXPECT_TRUE(UiCapture::messages().isEmpty()) << UiCapture::lastMessage().toStdString();
}

TEST_P(TradeWindows, ADoubleClickOpensTheDetailOfExactlyThatCompany)
{
    struct Case {
        bool receipts;
        QString partial;
        QString command;
    };
    // N6 is the sales detail command and N28 the receipts detail command.
    const Case cases[] = {{false, kShop, QStringLiteral("N6")}, {true, kSupplier, QStringLiteral("N28")}};
    for (const Case& c : cases) {
        std::unique_ptr<TCompanyCountWindow> summary;
        std::unique_ptr<TDetailCountWindow> detail;
        if (c.receipts) {
            summary = std::make_unique<TfrmInCount>();
            detail = std::make_unique<TfrmInCount2>();
        } else {
            summary = std::make_unique<TfrmCount>();
            detail = std::make_unique<TfrmCount2>();
        }
        QString opened;
        // Instead of opening a screen, the hook records the command and hands back the prepared
        // detail window.
        TCountWindow::setScreenOpener([&](QWidget*, const QString& command) -> QWidget* {
            opened = command;
            return detail.get();
        });
        setPeriod(summary.get(), kApril);
        child<QComboBox>(summary.get(), "cboCustomer")->setEditText(c.partial);
        run(*summary);
        // The dates changed after the run: the detail keeps the row's period.
        setPeriod(summary.get(), {QDate(2026, 4, 1), QDate(2026, 4, 2)});
        const TResultModel* rows = summary->results()->model();
        // Two rows: the company itself and the one whose name holds it.
        ASSERT_EQ(rows->rowCount(), 2);  // the company and the one whose name holds it
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QString company = rows->rows()[size_t(r)][0].toString();
            const qint64 amount = rows->rows()[size_t(r)][1].toLongLong();
            // Stands in for a double click on the row. The detail runs on its own, so its run is
            // awaited.
            emit summary->results()->rowActivated(r);
            detail->results()->waitForRun();
            EXPECT_EQ(opened, c.command);
            EXPECT_EQ(child<QComboBox>(detail.get(), "cboCustomer")->currentText(), company);
            EXPECT_EQ(child<QDateEdit>(detail.get(), "dtEDate")->date(), kApril.to);
            // 1 is goods mode, taken from the box.
            EXPECT_EQ(detail->mode(), 1);  // the mode of its box
            // Column 5 is the goods amount. Its sum in cents must equal the row's amount, which
            // shows the company matched exactly.
            EXPECT_EQ(detail->results()->model()->sumCents(5), amount) << company.toStdString();
            documentMode(detail.get());
            run(*detail);
            EXPECT_EQ(text(detail.get(), "labHJ4"), TResultModel::displayText(ResultType::Money, amount))
                << company.toStdString();
            // Ticked back, so the next row's detail starts in goods mode again.
            child<QCheckBox>(detail.get(), "chkGoods")->setChecked(true);
        }
        // Typing over the company makes it a part of a name again.
        QLineEdit* typed = child<QComboBox>(detail.get(), "cboCustomer")->lineEdit();
        // The text is typed and then edited by key, so the window treats it as typed rather than
        // taken from a row. The total must then cover both companies, the whole summary column.
        typed->setText(c.partial + QStringLiteral("x"));
        QTest::keyClick(typed, Qt::Key_End);
        QTest::keyClick(typed, Qt::Key_Backspace);
        documentMode(detail.get());
        run(*detail);
        EXPECT_EQ(text(detail.get(), "labHJ4"),
                  TResultModel::displayText(ResultType::Money, summary->results()->model()->sumCents(1)));
    }
}

TEST_P(TradeWindows, SalesDocumentsShowCostProfitAndTheReturnsProfit)
{
    TfrmCount2 w;
    // The sales detail fills this window when the finder reports it open under N46.
    TfrmBackCount returns;  // open beside it: shows the returns counted for it
    TCountWindow::setScreenFinder([&](QWidget*, const QString& command) -> QWidget* {
        return command == QStringLiteral("N46") ? &returns : nullptr;
    });
    documentMode(&w);
    // Runs the detail for the exact company over April.
    w.showCompany(kShop, kApril);
    w.results()->waitForRun();
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(w.results()->table()->objectName(), "sGrid");
    EXPECT_EQ(w.results()->titles(), (QStringList{"单号", "日期", "客户名称", "本单金额", "产品成本", "运费", "税金",
                                                  "回扣", "其它", "本单利润"}));
    const QStringList first = w.results()->shownRows().value(0);
    // Amount 500.00 less cost 450.00 and charges 5 + 3 + 2 leaves 40.00.
    EXPECT_EQ(first, (QStringList{profitSale, "2026-04-10", kShop, "500.00", "450.00", "5.00", "3.00", "2.00", "0.00",
                                  "40.00"}));
    EXPECT_EQ(w.results()->shownRows().value(1).value(9), "0.00");  // sold at its average price
    // labHJ4 to labHJ10. The second document adds 27.00 to both the amount and the cost, since its
    // profit is 0.
    const QStringList totals{"527.00", "477.00", "5.00", "3.00", "2.00", "0.00", "40.00"};
    for (int i = 0; i < totals.size(); ++i)
        EXPECT_EQ(text(&w, QStringLiteral("labHJ%1").arg(4 + i).toLatin1().constData()), totals[i]) << i;
    // Total profit is the sales profit 40.00 less the returns profit 5.00.
    EXPECT_EQ(text(&w, "labBackLiRun"), "退货利润：5.00");
    EXPECT_EQ(text(&w, "labZongLiRun"), "总利润：35.00");

    returns.results()->waitForRun();
    EXPECT_EQ(returns.mode(), 0);
    EXPECT_EQ(returns.results()->titles(),
              (QStringList{"单号", "日期", "客户名称", "本单金额", "产品成本", "其它", "本单利润"}));
    EXPECT_EQ(returns.results()->shownRows().value(0),
              (QStringList{shopReturn, "2026-04-16", kShop, "60.00", "54.00", "1.00", "5.00"}));
    EXPECT_EQ(text(&returns, "labHJ7"), "5.00");

    // The line panel of the first document.
    auto* panel = child<QFrame>(&w, "panProduct");
    EXPECT_TRUE(panel->isHidden());
    // Opens the panel for row 0, the first document.
    w.showDocumentLines(0);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(text(&w, "labOrderNo"), "单号：" + profitSale);
    auto* lines = child<QTableView>(&w, "sgProduct");
    ASSERT_EQ(lines->model()->rowCount(), 2);
    QStringList line;
    for (int c = 0; c < lines->model()->columnCount(); ++c)
        line << lines->model()->index(0, c).data().toString();
    // G1: 10 at 30.00 is 300.00; the average price 27.00 gives cost 270.00 and profit 30.00.
    EXPECT_EQ(line, (QStringList{"G1", "螺丝", "", "个", "10.00", "30.00", "300.00", "27.00", "270.00", "30.00"}));
    child<QPushButton>(&w, "btnClosePanel")->click();
    EXPECT_TRUE(panel->isHidden());

    // No returns: "0", and the total profit is the sales' profit.
    w.showCompany(kWild, kApril);
    w.results()->waitForRun();
    // With no returns the label reads "0", not "0.00".
    EXPECT_EQ(text(&w, "labBackLiRun"), "退货利润：0");
    EXPECT_EQ(text(&w, "labZongLiRun"), "总利润：1.99");
    returns.results()->waitForRun();
    EXPECT_EQ(returns.results()->model()->rowCount(), 0);
    EXPECT_TRUE(UiCapture::messages().isEmpty()) << UiCapture::lastMessage().toStdString();  // quiet
}

TEST_P(TradeWindows, GoodsThatNoLongerExistCountInGoodsModeOnly)
{
    TfrmCount2 w;
    setPeriod(&w, kApril);
    child<QComboBox>(&w, "cboCustomer")->setEditText(kQuote);
    run(w);
    // This customer's only sale is of goods that no longer exist. Goods mode still shows it as G3
    // at 5.00.
    EXPECT_EQ(column(w.results(), 0), (QStringList{"G3"}));
    EXPECT_EQ(text(&w, "labHJ4"), "5.00");
    documentMode(&w);
    run(w);
    // Document mode drops that sale, reports no records found and leaves the total blank.
    EXPECT_EQ(w.results()->model()->rowCount(), 0);
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("没有找到记录！")));
    EXPECT_EQ(text(&w, "labHJ4"), "");
}

TEST_P(TradeWindows, ReceiptDetailModesCriteriaAndLinePanel)
{
    TfrmInCount2 w;
    EXPECT_EQ(w.windowTitle(), "进仓明细表");
    // Defaults: goods mode, the cash choice blank, goods number up to 10 characters, name up to
    // 30.
    EXPECT_TRUE(child<QCheckBox>(&w, "chkGoods")->isChecked());
    EXPECT_EQ(child<QComboBox>(&w, "cboISXJ")->currentText(), "");
    EXPECT_EQ(child<QLineEdit>(&w, "edGNo")->maxLength(), 10);
    EXPECT_EQ(child<QLineEdit>(&w, "edGName")->maxLength(), 30);
    setPeriod(&w, kApril);
    run(w);
    EXPECT_EQ(w.results()->titles(), (QStringList{"货物编号", "品名规格", "颜色", "单位", "数量", "金额"}));
    EXPECT_EQ(column(w.results(), 4), (QStringList{"12.00", "4.00"}));
    EXPECT_EQ(text(&w, "labHJ4"), "76.50");

    auto* category = child<QComboBox>(&w, "cboType");
    // Finishing the edit turns category number A into its name.
    category->setEditText(QStringLiteral("A"));
    emit category->lineEdit()->editingFinished();
    EXPECT_EQ(category->currentText(), "材料");
    run(w);
    EXPECT_EQ(column(w.results(), 0), (QStringList{"G2"}));
    // An unknown category is refused with a message.
    category->setEditText(QStringLiteral("ZZ"));
    emit category->lineEdit()->editingFinished();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("请输入正确的类别编号或名称！")));

    // Document mode ignores the goods criteria; the cash choice narrows.
    documentMode(&w);
    child<QComboBox>(&w, "cboISXJ")->setCurrentIndex(0);  // 否
    run(w);
    EXPECT_EQ(w.results()->titles(), (QStringList{"单号", "日期", "供应商名称", "本单金额", "税金", "其它"}));
    // Rows come ordered by document number, not by company.
    EXPECT_EQ(column(w.results(), 2), (QStringList{kSupplier, kSecondWorks, kQuotePayee}));  // by number
    // 76.50 less the 7.00 cash receipt.
    EXPECT_EQ(text(&w, "labHJ4"), "69.50");
    EXPECT_EQ(text(&w, "labHJ5"), "1.11");
    EXPECT_EQ(text(&w, "labHJ6"), "2.22");
    // Only the cash receipt, the one with two lines.
    child<QComboBox>(&w, "cboISXJ")->setCurrentIndex(1);  // 是: the receipt of two lines
    run(w);
    ASSERT_EQ(w.results()->model()->rowCount(), 1);
    w.showDocumentLines(0);
    auto* lines = child<QTableView>(&w, "sgProduct");
    EXPECT_EQ(lines->model()->columnCount(), 7);
    EXPECT_EQ(lines->model()->rowCount(), 2);
    EXPECT_EQ(lines->model()->index(1, 0).data().toString(), "G1");

    // Changing the box after a run leaves the mode of printing to the next run.
    child<QCheckBox>(&w, "chkGoods")->setChecked(true);
    // Ticking the box does not change mode(); the next run sets it.
    EXPECT_EQ(w.mode(), 0);
}

TEST_P(TradeWindows, RightsGuardDocumentModeTheGoodsTotalAndTheGoodsPrint)
{
    TfrmCount2 w;
    setPeriod(&w, kApril);
    auto* goods = child<QCheckBox>(&w, "chkGoods");

    // Level 1 with only the detail commands: document mode, the goods total and the goods print
    // are all refused.
    grant({});
    goods->click();  // unticked by the operator: refused, ticked again
    EXPECT_TRUE(goods->isChecked());
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(kRefused));
    run(w);
    EXPECT_EQ(text(&w, "labHJ4"), "601.99");
    // The total is computed but its label stays hidden, and no message is shown.
    EXPECT_TRUE(child<QLabel>(&w, "labHJ4")->isHidden());  // no total without 320, and no message
    UiCapture::messages().clear();
    // Printing in goods mode without 321 is refused with a message and produces no page.
    EXPECT_EQ(printed(w), "");
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(kRefused));  // printing goods needs 321

    // With 321 the page prints, but without 320 the sum is left off.
    grant({Right::DetailPrintPreview});
    UiCapture::messages().clear();
    QString page = printed(w);
    EXPECT_TRUE(page.contains(QStringLiteral("销售明细统计报表"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("601.99")));  // the sum only with 320
    EXPECT_TRUE(UiCapture::messages().isEmpty());

    // With both rights the total shows, prints, and the box can be unticked.
    grant({Right::DetailPrintPreview, Right::ByGoodsWithProfit});
    run(w);
    EXPECT_FALSE(child<QLabel>(&w, "labHJ4")->isHidden());
    page = printed(w);
    EXPECT_TRUE(page.contains(QStringLiteral("总计金额："))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("601.99")));
    goods->click();
    EXPECT_FALSE(goods->isChecked());

    // The goods-receipt detail asks for none of them.
    grant({});
    // The receipt detail accepts unticking with neither right.
    TfrmInCount2 receipts;
    child<QCheckBox>(&receipts, "chkGoods")->click();
    EXPECT_FALSE(child<QCheckBox>(&receipts, "chkGoods")->isChecked());
}

TEST_P(TradeWindows, DetailExportsAndPrintsReadBack)
{
    struct Case {
        bool sales;
        bool goodsMode;
        QString sheet;
        QString printTitle;
        QStringList headers;
        QStringList printTitles;
        QString sumLabel;
        QString sum;
    };
    // The export sheet keeps one name in both modes, while the print title follows the mode.
    // 596.99 is 601.99 without the 5.00 sale of deleted goods, which document mode drops.
    const Case cases[] = {
        {false, true, QStringLiteral("进仓明细统计表"), QStringLiteral("进仓明细统计报表"),
         {"货物编号", "品名规格", "颜色", "单位", "数量", "金额"}, {"货物编号", "品名规格", "数量", "金额"},
         QStringLiteral("总计金额："), QStringLiteral("76.50")},
        {false, false, QStringLiteral("进仓明细统计表"), QStringLiteral("进仓单据统计表"),
         {"单号", "日期", "供应商名称", "本单金额", "税金", "其它"}, {"单号", "供应商", "本单金额", "税金", "其它"},
         QStringLiteral("合计："), QStringLiteral("76.50")},
        {true, false, QStringLiteral("销售明细统计表"), QStringLiteral("销售单据统计表"),
         {"单号", "日期", "客户名称", "本单金额", "产品成本", "运费", "税金", "回扣", "其它", "本单利润"},
         {"客户名称", "产品成本", "运费", "回扣", "本单利润"}, QStringLiteral("合计："), QStringLiteral("596.99")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDetailCountWindow> w;
        if (c.sales)
            w = std::make_unique<TfrmCount2>();
        else
            w = std::make_unique<TfrmInCount2>();
        setPeriod(w.get(), kApril);
        if (!c.goodsMode)
            documentMode(w.get());
        run(*w);
        ASSERT_GT(w->results()->model()->rowCount(), 0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("明细.xlsx"));
        setExportFileHook([&](QWidget*, const QString&) { return path; });
        w->btnExportClick();
        QList<SheetData> sheets;
        ASSERT_TRUE(ReadWorkbook(path, &sheets)) << c.sheet.toStdString();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets[0].name, c.sheet);
        const QList<QStringList>& cells = sheets[0].rows;
        ASSERT_GE(cells.size(), 4);
        EXPECT_EQ(cells[0].value(0), c.sheet);
        // The export pads month and day with zeros; the print does not.
        EXPECT_EQ(cells[1].value(0), "日期：2026-04-01 至 2026-04-30");
        EXPECT_EQ(cells[2].mid(0, c.headers.size()), c.headers);
        EXPECT_EQ(cells[3].value(0), w->results()->shownRows().value(0).value(0));  // the number as text
        EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("数据导出成功！")));
        // Under the rows the totals as shown: 合计 and, for sales, the profits.
        QStringList sums{QStringLiteral("合计：")};
        // Collects labHJ4 upward until no such label exists, skipping blank ones. This is the row
        // of sums the export writes under the data.
        for (int i = 4; QLabel* l = w->findChild<QLabel*>(QStringLiteral("labHJ%1").arg(i)); ++i)
            if (!l->text().isEmpty())
                sums << l->text();
        EXPECT_TRUE(sums.contains(c.sum)) << sums.join(u' ').toStdString();
        QList<QStringList> closing{sums};
        if (c.sales)
            for (const char* name : {"labBackLiRun", "labZongLiRun"}) {
                const QString shown = text(w.get(), name);
                const qsizetype colon = shown.indexOf(u'：');
                closing.append({shown.left(colon + 1), shown.mid(colon + 1)});
            }
        // The last rows of the sheet must match the closing rows once both are passed through
        // line().
        for (qsizetype i = 0; i < closing.size(); ++i)
            EXPECT_EQ(line(cells.value(cells.size() - closing.size() + i)), line(closing[i]));
        // Three heading rows, one per result row, then the closing rows.
        EXPECT_EQ(cells.size(), 3 + w->results()->model()->rowCount() + closing.size());

        const QString page = printed(*w);
        EXPECT_TRUE(page.contains(c.printTitle)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("日期：2026-4-1 至 2026-4-30")));
        for (const QString& t : c.printTitles)
            EXPECT_TRUE(page.contains(t)) << t.toStdString();
        EXPECT_TRUE(page.contains(c.sumLabel)) << page.toStdString();
        EXPECT_TRUE(page.contains(c.sum)) << page.toStdString();
    }
}

TEST_P(TradeWindows, ACanceledRunLeavesTheWindowEmptyAndQuiet)
{
    TfrmInCount2 w;
    // Shown at a real size so the run starts on a visible window.
    w.resize(1200, 700);
    w.show();
    setPeriod(&w, kApril);
    documentMode(&w);
    // The button starts the run in the background, so it can still be cancelled.
    w.btnCountClick();
    ASSERT_TRUE(w.results()->isRunning());
    child<QPushButton>(&w, "btnCancelRun")->click();
    w.results()->waitForRun();
    EXPECT_FALSE(w.results()->isRunning());
    EXPECT_EQ(w.results()->model()->rowCount(), 0);
    // A cancelled run keeps no documents, no total and no message.
    EXPECT_EQ(w.documents(), nullptr);
    EXPECT_EQ(text(&w, "labHJ4"), "");
    EXPECT_TRUE(UiCapture::messages().isEmpty());
    // The next run counts again.
    run(w);
    EXPECT_EQ(text(&w, "labHJ4"), "76.50");
}

TEST_P(TradeWindows, MenuCommandsOpenTheWindowsAndASummaryLineItsDetail)
{
    ScreenRegistry registry;
    // A registry with every screen, so menu commands can open real windows.
    RegisterScreens(registry);
    TfrmMain main(registry);
    for (const char* command : {"N5", "N6", "N46", "mnuInOrderCount", "N28"})
        EXPECT_TRUE(main.action(QLatin1String(command))->isEnabled()) << command;

    // A hidden command opens the sales summary under its own caption, and
    // leaves an open one as it is.
    main.RunCommand(QStringLiteral("mnuRejectCount"));
    // The hidden command opens the sales summary under its own caption. Later commands for the
    // same screen reuse it and keep that caption.
    auto* summary = qobject_cast<TfrmCount*>(main.screens().openScreen(QStringLiteral("TfrmCount")));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), "报废统计");
    main.RunCommand(QStringLiteral("mnuBackCount"));
    main.RunCommand(QStringLiteral("N5"));
    EXPECT_EQ(main.screens().openScreen(QStringLiteral("TfrmCount")), summary);
    EXPECT_EQ(summary->windowTitle(), "报废统计");

    setPeriod(summary, kApril);
    run(*summary);
    const int shopRow = column(summary->results(), 0).indexOf(kShop);
    ASSERT_GE(shopRow, 0);

    // Without right 314 the double click opens nothing.
    CurrentOperator limited = op;
    // Only the summary right: activating a row opens no detail and shows the refusal.
    limited.ULevel = 1;
    limited.rights = {Right::SalesSummary};
    currentOperator() = limited;
    emit summary->results()->rowActivated(shopRow);
    EXPECT_EQ(main.screens().openScreen(QStringLiteral("N6")), nullptr);
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(kRefused));

    // With the full operator restored, the detail opens for exactly the shop: 52700, without the
    // branch's 5000.
    currentOperator() = op;
    emit summary->results()->rowActivated(shopRow);
    auto* detail = qobject_cast<TfrmCount2*>(main.screens().openScreen(QStringLiteral("N6")));
    ASSERT_NE(detail, nullptr);
    detail->results()->waitForRun();
    EXPECT_EQ(child<QComboBox>(detail, "cboCustomer")->currentText(), kShop);
    EXPECT_EQ(detail->results()->model()->sumCents(5), 52700);
}

// Every window test runs once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, TradeWindows, testing::ValuesIn(qftest::kEngines));

}  // namespace
