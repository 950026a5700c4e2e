// The results window and the two ledger screens driven offscreen over the
// ledger fixture: a run on the worker, sorting by typed values, red
// negatives, cancel, errors, print and export read back; the financial
// summary with its initial cash setting.
#include "ledgerfixture.h"

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "common/feedback.h"
#include "common/ui/export.h"
#include "common/ui/resultswindow.h"
#include "finance/ui/frmcaiwu.h"
#include "finance/ui/frmcompminxi.h"
#include "finance/ui/frmyingsyingf.h"
#include "finance/ui/frmyinsoukuan.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "report/pdftext.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "support/uicapture.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

using namespace qf;
using namespace fintest;
using qftest::UiCapture;

using reporttest::pdfText;

namespace {

// Opens the real screens over the ledger fixture, with the app's data module pointed at the test
// connection and the fixture operator logged in; messages are read back through UiCapture.
class LedgerWindows : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The screens read DM().AdoConn, so it has to hold the fixture's connection before any
        // window is created.
        DM().AdoConn = db();
        currentOperator() = op;
        UiCapture::messages().clear();
    }
    void TearDown() override
    {
        // Each hook and global that this fixture or a test sets is reset here, so a later test
        // does not inherit the preview callback, the export path, the operator or the connection.
        setPreviewHook({});
        setExportFileHook(nullptr);
        currentOperator() = CurrentOperator();
        DM().AdoConn = Db();
    }
    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        // Looks the widget up by object name and returns null if there is none; callers
        // dereference the result directly.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QString label(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }
    // The shown rows, the values of one column.
    static QStringList column(TResultsWindow* r, int c)
    {
        QStringList out;
        // shownRows follows the proxy, so after a sort the values come in the shown order;
        // value(c) gives an empty string past the end of a row.
        for (const QStringList& row : r->shownRows())
            out << row.value(c);
        return out;
    }
    // The shop's statement of April 2026, run to its end.
    static void runAprilStatement(TfrmYinSouKuan& w)
    {
        child<QComboBox>(&w, "cboCompany")->setEditText(kShop);
        child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("2026"));
        // Month indexes start at January, so 3 is April.
        child<QComboBox>(&w, "cboMonth")->setCurrentIndex(3);
        w.btnFindClick();
        // waitForRun blocks until the worker's run ends, so the rows are in place when this
        // returns.
        w.results()->waitForRun();
    }
    // The text of the print the next preview shows.
    QString printed(const std::function<void()>& print)
    {
        QString text;
        // The hook turns whatever preview opens into a PDF and reads its text back; if no preview
        // opens, the text stays empty, which the summary test relies on. An ASSERT inside the
        // lambda only leaves the lambda.
        setPreviewHook([&](TReportPreview& p) {
            const QString pdf = m_dir.filePath(QStringLiteral("print.pdf"));
            ASSERT_TRUE(report::WritePdf(p.document(), pdf));
            text = pdfText(pdf);
        });
        print();
        setPreviewHook({});
        return text;
    }
    // The sheets of the file the next export writes.
    QList<SheetData> exported(const std::function<void()>& exportIt)
    {
        const QString path = m_dir.filePath(QStringLiteral("export.xlsx"));
        // Any earlier file is removed, so an export that writes nothing cannot pass on an old
        // workbook.
        QFile::remove(path);
        // The hook supplies the path in place of a file dialog.
        setExportFileHook([&](QWidget*, const QString&) { return path; });
        exportIt();
        setExportFileHook(nullptr);
        QList<SheetData> sheets;
        if (!ReadWorkbook(path, &sheets))
            ADD_FAILURE() << "no export written";
        return sheets;
    }
    UiCapture capture;
    QTemporaryDir m_dir;
};

