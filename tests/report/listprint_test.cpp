// The list print of the master-data screens, written to PDF and read back.
#include "pdftext.h"
#include "report/listprint.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf::report;

namespace {

// Builds a list with six columns and rowCount rows. Numbers are padded to four digits (G0007), so
// no number is a substring of another; Remark stays empty.
ListPrint goodsList(int rowCount)
{
    ListPrint lp;
    lp.company = QStringLiteral("晴枫五金制品有限公司");
    lp.title = QStringLiteral("货物资料报表");
    lp.columns = {{"货物编号", "GNo", 73}, {"品名规格", "GName", 167}, {"类别", "TypeName", 129},
                  {"单位", "GUnit", 42},   {"颜色", "GColor", 53},    {"备注", "Remark", 120}};
    lp.rows = RowSet({"GNo", "GName", "TypeName", "GUnit", "GColor", "Remark"});
    for (int i = 1; i <= rowCount; ++i)
        lp.rows.addRow({QStringLiteral("G%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("不锈钢螺丝%1号").arg(i),
                        QStringLiteral("五金配件"), QStringLiteral("个"), QStringLiteral("银白"), QString()});
    return lp;
}

// Rows a page holds when no text wraps: the body between the page header
// plus column header and the page footer, divided by the detail height.
int rowsPerPage(const Report& r)
{
    const double top = r.page.marginsMm.top() + r.band(BandKind::PageHeader)->height
        + r.band(BandKind::ColumnHeader)->height;
    const double bottom = r.page.sizeMm.height() - r.page.marginsMm.bottom() - r.band(BandKind::PageFooter)->height;
    // The small epsilon keeps a quotient that lands just under a whole number, such as 39.9999999,
    // from dropping to 39.
    return int((bottom - top) / r.band(BandKind::Detail)->height + 1e-6);
}

TEST(ListPrint, HundredRowsReadBackOnTheirPages)
{
    const ListPrint lp = goodsList(100);
    const int perPage = rowsPerPage(BuildListReport(lp));
    ASSERT_GT(perPage, 10);
    // Ceiling division: with 40 rows a page, 100 rows need 3 pages.
    const int expectedPages = (100 + perPage - 1) / perPage;

    QTemporaryDir dir;
    const QString pdf = dir.filePath("goods.pdf");
    // A fixed print date lets the page text be matched below.
    const Document doc = RenderListPrint(lp, {.date = QDate(2024, 6, 1)});
    ASSERT_TRUE(WritePdf(doc, pdf));
    EXPECT_EQ(doc.pageCount(), expectedPages);
    ASSERT_EQ(reporttest::pdfPageCount(pdf), expectedPages);
    EXPECT_EQ(reporttest::pdfInfo(pdf, "Title"), "资料报表");

    for (int page = 1; page <= expectedPages; ++page) {
        const QString text = reporttest::pdfPageText(pdf, page);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("晴枫五金制品有限公司"));
        EXPECT_TRUE(text.contains("货物资料报表"));
        for (const char* title : {"货物编号", "品名规格", "类别", "单位", "颜色", "备注"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
        EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页").arg(page)));
        EXPECT_TRUE(text.contains(QRegularExpression("打印日期: +2024-06-01")));
        for (int row = 1; row <= 100; ++row) {
            // For example, with 40 rows a page, row 41 belongs on page 2.
            const bool here = (row - 1) / perPage + 1 == page;
            const QString line = QStringLiteral("G%1").arg(row, 4, 10, QChar(u'0'));
            // Checks presence on the row's page and absence on every other page.
            EXPECT_EQ(text.contains(line), here) << "row " << row << " page " << page;
            if (here) {
                // \s+ accepts whatever spacing the text extraction puts between cells.
                const QRegularExpression printed(line + "\\s+" + QStringLiteral("不锈钢螺丝%1号\\s+五金配件\\s+个\\s+银白").arg(row));
                EXPECT_TRUE(text.contains(printed)) << "row " << row;
            }
        }
    }
}

TEST(ListPrint, PageSizeFollowsOrientation)
{
    QTemporaryDir dir;
    for (const bool landscape : {false, true}) {
        ListPrint lp = goodsList(3);
        lp.landscape = landscape;
        const QString pdf = dir.filePath(landscape ? "l.pdf" : "p.pdf");
        ASSERT_TRUE(WritePdf(RenderListPrint(lp), pdf));
        const QString size = reporttest::pdfInfo(pdf, "Page size");
        // A4 in points is 595 by 842; landscape swaps the two.
        EXPECT_TRUE(size.startsWith(landscape ? "842 x 595" : "595 x 842")) << size.toStdString();
    }
}

TEST(ListPrint, LongTextWrapsAndTotalsAndSubtitlePrint)
{
    ListPrint lp;
    lp.company = QStringLiteral("晴枫");
    lp.title = QStringLiteral("销售统计总表");
    lp.subtitle = QStringLiteral("日期：2024-1-1 至 2024-1-31");
    lp.sumLabel = QStringLiteral("合计金额：");
    // The money column is right-aligned, formatted as 0.00 and summed: 1000.5 + 20.25 + 0 gives
    // the 1020.75 checked below.
    lp.columns = {{"客户", "Company", 100}, {"销售金额", "Money", 40, "0.00", kRight, true}};
    const QString longName = QStringLiteral("一家名字非常非常长的客户公司需要在打印时折成两行才能放得下的名称，后面还有分公司和办事处的地址");
    lp.rows = RowSet({"Company", "Money"}, {{longName, 1000.5}, {QStringLiteral("乙"), 20.25}, {QStringLiteral("丙"), 0.0}});

    const Document doc = RenderListPrint(lp);
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = doc.pageText(0);
    EXPECT_TRUE(text.contains("日期：2024-1-1 至 2024-1-31"));
    EXPECT_TRUE(text.contains("1000.50"));
    EXPECT_TRUE(text.contains("0.00"));
    EXPECT_TRUE(text.contains("合计金额："));
    EXPECT_TRUE(text.contains("1020.75"));

    // the long name wraps: its cell and the row's rule grow, the next row starts below
    const std::vector<DrawItem>& items = doc.pages[0].items;
    auto find = [&](const QString& t) {
        return std::find_if(items.begin(), items.end(), [&](const DrawItem& it) { return it.text == t; });
    };
    const auto longCell = find(longName);
    const auto next = find(QStringLiteral("乙"));
    ASSERT_NE(longCell, items.end());
    ASSERT_NE(next, items.end());
    EXPECT_GT(longCell->mm.height(), 6.5);
    // The tolerance of 0.01 mm allows for rounding in the layout.
    EXPECT_GE(next->mm.top(), longCell->mm.bottom() - 0.01);
    const auto amount = find(QStringLiteral("1000.50"));
    ASSERT_NE(amount, items.end());
    // The amount cell sharing the wrapped cell's height shows the whole row grew.
    EXPECT_NEAR(amount->mm.height(), longCell->mm.height(), 0.01);  // the row's cells grow together
}

TEST(ListPrint, RowsFlowInTwoColumnsAcrossThePage)
{
    ListPrint lp;
    lp.title = QStringLiteral("销售统计总表");
    lp.pageColumns = 2;
    lp.columns = {{"客户", "Company", 60}, {"销售金额", "Money", 30, "0.00", kRight, true}};
    lp.rows = RowSet({"Company", "Money"});
    for (int i = 1; i <= 60; ++i)
        lp.rows.addRow({QStringLiteral("客户%1").arg(i), 1.0});
    // Rows 1–40 fill the left column and 41–60 the right one; 105 mm is the middle of the page's
    // 210 mm width.
    const Document doc = RenderListPrint(lp);
    // 40 lines a column; the total goes below the longer column, here on a page of its own
    ASSERT_EQ(doc.pageCount(), 2);
    double firstColumnRight = 0, secondColumnLeft = 1000;
    int titles = 0;
    for (const DrawItem& it : doc.pages[0].items) {
        if (it.text == u"客户1")
            firstColumnRight = it.mm.right();
        if (it.text == u"客户41")
            secondColumnLeft = it.mm.left();
        titles += it.text == u"销售金额";
    }
    EXPECT_EQ(titles, 2);  // each column has its titles
    EXPECT_GT(secondColumnLeft, 105);
    EXPECT_LT(firstColumnRight, 105);
    EXPECT_TRUE(doc.pageText(0).contains("客户60"));
    EXPECT_TRUE(doc.pageText(1).contains("60.00"));
}

TEST(ListPrint, CompanyDefaultsToTheCompanyHeader)
{
    ListPrint lp = goodsList(1);
    lp.company.clear();
    const Report r = BuildListReport(lp);
    Report copy = r;
    ASSERT_NE(copy.element("qrlTitle"), nullptr);
    // An empty company falls back to DefaultCompanyName in the title element.
    EXPECT_EQ(copy.element("qrlTitle")->text, DefaultCompanyName());
    EXPECT_EQ(copy.element("qrlTop")->text, "货物资料报表");
}

}  // namespace
