// The preview window, offscreen: pages, navigation, zoom, printing and saving
// with the dialogs answered by hooks.
#include "common/ui/messages.h"
#include "pdftext.h"
#include "report/ui/reportpreview.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using namespace qf::report;

namespace {

// Builds a three-column stock list with `rows` lines. Line i gets code "S" plus i padded to three
// digits, so 7 becomes "S007". Its stock is i * 2.0, printed right-aligned through the "0.00"
// mask. The tests expect 100 lines to fill three pages and 10 lines to fit on one.
ListPrint stockList(int rows)
{
    ListPrint lp;
    lp.company = QStringLiteral("晴枫");
    lp.title = QStringLiteral("库存列表");
    lp.columns = {{"货物编号", "GNo", 30}, {"品名规格", "GName", 80}, {"库存", "Stock", 20, "0.00", kRight}};
    lp.rows = RowSet({"GNo", "GName", "Stock"});
    for (int i = 1; i <= rows; ++i)
        lp.rows.addRow({QStringLiteral("S%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("钢管%1").arg(i), i * 2.0});
    return lp;
}

QString lastError;
// Message hook target. It keeps the text of the last message instead of showing a box, and answers
// Ok so the code under test goes on. SetUp clears lastError, so each test sees only its own
// messages.
QMessageBox::StandardButton recordMessage(QMessageBox::Icon, const QString&, const QString& text)
{
    lastError = text;
    return QMessageBox::Ok;
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lastError.clear();
        setMessageHook(&recordMessage);
    }
    void TearDown() override
    {
        // The hooks are static or global, so each is reset after every test. A hook left set would
        // answer the dialogs of the next test.
        TReportPreview::setPrintDialogHook({});
        TReportPreview::setSaveFileHook({});
        setPreviewHook({});
        setMessageHook(nullptr);
    }
    // Answers the print dialog by printing into a PDF file, optionally one page range.
    void printInto(const QString& path, int from = 0, int to = 0)
    {
        // The lambda captures the path and range by value because it outlives printInto. Returning
        // true means the dialog was accepted. With `from` at 0 the printer keeps its default
        // range, which prints every page.
        TReportPreview::setPrintDialogHook([=](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            if (from > 0) {
                p.setPrintRange(QPrinter::PageRange);
                p.setFromTo(from, to);
            }
            return true;
        });
    }
    // Each test gets its own temporary directory for the PDFs it writes, removed along with the
    // fixture.
    QTemporaryDir dir;
};

TEST_F(PreviewTest, ShowsEveryPageAndNavigates)
{
    const Document doc = RenderListPrint(stockList(100));
    ASSERT_EQ(doc.pageCount(), 3);
    TReportPreview preview(doc);
    preview.show();
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.windowTitle(), "资料报表");
    auto* label = preview.findChild<QLabel*>("labPage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "第 1 页，共 3 页");

    // Each step triggers an action found by its object name and checks the page that follows. Next
    // on the last page and Prior on the first stay where they are, so navigation stops at the ends
    // and does not wrap.
    struct Step {
        const char* action;
        int page;
    } steps[] = {{"actNext", 2}, {"actNext", 3}, {"actNext", 3}, {"actPrior", 2},
                 {"actFirst", 1}, {"actPrior", 1}, {"actLast", 3}};
    for (const Step& s : steps) {
        auto* a = preview.findChild<QAction*>(s.action);
        ASSERT_NE(a, nullptr) << s.action;
        a->trigger();
        EXPECT_EQ(preview.currentPage(), s.page) << s.action;
    }
    EXPECT_EQ(label->text(), "第 3 页，共 3 页");

    // Actual size sets a zoom factor of exactly 1. The two fit actions switch the view's zoom mode
    // instead of setting a factor.
    preview.findChild<QAction*>("actActualSize")->trigger();
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 1.0);
    preview.findChild<QAction*>("actFitPage")->trigger();
    EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::FitInView);
    preview.findChild<QAction*>("actFitWidth")->trigger();
    EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_FALSE(preview.printed());
}

TEST_F(PreviewTest, PrintsThroughThePrintDialog)
{
    const Document doc = RenderListPrint(stockList(100));
    struct Case {
        int from, to;  // 0: every page
        int pages;
        const char* firstPageMark;
    } cases[] = {{0, 0, 3, "第 1 页"}, {2, 2, 1, "第 2 页"}, {2, 9, 2, "第 2 页"}};
    for (const Case& c : cases) {
        const QString pdf = dir.filePath(QStringLiteral("print%1-%2.pdf").arg(c.from).arg(c.to));
        printInto(pdf, c.from, c.to);
        // A fresh preview for each case, so printed() starts false every time.
        TReportPreview preview(doc);
        EXPECT_TRUE(preview.printReport());
        EXPECT_TRUE(preview.printed());
        EXPECT_EQ(reporttest::pdfPageCount(pdf), c.pages);
        EXPECT_TRUE(reporttest::pdfPageText(pdf, 1).contains(QString::fromUtf8(c.firstPageMark)));
    }

    // A hook returning false stands for a cancelled dialog: printReport fails and printed() stays
    // false.
    TReportPreview::setPrintDialogHook([](QPrinter&) { return false; });  // cancelled
    TReportPreview preview(doc);
    EXPECT_FALSE(preview.printReport());
    EXPECT_FALSE(preview.printed());
}

TEST_F(PreviewTest, SavesAsPdf)
{
    const Document doc = RenderListPrint(stockList(50));
    QString suggested;
    const QString chosen = dir.filePath("库存列表");
    TReportPreview::setSaveFileHook([&](const QString& s) {
        suggested = s;
        return chosen;
    });
    TReportPreview preview(doc);
    EXPECT_TRUE(preview.saveAsPdf());
    // The name offered ends in the window title plus ".pdf". The name chosen has no extension, and
    // the file is written with ".pdf" added, as the page count read from chosen + ".pdf" shows.
    EXPECT_TRUE(suggested.endsWith("资料报表.pdf"));
    EXPECT_EQ(reporttest::pdfPageCount(chosen + ".pdf"), doc.pageCount());
    EXPECT_FALSE(preview.printed());  // saving is not printing

    // An empty name stands for a cancelled save dialog: saveAsPdf returns false and shows no
    // message.
    TReportPreview::setSaveFileHook([](const QString&) { return QString(); });
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_TRUE(lastError.isEmpty());

    // A folder that does not exist makes the write fail. The failure goes through the message
    // hook, with the "无法写入文件：" prefix.
    TReportPreview::setSaveFileHook([&](const QString&) { return dir.filePath("no/such/folder/x.pdf"); });
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_TRUE(lastError.startsWith("无法写入文件："));
}

TEST_F(PreviewTest, ShowPreviewTellsWhetherTheUserPrinted)
{
    const QString pdf = dir.filePath("shown.pdf");
    printInto(pdf);
    int shownPages = 0;
    // The preview hook receives the preview that ShowListPrint builds. Triggering actPrint goes
    // through the print dialog hook set by printInto, so ShowListPrint reports that the user
    // printed.
    setPreviewHook([&](TReportPreview& p) {
        shownPages = p.pageCount();
        p.findChild<QAction*>("actPrint")->trigger();
    });
    EXPECT_TRUE(ShowListPrint(nullptr, stockList(100)));
    EXPECT_EQ(shownPages, 3);
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 3);

    // Only reading the page count acts as closing the preview unprinted, so ShowListPrint returns
    // false. Ten lines fit on one page.
    setPreviewHook([&](TReportPreview& p) { shownPages = p.pageCount(); });  // closed without printing
    EXPECT_FALSE(ShowListPrint(nullptr, stockList(10)));
    EXPECT_EQ(shownPages, 1);
}

}  // namespace