TEST_P(LedgerWindows, ReceivablesAndPayablesListTheirCompaniesWithSums)
{
    TfrmYingSYingF w;
    child<QDateEdit>(&w, "dtBDate")->setDate(kApril.from);
    child<QDateEdit>(&w, "dtEDate")->setDate(kApril.to);
    child<QCheckBox>(&w, "CheckBox1")->setChecked(false);
    // The first argument of finished is a success flag; exactly one signal carrying true is
    // expected.
    QSignalSpy done(w.results(), &TResultsWindow::finished);
    w.btnCountClick();
    w.results()->waitForRun();
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(done.at(0).at(0).toBool());
    // Tag tells which list was built last: 1 after this receivables count and 2 after the payables
    // run below.
    EXPECT_EQ(w.Tag(), 1);
    EXPECT_EQ(w.results()->titles(), (QStringList{"客户编号", "客户名称", "期初数", "送货金额", "退货金额", "已收款", "应收款"}));
    const QList<QStringList> rows = w.results()->shownRows();
    ASSERT_EQ(rows.size(), 4);
    // Rows come in name order, so C1 follows kQuote; 220.20 is the stored 100.10 plus the March
    // 120.10.
    EXPECT_EQ(rows[1], (QStringList{"C1", kShop, "220.20", "4.90", "24.68", "50.05", "150.37"}));
    // 220.20 + 0.10 opening; 4.90 + 10 + 0.20 ...
    EXPECT_EQ(label(&w, "lab1"), "220.30");
    EXPECT_EQ(label(&w, "lab2"), "15.10");
    // lab5 sums the closings: 150.37 + 6.00 + 0.00 + 0.00 = 156.37.
    EXPECT_EQ(label(&w, "lab5"), "156.37");
    EXPECT_EQ(label(&w, "labRowCount"), "总行数：4");
    EXPECT_TRUE(UiCapture::messages().isEmpty());

    // Payables: the supplier named like the customer owes nothing and is owed 3.00, in red.
    child<QCheckBox>(&w, "CheckBox1")->setChecked(true);
    w.SpeedButton1Click();
    w.results()->waitForRun();
    EXPECT_EQ(w.Tag(), 2);
    EXPECT_EQ(w.results()->titles().value(6), "应付款");
    EXPECT_EQ(column(w.results(), 1), (QStringList{kSupplier, kShop}));  // 华 U+534E before 城 U+57CE
    EXPECT_EQ(column(w.results(), 6), (QStringList{"82.83", "-3.00"}));
    // Only a negative money cell gets a red foreground; the positive 82.83 has no ForegroundRole
    // value at all.
    const QModelIndex negative = w.results()->proxy()->index(1, 6);
    EXPECT_EQ(negative.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(w.results()->proxy()->index(0, 6).data(Qt::ForegroundRole).isValid());
}

TEST_P(LedgerWindows, SortingComparesAmountsNotTexts)
{
    TfrmYingSYingF w;
    child<QDateEdit>(&w, "dtBDate")->setDate(kApril.from);
    child<QDateEdit>(&w, "dtEDate")->setDate(kApril.to);
    child<QCheckBox>(&w, "CheckBox1")->setChecked(false);
    db().execute(QStringLiteral("Update Company set QiChuS=9 where CNo='C3'"));  // "9.00" > "150.37" as text
    w.btnCountClick();
    w.results()->waitForRun();
    // Sorting goes by the numeric amount: descending puts 150.37 first, then 静户's 9.00, C2's 6.00
    // and 零头's 0.00.
    w.results()->table()->sortByColumn(6, Qt::DescendingOrder);
    EXPECT_EQ(column(w.results(), 6), (QStringList{"150.37", "9.00", "6.00", "0.00"}));
    w.results()->table()->sortByColumn(6, Qt::AscendingOrder);
    EXPECT_EQ(column(w.results(), 6).first(), "0.00");
}

TEST_P(LedgerWindows, ExportAndPrintTakeTheRowsShown)
{
    TfrmYingSYingF w;
    child<QDateEdit>(&w, "dtBDate")->setDate(kApril.from);
    child<QDateEdit>(&w, "dtEDate")->setDate(kApril.to);
    w.btnCountClick();
    w.results()->waitForRun();
    // Sorting first shows that the export and the print follow the shown order rather than the
    // model's.
    w.results()->table()->sortByColumn(6, Qt::DescendingOrder);

    // The print's PDF goes into this directory, while the export goes through exported and m_dir.
    QTemporaryDir dir;
    const QList<SheetData> sheets = exported([&] { w.btnExportClick(); });
    ASSERT_EQ(sheets.size(), 1);
    const QList<QStringList>& cells = sheets[0].rows;
    ASSERT_GE(cells.size(), 4);
    EXPECT_EQ(cells[0].value(0), "应收账款表");
    EXPECT_EQ(cells[1].value(6), "应收款");
    EXPECT_EQ(cells[2].mid(0, 2), (QStringList{"C1", kShop}));  // sorted: the largest first
    EXPECT_EQ(cells[2].value(6), "150.37");
    EXPECT_EQ(cells[3].value(1), kQuote);
    // The sums under the table close the sheet, each under its column.
    ASSERT_EQ(cells.size(), 2 + w.results()->model()->rowCount() + 1);
    EXPECT_EQ(cells.last().value(0), "合计");
    EXPECT_EQ(cells.last().value(1), "");
    EXPECT_EQ(cells.last().value(6), "156.37");
    // The sheet's sum and the lab5 total on screen show the same 156.37.
    EXPECT_EQ(cells.last().value(6), child<QLabel>(&w, "lab5")->text());

    QString text;
    setPreviewHook([&](TReportPreview& p) {
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        ASSERT_TRUE(report::WritePdf(p.document(), pdf));
        text = pdfText(pdf);
    });
    w.btnPrintClick();
    EXPECT_TRUE(text.contains(QStringLiteral("应收账款表")));
    EXPECT_TRUE(text.contains(QStringLiteral("日期：2026-04-01 至 2026-04-30")));
    EXPECT_TRUE(text.contains(kQuote));
    EXPECT_TRUE(text.contains(QStringLiteral("150.37")));
    EXPECT_TRUE(text.contains(QStringLiteral("156.37")));  // the total of 应收款
    EXPECT_TRUE(text.contains(QStringLiteral("合计金额"))) << text.toStdString();
    // The print labels its sum 合计金额, not 合计： as the export does.
    EXPECT_FALSE(text.contains(QStringLiteral("合计：")));
    // The shop comes before kQuote in the print because the table was sorted descending.
    EXPECT_LT(text.indexOf(kShop), text.indexOf(kQuote));
}

TEST_P(LedgerWindows, AnEmptyListSaysSo)
{
    TfrmYingSYingF w;
    child<QDateEdit>(&w, "dtBDate")->setDate(kApril.from);
    child<QDateEdit>(&w, "dtEDate")->setDate(kApril.to);
    // Deleting the companies is not enough, since names found on documents are listed even without
    // a Company row, as the 散客 engine test shows.
    db().execute(QStringLiteral("Delete from Company"));
    // Posted documents stay unless the database's rules are off.
    for (const char* table : {"OutOrderSub", "OutOrder", "BackOrderSub", "BackOrder", "Receipt"})
        t->withoutRules(QStringLiteral("Delete from %1").arg(QLatin1String(table)));
    w.btnCountClick();
    w.results()->waitForRun();
    // Messages are compared by their end, since each captured message holds more than the text
    // shown.
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("没有统计记录！")));
}

TEST_P(LedgerWindows, TheDetailLedgerRunsTheMonthFromItsOpening)
{
    TfrmCompMinXi w;
    // setKind switches the title, the labels and the column titles between the customer and
    // supplier forms of one screen.
    w.setKind(LedgerSide::Customer);
    EXPECT_EQ(w.windowTitle(), "客户明细表");
    EXPECT_EQ(label(&w, "labCNameT"), "客户:");
    child<QComboBox>(&w, "cboCName")->setEditText(QString());
    // With an empty name, refresh gives a message and runs nothing.
    w.btnRefreshClick();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("客户:不能为空！")));

    child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("2026"));
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(3);
    // showCompany sets the name and runs the chosen year and month, April 2026 here.
    w.showCompany(kShop);
    w.results()->waitForRun();
    // edJieCun shows the opening, 220.20 = 100.10 + 120.10, and column 5 runs from it: + 4.90 =
    // 225.10, − 24.68 = 200.42, − 50.05 = 150.37.
    EXPECT_EQ(child<QLineEdit>(&w, "edJieCun")->text(), "220.20");
    EXPECT_EQ(column(w.results(), 0), (QStringList{"10", "15", "20"}));
    EXPECT_EQ(column(w.results(), 5), (QStringList{"225.10", "200.42", "150.37"}));
    EXPECT_EQ(label(&w, "lab1"), "4.90");
    EXPECT_EQ(label(&w, "lab2"), "24.68");
    EXPECT_EQ(label(&w, "lab3"), "50.05");
    EXPECT_EQ(label(&w, "lab4"), "150.37");

    // The second argument changes the third column's title, which is 进货金额 with it and 进仓金额
    // without.
    w.setKind(LedgerSide::Supplier, true);
    EXPECT_EQ(w.windowTitle(), "供应商明细表");
    EXPECT_EQ(w.results()->titles(), (QStringList{"日期", "单号", "进货金额", "退货金额", "已付款", "欠款"}));
    w.setKind(LedgerSide::Supplier);
    EXPECT_EQ(w.results()->titles().value(2), "进仓金额");
    w.showCompany(kShop);  // the supplier of that name
    w.results()->waitForRun();
    // The shop-named supplier has one April line, the posted 3.00 voucher, which leaves −3.00 on a
    // zero opening.
    EXPECT_EQ(column(w.results(), 5), (QStringList{"-3.00"}));
    EXPECT_EQ(w.results()->proxy()->index(0, 5).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    // January 2026 is before every fixture document, so it has no lines, yet edJieCun is still
    // filled with 0.00.
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(0);
    UiCapture::messages().clear();
    w.btnRefreshClick();
    w.results()->waitForRun();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("本月没有明细记录！")));
    EXPECT_EQ(child<QLineEdit>(&w, "edJieCun")->text(), "0.00");
}

TEST_P(LedgerWindows, ARunWorksOnItsOwnConnectionAndCanBeCanceledOrFail)
{
    // A bare TResultsWindow with two columns, the Money column summed into a label named labSum.
    TResultsWindow w;
    w.setColumns({{QStringLiteral("名称"), ResultType::Text, 100}, {QStringLiteral("金额"), ResultType::Money, 100, QStringLiteral("labSum")}});
    QSignalSpy done(&w, &TResultsWindow::finished);

    QString usedConnection;
    const QString mine = db().connectionName();
    // The callback runs on the worker with a Db of its own, not the test's connection.
    w.run([&usedConnection](const Db& other, Feedback&) {
        usedConnection = other.connectionName();
        ResultRows r;
        r.rows.push_back({QStringLiteral("甲"), qint64(10)});
        r.rows.push_back({QStringLiteral("乙"), qint64(-25)});
        return r;
    });
    w.waitForRun();
    EXPECT_FALSE(usedConnection.isEmpty());
    EXPECT_NE(usedConnection, mine);
    // The worker's connection is removed when the run ends, so its name is no longer registered.
    EXPECT_FALSE(QSqlDatabase::contains(usedConnection));  // closed after the run
    // Money values are in cents: 10 + (−25) = −15, shown as −0.15.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labSum"))->text(), "-0.15");

    // A run that waits to be canceled.
    w.run([](const Db&, Feedback& f) -> ResultRows {
        while (!f.isCanceled())
            QThread::msleep(2);
        throw Canceled();
    });
    EXPECT_TRUE(w.isRunning());
    // Starting a run clears the previous result's rows at once.
    EXPECT_EQ(w.model()->rowCount(), 0);  // the last result is gone
    w.cancel();
    w.waitForRun();
    EXPECT_FALSE(w.isRunning());
    // A canceled run finishes with false and shows no message.
    EXPECT_FALSE(done.last().at(0).toBool());
    EXPECT_TRUE(UiCapture::messages().isEmpty());

    // A failing statement is shown with the engine's message.
    w.run([](const Db& other, Feedback&) -> ResultRows {
        // The worker's failing statement becomes the only message, with the engine's text naming
        // the column.
        other.exec(QStringLiteral("Select NoSuchColumn from Company"));
        return {};
    });
    w.waitForRun();
    EXPECT_FALSE(done.last().at(0).toBool());
    ASSERT_EQ(UiCapture::messages().size(), 1);
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("NoSuchColumn"), Qt::CaseInsensitive));
}

TEST_P(LedgerWindows, TheStatementListsTheMonthsDocumentsAndTheirSum)
{
    TfrmYinSouKuan w;
    // With no customer given, find gives a message and runs nothing.
    w.btnFindClick();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("请输入客户名称！")));
    // Typing C1 finds the company by its number and replaces the text with its name.
    child<QComboBox>(&w, "cboCompany")->setEditText(QStringLiteral("C1"));  // by number
    child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("2026"));
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(3);
    child<QComboBox>(&w, "cboMonth2")->setCurrentIndex(0);
    w.btnFindClick();
    w.results()->waitForRun();
    EXPECT_EQ(child<QComboBox>(&w, "cboCompany")->currentText(), kShop);
    // Unlike the ledger, the statement also lists the cash sale of the 11th and the cash return of
    // the 16th; a marker row divides sales from returns, and the unposted and reversed sales do
    // not appear.
    EXPECT_EQ(column(w.results(), 0), (QStringList{"2026-04-10", "2026-04-11", "以下为退货单", "2026-04-15", "2026-04-16"}));
    EXPECT_EQ(column(w.results(), 3), (QStringList{"4.90", "100.00", "", "-24.68", "-40.00"}));
    // 4.90 + 100.00 − 24.68 − 40.00 = 40.22.
    EXPECT_EQ(label(&w, "labAllMoney"), "40.22");

    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(0);
    UiCapture::messages().clear();
    w.btnFindClick();
    w.results()->waitForRun();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("此客户本月没有送货单或退货单！")));
}

TEST_P(LedgerWindows, ADoubleClickOnAListLineOpensThatCompanysDetail)
{
    ScreenRegistry registry;
    RegisterScreens(registry);
    TfrmMain main(registry);
    // N23 opens the receivables/payables list as a screen of the main window.
    main.RunCommand(QStringLiteral("N23"));
    auto* list = qobject_cast<TfrmYingSYingF*>(main.screens().openScreen(QStringLiteral("N23")));
    ASSERT_NE(list, nullptr);
    child<QDateEdit>(list, "dtBDate")->setDate(kApril.from);
    // SpeedButton1Click builds the payables list, as in the receivables test, so row 1 is the
    // shop-named supplier.
    list->SpeedButton1Click();
    list->results()->waitForRun();
    ASSERT_EQ(column(list->results(), 1), (QStringList{kSupplier, kShop}));

    // Activating a row opens TfrmCompMinXi on the supplier side for that company.
    emit list->results()->rowActivated(1);  // the supplier named like the customer
    auto* detail = qobject_cast<TfrmCompMinXi*>(main.screens().openScreen(QStringLiteral("TfrmCompMinXi")));
    ASSERT_NE(detail, nullptr);
    detail->results()->waitForRun();
    EXPECT_EQ(detail->kind(), LedgerSide::Supplier);
    EXPECT_EQ(detail->windowTitle(), "供应商明细表");
    EXPECT_EQ(child<QComboBox>(detail, "cboCName")->currentText(), kShop);
    EXPECT_EQ(detail->results()->titles().value(2), "进货金额");
    // The detail opens on the current month, so what it shows depends on today: the −3.00 line
    // during April 2026, an opening of −3.00 after April and 0.00 before it.
    const QDate today = QDate::currentDate();
    if (today.year() == 2026 && today.month() == 4)
        EXPECT_EQ(column(detail->results(), 5), (QStringList{"-3.00"}));
    else
        EXPECT_EQ(child<QLineEdit>(detail, "edJieCun")->text(), today > kApril.to ? "-3.00" : "0.00");
}

TEST_P(LedgerWindows, TheFinancialSummaryRunsTheMonthDayByDayAndPrintsIt)
{
    TfrmCaiWu w;
    EXPECT_EQ(w.windowTitle(), "财务总表");
    EXPECT_EQ(w.results()->titles(),
              (QStringList{"日期", "送货金额", "退货金额", "已收款", "进料金额", "退料金额", "已付款", "结存现金"}));
    child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("2026"));
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(3);
    w.btnRefreshClick();
    w.results()->waitForRun();
    EXPECT_TRUE(UiCapture::messages().isEmpty());
    // No cash is stored and the March documents move none, so April opens at 0.00.
    EXPECT_EQ(child<QLineEdit>(&w, "edJieCun")->text(), "0.00");
    // Only days with a counted or cash document appear: the 8th, 11th and 16th are the cash
    // intake, sale and return, while the 9th, 12th, 13th, 21st and 22nd hold nothing that counts.
    EXPECT_EQ(column(w.results(), 0), (QStringList{"2", "3", "4", "5", "6", "7", "8", "10", "11", "15", "16", "20"}));
    // Cash moves only by receipts and payments: day 3 adds the 4.00 receipt, day 4 pays the 20.00
    // voucher (−16.00) and day 5 the 3.00 voucher (−19.00).
    EXPECT_EQ(column(w.results(), 7).mid(0, 4), (QStringList{"0.00", "4.00", "-16.00", "-19.00"}));
    EXPECT_EQ(w.results()->proxy()->index(2, 7).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // Sales 10 + 0.20 + 4.90 + 100 = 115.10, returns 24.68 + 40 = 64.68, received 4 + 0.30 + 50.05
    // = 54.35, cash intake 70, the supplier return at 5.55, paid 20 + 3 + 7 = 30, closing cash
    // 54.35 − 30 = 24.35.
    const QStringList totals{"115.10", "64.68", "54.35", "70.00", "5.55", "30.00", "24.35"};
    for (int i = 0; i < totals.size(); ++i)
        EXPECT_EQ(label(&w, QStringLiteral("lab%1").arg(i + 1).toLatin1().constData()), totals[i]) << i;

    const QString text = printed([&] { w.Button1Click(); });
    for (const QString& s : totals)
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
    for (const char* s : {"财务总表", "2026 年 4 月", "上月现金结存：0.00", "结存现金", "进料金额", "合计", "第 1 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    // A month without documents: the message, and the opening still shown.
    db().execute(QStringLiteral("Update CSJieCun set CSJieCun=1000"));
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(0);
    w.btnRefreshClick();
    w.results()->waitForRun();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("没有找到记录！")));
    EXPECT_EQ(child<QLineEdit>(&w, "edJieCun")->text(), "1000.00");
    UiCapture::messages().clear();
    // With no rows the print opens no preview, so printed returns an empty text.
    EXPECT_TRUE(printed([&] { w.Button1Click(); }).isEmpty());  // nothing to print

    // A year that is not a number is refused before any run.
    child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("二〇二六"));
    w.btnRefreshClick();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("请输入正确的年月！")));
}

TEST_P(LedgerWindows, TheInitialCashSaysSetOnlyWhenItWasStored)
{
    TfrmCaiWu w;
    auto* panel = child<QWidget>(&w, "Panel1");
    auto* edit = child<QLineEdit>(&w, "edCSJieCun");
    // BitBtn2Click shows Panel1 with the stored initial cash, which is 0.00 before any setting.
    w.BitBtn2Click();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(edit->text(), "0.00");

    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"abc", "请输入正确的数值!"}, {"-5", "请输入大于0的数!"}};
    // Each refused entry keeps the panel open and leaves the stored value at 0.
    for (const auto& r : refused) {
        UiCapture::messages().clear();
        edit->setText(QString::fromUtf8(r.typed));
        w.btnOKClick();
        EXPECT_TRUE(UiCapture::lastMessage().endsWith(QString::fromUtf8(r.message))) << r.typed;
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(db().scalar(QStringLiteral("Select CSJieCun from CSJieCun")).toDouble(), 0.0);
    }

    UiCapture::messages().clear();
    edit->setText(QStringLiteral("1000"));
    w.btnOKClick();
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("设置成功！")));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(db().scalar(QStringLiteral("Select CSJieCun from CSJieCun")).toDouble(), 1000.0);
    child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("2026"));
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(4);
    // Index 4 is May, whose opening is April's 24.35 cash closing plus the stored 1000.
    w.btnRefreshClick();
    w.results()->waitForRun();
    EXPECT_EQ(child<QLineEdit>(&w, "edJieCun")->text(), "1024.35");  // April's closing, raised by 1000

    // The setting cannot be stored: the engine's message, never a success.
    w.BitBtn2Click();
    // Dropping the table through the owner connection makes the next save fail.
    t->owner().execute(QStringLiteral("Drop table CSJieCun"));
    UiCapture::messages().clear();
    edit->setText(QStringLiteral("5"));
    w.btnOKClick();
    ASSERT_FALSE(UiCapture::messages().isEmpty());
    for (const QString& m : UiCapture::messages())
        EXPECT_FALSE(m.contains(QStringLiteral("设置成功！")));
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("CSJieCun"), Qt::CaseInsensitive));
    // On failure the panel stays open, and the engine's message names the table.
    EXPECT_FALSE(panel->isHidden());

    // Right 311 is needed to open the setting.
    currentOperator().ULevel = 1;
    currentOperator().rights.clear();
    panel->hide();
    UiCapture::messages().clear();
    w.BitBtn2Click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("对不起，你没有权限操作此项！")));
}

TEST_P(LedgerWindows, TheStatementPrintsAndExportsItsOwnLayout)
{
    // The firm name is a global, so it is saved here and put back at the end.
    const QString firm = companyHeader().CompName;
    companyHeader().CompName = QStringLiteral("晨光五金厂");
    TfrmYinSouKuan w;
    runAprilStatement(w);
    ASSERT_EQ(w.results()->model()->rowCount(), 5);

    const QString text = printed([&] { w.btnPrintClick(); });
    for (const char* s : {"晨光五金厂对账单", "客户名：城南商店", "结算月份：2026 年 4 月", "发货日期", "货 物 名 称",
                          "以下为退货单", "-24.68", "40.22", "请贵司核对以上明细，无误后请付款。谢谢合作！", "祝：",
                          "商 祺！", "制 表：系统管理员"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The first shown order number has to appear after No. in the print.
    const QString firstNo = w.results()->shownRows()[0][1];
    EXPECT_TRUE(text.contains(QStringLiteral("No.") + firstNo));
    EXPECT_TRUE(text.contains(QStringLiteral("合 计")));
    EXPECT_EQ(text.count(QStringLiteral("晨光五金厂")), 2);  // the title and the signature
    // The print is dated today, not by the statement month.
    EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    const QString path = m_dir.filePath(QStringLiteral("对账单.xlsx"));
    setExportFileHook([&](QWidget*, const QString&) { return path; });
    w.SpeedButton1Click();
    EXPECT_TRUE(UiCapture::lastMessage().contains(QStringLiteral("导出成功")));
    QList<SheetData> sheets;
    ASSERT_TRUE(ReadWorkbook(path, &sheets));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, "对账单");
    const QList<QStringList>& cells = sheets[0].rows;
    ASSERT_EQ(cells.size(), 16);  // six grid lines from row 3, the closing lines down to row 6 + 10
    // cell takes a 1-based row and column, as a spreadsheet counts them; value() gives an empty
    // text outside the sheet.
    auto cell = [&](int row, int column) { return cells.value(row - 1).value(column - 1); };
    EXPECT_EQ(cell(1, 2), "晨光五金厂对账单");
    EXPECT_EQ(cell(2, 1), "客户名:城南商店");
    EXPECT_EQ(cell(2, 3), "结算月份：2026 年 4 月");
    EXPECT_EQ(cells[2].mid(0, 4), (QStringList{"发货日期", "单据号码", "货物名称", "应收金额"}));
    EXPECT_EQ(cell(4, 1), "2026-04-10");
    EXPECT_EQ(cell(4, 2), firstNo);  // a text: leading zeros kept
    // Amounts are written as numbers, so 4.90 reads back as 4.9.
    EXPECT_EQ(cell(4, 4), "4.9");
    EXPECT_EQ(cell(6, 1), "以下为退货单");
    EXPECT_EQ(cell(6, 4), "");
    // Data fills rows 4 to 8 (four documents and the marker row), so the sum lands on row 9.
    EXPECT_EQ(cell(9, 1), "合计：");
    EXPECT_EQ(cell(9, 4), "40.22");
    EXPECT_EQ(cell(11, 2), "请贵司核对以上明细，无误后请付款。谢谢合作！");
    EXPECT_EQ(cell(12, 2), "    祝：");
    EXPECT_EQ(cell(13, 2), "            商  祺！");
    EXPECT_EQ(cell(14, 4), "晨光五金厂");
    EXPECT_EQ(cell(15, 4), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(cell(16, 4), "制表：系统管理员");
    companyHeader().CompName = firm;
}

// Until the shop names its firm, the statement's title and signature carry
// no name, in print and in the export.
TEST_P(LedgerWindows, AFirmNotYetNamedLeavesTheHeaderEmpty)
{
    // The header is a global, so it is copied here and put back at the end.
    const CompanyHeader firm = companyHeader();
    // LoadCompanyInfo reloads the header from this database, whose firm name is empty.
    LoadCompanyInfo(db());  // as a new database holds it
    EXPECT_EQ(companyHeader().CompName, QString());
    EXPECT_EQ(companyHeader().JianName, QString());
    TfrmYinSouKuan w;
    runAprilStatement(w);
    ASSERT_GT(w.results()->model()->rowCount(), 0);

    const QString text = printed([&] { w.btnPrintClick(); });
    // With no firm name the title is only 对账单.
    EXPECT_TRUE(text.trimmed().startsWith(QStringLiteral("对账单"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("晴枫"))) << text.toStdString();

    const QList<SheetData> sheets = exported([&] { w.SpeedButton1Click(); });
    ASSERT_EQ(sheets.size(), 1);
    const QList<QStringList>& cells = sheets[0].rows;
    ASSERT_GE(cells.size(), 14);
    EXPECT_EQ(cells[0].value(1), "对账单");
    // Row 14, column 4 holds the firm name when one is set, so here it is empty.
    EXPECT_EQ(cells[13].value(3), "");  // the signature line
    for (const QStringList& row : cells)
        EXPECT_FALSE(row.join(QString()).contains(QStringLiteral("晴枫")));
    companyHeader() = firm;
}

// The statement's export needs right 109 as every export does, and says
// its own messages.
TEST_P(LedgerWindows, TheStatementExportNeedsItsRightAndSaysItsOwnMessages)
{
    TfrmYinSouKuan w;
    runAprilStatement(w);
    ASSERT_GT(w.results()->model()->rowCount(), 0);
    QString path = m_dir.filePath(QStringLiteral("对账单.xlsx"));
    setExportFileHook([&](QWidget*, const QString&) { return path; });

    // said keeps the part of the last message after its first '|', trimmed.
    auto said = [] { return UiCapture::lastMessage().section(u'|', 1).trimmed(); };
    // ULevel 1 with only the statement right can run the statement but not export it.
    currentOperator().ULevel = 1;
    currentOperator().rights = {Right::CustomerStatement};
    UiCapture::messages().clear();
    w.SpeedButton1Click();
    EXPECT_EQ(said(), QStringLiteral("对不起，你没有权限操作此项！"));
    // A refused export writes no file.
    EXPECT_FALSE(QFile::exists(path));

    currentOperator().rights << Right::ExportImport;
    w.SpeedButton1Click();
    EXPECT_EQ(said(), QStringLiteral("文件导出成功！"));
    EXPECT_TRUE(QFile::exists(path));

    // A path in a folder that does not exist makes the write fail, and the message quotes that
    // path.
    path = m_dir.filePath(QStringLiteral("no/such/folder/对账单.xlsx"));
    w.SpeedButton1Click();
    EXPECT_EQ(said(), QStringLiteral("输出文件时出错，请确认文件：") + path + QStringLiteral("是否已被打开！"));
}

TEST_P(LedgerWindows, TheDetailLedgerPrintsItsMonthWithTheClosingBalance)
{
    TfrmCompMinXi w;
    w.setKind(LedgerSide::Customer);
    child<QComboBox>(&w, "cboYear")->setEditText(QStringLiteral("2026"));
    child<QComboBox>(&w, "cboMonth")->setCurrentIndex(3);
    w.showCompany(kShop);
    w.results()->waitForRun();
    const QString text = printed([&] { w.Button1Click(); });
    for (const char* s : {"客户明细表", "2026 年 4 月", "客户:城南商店", "上月欠款：220.20", "送货金额", "欠款",
                          "225.10", "200.42", "4.90", "24.68", "50.05", "150.37", "合计", "第 1 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The sum row comes before the last 150.37, the closing balance printed after it.
    EXPECT_LT(text.indexOf(QStringLiteral("合计")), text.lastIndexOf(QStringLiteral("150.37")));
}

TEST_P(LedgerWindows, TheFinancialSummaryOpensOnceFromItsCommand)
{
    ScreenRegistry registry;
    RegisterScreens(registry);
    TfrmMain main(registry);
    // Running N24 a second time reuses the open summary window instead of opening another.
    main.RunCommand(QStringLiteral("N24"));
    auto* w = qobject_cast<TfrmCaiWu*>(main.screens().openScreen(QStringLiteral("N24")));
    ASSERT_NE(w, nullptr);
    main.RunCommand(QStringLiteral("N24"));
    EXPECT_EQ(main.screens().openScreen(QStringLiteral("N24")), w);
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerWindows, testing::ValuesIn(qftest::kEngines));

}  // namespace
