// Pagination of banded reports: bands in their order, groups and totals,
// columns, data sources, and a ruled voucher on a custom page.
#include "app/companyinfo.h"
#include "pdftext.h"
#include "report/datasource.h"
#include "report/digitboxes.h"
#include "report/renderer.h"
#include "support/testdb.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf::report;

namespace {

// The texts of a page in painting order.
QStringList texts(const Document& doc, int page)
{
    // pageText joins a page's texts with newlines in painting order, so the split gives one entry
    // per drawn text.
    return doc.pageText(page).split(u'\n');
}

// A one-column layout with every band; detail rows 10 mm high.
Report bandedReport()
{
    // Every band is 10 mm high. The 140 mm page loses 10 mm top and bottom margins and 10 mm for
    // the page footer, which leaves 110 mm: room for 11 bands. The page counts in these tests
    // follow from this.
    Report r;
    r.title = QStringLiteral("对账单");
    r.page = PageSetup::custom(210, 140);
    r.page.marginsMm = {10, 10, 10, 10};
    r.add(BandKind::PageHeader, 10).label("页眉", {0, 0, 100, 10});
    r.add(BandKind::Title, 10).label("标题", {0, 0, 100, 10});
    r.add(BandKind::ColumnHeader, 10).label("列头", {0, 0, 100, 10});
    Band& group = r.add(BandKind::GroupHeader, 10);
    group.groupField = QStringLiteral("Company");
    group.expr("'客户：'+Company", {0, 0, 100, 10});
    // COUNT takes a different value in each band, as the expected texts show. In the detail band
    // it is the running row number over the whole report. In a group footer it counts that group's
    // rows, and in the summary it counts all rows.
    r.add(BandKind::Detail, 10).expr("COUNT+'. '+OrderNo+' '+FORMATNUMBER('0.00', AllMoney)", {0, 0, 100, 10});
    r.add(BandKind::GroupFooter, 10).expr("Company+' 小计 '+COUNT+' 单 '+FORMATNUMBER('0.00', SUM(AllMoney))",
                                          {0, 0, 100, 10});
    r.add(BandKind::Summary, 10).expr("'合计 '+COUNT+' 单 '+FORMATNUMBER('0.00', SUM(AllMoney))", {0, 0, 100, 10});
    r.add(BandKind::PageFooter, 10).expr("PAGENUMBER+'/'+PAGECOUNT", {0, 0, 100, 10});
    return r;
}

RowSet orders(const QList<QPair<QString, double>>& rows)
{
    // Order numbers are the 1-based row position padded to eight digits, so the third row gets
    // "00000003".
    RowSet set({"Company", "OrderNo", "AllMoney"});
    int n = 0;
    for (const auto& [company, money] : rows)
        set.addRow({company, QStringLiteral("%1").arg(++n, 8, 10, QChar(u'0')), money});
    return set;
}

TEST(ReportRender, BandsGroupsAndTotalsInOrder)
{
    // 140 mm page, 10 mm margins and a 10 mm footer: 110 mm of body, 11 bands
    Report r = bandedReport();
    RowSet rows = orders({{"甲", 10}, {"甲", 20.5}, {"乙", 5}, {"乙", 1}, {"乙", 2}, {"丙", 3}});
    const Document doc = Render(r, &rows);
    ASSERT_EQ(doc.pageCount(), 2);
    // Page 1 holds 11 bands: page header, title, column header, 甲's header, two lines and footer,
    // then 乙's header and three lines. 乙's footer is the 12th band, so it moves to page 2.
    EXPECT_EQ(texts(doc, 0), QStringList({"页眉", "标题", "列头", "客户：甲", "1. 00000001 10.00", "2. 00000002 20.50",
                                          "甲 小计 2 单 30.50", "客户：乙", "3. 00000003 5.00", "4. 00000004 1.00",
                                          "5. 00000005 2.00", "1/2"}));
    // the title prints on the first page only; the group footer still names its own group
    EXPECT_EQ(texts(doc, 1), QStringList({"页眉", "列头", "乙 小计 3 单 8.00", "客户：丙", "6. 00000006 3.00",
                                          "丙 小计 1 单 3.00", "合计 6 单 41.50", "2/2"}));
    // the footer sits on the bottom margin
    const DrawItem& footer = doc.pages[0].items.back();
    // The page is 140 mm with a 10 mm bottom margin, so the footer's bottom edge sits at 130 mm.
    EXPECT_NEAR(footer.mm.bottom(), 130, 0.01);
}

TEST(ReportRender, GroupHeaderDoesNotStayAloneAtThePageEnd)
{
    Report r = bandedReport();
    // first page: header, title, column header, group 甲, six lines, footer of 甲 = 11 bands; the
    // header of 乙 would be the 12th
    RowSet rows = orders({{"甲", 1}, {"甲", 1}, {"甲", 1}, {"甲", 1}, {"甲", 1}, {"乙", 1}});
    const Document doc = Render(r, &rows);
    ASSERT_EQ(doc.pageCount(), 2);
    // With five 甲 rows, 乙's header would be the 11th band and would still fit, but its first line
    // would not. The header moves to page 2 together with that line.
    EXPECT_FALSE(doc.pageText(0).contains("客户：乙"));
    EXPECT_TRUE(doc.pageText(1).contains("客户：乙\n6. 00000006 1.00"));
}

TEST(ReportRender, EmptyDataStillPrintsOnePage)
{
    Report r = bandedReport();
    RowSet none({"Company", "OrderNo", "AllMoney"});
    const Document doc = Render(r, &none);
    ASSERT_EQ(doc.pageCount(), 1);
    // With no rows, the group, detail and group footer bands print nothing. The headers, the
    // title, the footer and the summary still print, with COUNT 0 and SUM 0.00.
    EXPECT_EQ(texts(doc, 0), QStringList({"页眉", "标题", "列头", "合计 0 单 0.00", "1/1"}));
}

TEST(ReportRender, DetailFlowsDownColumnsThenPages)
{
    Report r;
    r.page = PageSetup::a4();
    // With two columns, detail rows fill the first column down to the page end, then the second
    // column, then the next page.
    r.columns = 2;
    r.add(BandKind::ColumnHeader, 10).label("客户", {0, 0, 40, 10});
    r.add(BandKind::Detail, 10).field("Company", {0, 0, 40, 10});
    r.add(BandKind::Summary, 10).label("合计", {0, 0, 40, 10});
    RowSet rows({"Company"});
    for (int i = 1; i <= 60; ++i)
        rows.addRow({QStringLiteral("客户%1").arg(i)});
    const Document doc = Render(r, &rows);
    // 277 mm: a column header and 26 lines per column, 52 a page
    ASSERT_EQ(doc.pageCount(), 2);
    auto item = [&](const QString& t) -> const DrawItem* {
        for (const Page& p : doc.pages)
            for (const DrawItem& it : p.items)
                if (it.text == t)
                    return &it;
        return nullptr;
    };
    ASSERT_TRUE(item("客户26") && item("客户27") && item("客户53"));
    // The first column starts at the 10 mm left margin and the second at 105 mm. Its first row
    // sits at 20 mm, just under the column header that each column repeats.
    EXPECT_NEAR(item("客户26")->mm.left(), 10, 0.01);
    EXPECT_NEAR(item("客户27")->mm.left(), 105, 0.01);  // second column
    EXPECT_NEAR(item("客户27")->mm.top(), 20, 0.01);    // under the column's own header
    // Page 2 opens with the column header again, then row 53, the first row past page 1's 52. It
    // ends with the summary.
    EXPECT_TRUE(doc.pageText(1).startsWith("客户\n客户53"));
    EXPECT_TRUE(doc.pageText(1).endsWith("合计"));
}

TEST(ReportRender, RowsComeFromModelCallbackAndQuery)
{
    Report r;
    // One detail band renders three kinds of data source. Each supplies the columns GNo, GName and
    // Price.
    r.add(BandKind::Detail, 6).expr("GNo+' '+GName+' '+FORMATNUMBER('0.00', Price)", {0, 0, 100, 6});

    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({"GNo", "GName", "Price"});
    const QStringList values = {"A1", "螺丝", "1.5", "A2", "螺母", "2"};
    for (int i = 0; i < 6; ++i)
        model.setItem(i / 3, i % 3, new QStandardItem(values[i]));
    // ModelData takes the model's header labels as field names. The cells hold text, yet
    // FORMATNUMBER prints "1.5" as "1.50", so numbers stored as text are still formatted.
    ModelData fromModel(&model);
    EXPECT_EQ(Render(r, &fromModel).pageText(0), "A1 螺丝 1.50\nA2 螺母 2.00");

    // the grid of a document form hands over its lines one by one
    const QList<QVariantList> grid = {{"B1", "垫片", 3.0}, {"B2", "弹簧", 4.25}};
    // The callback fills `row` for index 0, 1 and so on, and returns false once past the last
    // line, which ends the data.
    CallbackData fromGrid({"GNo", "GName", "Price"}, [&](int index, QVariantList& row) {
        if (index >= grid.size())
            return false;
        row = grid[index];
        return true;
    });
    EXPECT_EQ(Render(r, &fromGrid).pageText(0), "B1 垫片 3.00\nB2 弹簧 4.25");
    // A second render gives the same text, so each render asks the callback again from index 0.
    EXPECT_EQ(Render(r, &fromGrid).pageText(0), "B1 垫片 3.00\nB2 弹簧 4.25");  // renders again from the start

    for (const char* engine : qftest::kEngines) {
        SCOPED_TRACE(engine);
        qftest::TestDb t(engine);
        QF_REQUIRE_DB(t);
        QSqlQuery q = t.db().exec("select ? as GNo, ? as GName, ? as Price", {"C1", "铆钉", 12.345});
        RowSet fromQuery = RowSet::fromQuery(q);  // PostgreSQL names the columns in lower case
        // The query binds 12.345, and fields are still found whatever case the engine gives the
        // column names.
        EXPECT_EQ(Render(r, &fromQuery).pageText(0), "C1 铆钉 12.35");
    }
}

// Draws a red ellipse, encodes it as JPEG and reads the bytes back through LoadCompanyLogo. The
// voucher's logo is then in the form the company header stores.
QImage sampleLogo()
{
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(10, 5, 100, 50);
    p.end();
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return qf::LoadCompanyLogo(jpeg);  // as the company header holds it
}

// A receipt-like voucher: ruled box, digit boxes with their units, the logo.
Report voucher()
{
    // Ten unit labels, one under each digit box. They run from the highest place down to 角 and 分.
    const QStringList units = {"仟", "佰", "拾", "万", "仟", "佰", "拾", "元", "角", "分"};
    Report r;
    r.title = QStringLiteral("收据打印");
    r.page = PageSetup::custom(210, 140);
    r.page.marginsMm = {10, 9, 10, 10};
    // A 26 mm page header: the logo is named "qrImg", and the lines at 2 and 14 mm frame the title
    // between them.
    Band& head = r.add(BandKind::PageHeader, 26);
    head.image(qf::companyHeader().Logo, {0, 0, 30, 15}).named("qrImg");
    head.hline(2, 60, 130, 0.3);
    head.label("收款收据", {60, 3, 70, 10}, {.pt = 20, .align = kCenter});
    head.hline(14, 60, 130, 0.3);
    // Quoted text in the date mask is printed as written, so 2024-03-05 prints as "2024 年 03 月 05
    // 日".
    head.field("OrderDate", {60, 16, 70, 6}, {.align = kCenter}).masked("yyyy' 年 'mm' 月 'dd' 日'");
    head.expr("'NO. '+OrderNo", {140, 16, 50, 8}, {.pt = 15, .align = kRight});

    Band& body = r.add(BandKind::Detail, 40);
    body.box({0, 0, 190, 40}, 0.4);
    body.label("交款单位名称", {0, 0, 40, 10}, {.align = kCenter}).framed(FrameRight | FrameBottom);
    body.field("Customer", {42, 0, 148, 10});
    body.label("金       额", {0, 10, 40, 20}, {.align = kCenter}).framed(FrameRight | FrameBottom);
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("lblDigit%1").arg(i);
    // The first row holds ten empty boxes named lblDigit0 to lblDigit9, which the test fills
    // through setText. The row below it prints the units.
    body.boxRow({45, 12}, 9, 8, QStringList(10, QString()), {.pt = 12, .align = kCenter}, names);
    body.boxRow({45, 20}, 9, 8, units);
    body.label("备       注", {0, 30, 40, 10}, {.align = kCenter}).framed(FrameRight);
    // The quoted sign in the mask goes before the number, so 3379.15 prints as "￥3379.15".
    body.field("Money", {150, 30, 38, 10}, {.align = kRight}).masked("'￥'0.00");
    r.add(BandKind::PageFooter, 6).label("一联记账联,二联为客户联,三联为回单", {0, 0, 190, 6}, {.align = kCenter});
    return r;
}

TEST(ReportRender, RuledVoucherWithDigitBoxesAndLogoOnACustomPage)
{
    qf::companyHeader().Logo = sampleLogo();
    ASSERT_FALSE(qf::companyHeader().Logo.isNull());
    Report r = voucher();
    QStringList digits;
    // VoucherDigitBoxes turns the amount into ten box texts. Each text is then set into the box of
    // the matching name.
    ASSERT_TRUE(VoucherDigitBoxes(3379.15, 10, &digits));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(r.setText(QStringLiteral("lblDigit%1").arg(i), digits[i]));
    RowSet one({"OrderDate", "OrderNo", "Customer", "Money"},
               {{QDate(2024, 3, 5), "000123", QStringLiteral("青槐五金制品厂"), 3379.15}});

    QTemporaryDir dir;
    const QString pdf = dir.filePath("voucher.pdf");
    ASSERT_TRUE(WritePdf(Render(r, &one), pdf));
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 210 x 140 mm in points is 210 / 25.4 * 72 = 595.3 by 140 / 25.4 * 72 = 396.9.
    EXPECT_TRUE(reporttest::pdfInfo(pdf, "Page size").startsWith("595 x 397")) << reporttest::pdfInfo(pdf, "Page size").toStdString();
    // The logo is the only picture placed, so the count is one.
    EXPECT_EQ(reporttest::pdfImageCount(pdf), 1);
    const QString text = reporttest::pdfPageText(pdf, 1);
    SCOPED_TRACE(text.toStdString());
    for (const char* s : {"收款收据", "2024 年 03 月 05 日", "NO. 000123", "交款单位名称", "青槐五金制品厂",
                          "￥3379.15", "一联记账联,二联为客户联,三联为回单"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // pdftotext may put spaces between neighbouring boxes, so digits and units are matched with
    // \s* between them.
    EXPECT_TRUE(text.contains(QRegularExpression("￥\\s*叁\\s*叁\\s*柒\\s*玖\\s*壹\\s*伍")));
    EXPECT_TRUE(text.contains(QRegularExpression("仟\\s*佰\\s*拾\\s*万\\s*仟\\s*佰\\s*拾\\s*元\\s*角\\s*分")));
}

TEST(ReportRender, DigitBoxesShowTheAmountFromItsFirstDigit)
{
    // The amount is counted in 分 and placed in the last boxes, with "￥" in the box just before the
    // first digit when there is room. For example, 10.5 in nine boxes is 1050: 壹零伍零 fill the last
    // four boxes, "￥" the fifth and four stay empty. An amount that needs more boxes than given,
    // or is negative, leaves every box empty and the call returns false. So 2.38 fails in two
    // boxes, because 238 needs three.
    struct Case {
        double amount;
        int boxes;
        bool ok;
        const char* printed;  // the boxes joined by '|'
    } cases[] = {
        {3379.15, 10, true, "|||￥|叁|叁|柒|玖|壹|伍"},
        {0, 10, true, "零|零|零|零|零|零|零|零|零|零"},
        {0.05, 9, true, "|||||||￥|伍"},
        {10.5, 9, true, "||||￥|壹|零|伍|零"},
        {12345678.9, 10, true, "壹|贰|叁|肆|伍|陆|柒|捌|玖|零"},  // no room for "￥"
        {2345678.9, 9, true, "贰|叁|肆|伍|陆|柒|捌|玖|零"},
        {10000000, 9, false, "||||||||"},  // too wide: empty boxes, never a wrong amount
        {-1, 10, false, "|||||||||"},
        {0.38, 2, true, "叁|捌"},  // only 角 and 分
        {2.38, 2, false, "|"},     // not 0.38
        {0.08, 1, true, "捌"},
        {0.18, 1, false, ""},
    };
    for (const Case& c : cases) {
        QStringList digits;
        EXPECT_EQ(VoucherDigitBoxes(c.amount, c.boxes, &digits), c.ok) << c.amount;
        EXPECT_EQ(digits.join(u'|'), QString::fromUtf8(c.printed)) << c.amount;
    }
}

TEST(ReportRender, OnPrintAdjustsTextAndStylePerRow)
{
    Report r;
    Element& name = r.add(BandKind::Detail, 6).field("GName", {0, 0, 100, 6}, {.pt = 11});
    // onPrint runs for each row before that row is drawn, and may change both its text and its
    // style. The long name is 14 characters of 3 UTF-8 bytes each, 42 bytes, which is over 30, so
    // it drops to 9 pt. " 短名 " is 8 bytes, so it keeps 11 pt and is only trimmed.
    name.onPrint = [](QString& text, Style& s) {
        if (text.toUtf8().size() > 30)
            s.pt = 9;
        text = text.trimmed();
    };
    RowSet rows({"GName"}, {{QStringLiteral(" 短名 ")}, {QStringLiteral("一个相当长的品名规格型号说明")}});
    const Document doc = Render(r, &rows);
    // One drawn item per row, two in all.
    ASSERT_EQ(doc.pages[0].items.size(), 2u);
    EXPECT_EQ(doc.pages[0].items[0].text, "短名");
    EXPECT_EQ(doc.pages[0].items[0].style.pt, 11);
    EXPECT_EQ(doc.pages[0].items[1].style.pt, 9);
}

TEST(ReportRender, PageLayoutMatchesThePaper)
{
    // PageLayoutOf keeps the paper size within 0.1 mm. A4 landscape comes out in landscape
    // orientation, while custom sizes stay portrait, including 279.7 mm, which is no standard
    // paper height.
    struct Case {
        PageSetup page;
        QPageLayout::Orientation orientation;
        QSizeF paperMm;
    } cases[] = {
        {PageSetup::a4(), QPageLayout::Portrait, {210, 297}},
        {PageSetup::a4Landscape(), QPageLayout::Landscape, {297, 210}},
        {PageSetup::custom(210, 140), QPageLayout::Portrait, {210, 140}},
        {PageSetup::custom(210, 280), QPageLayout::Portrait, {210, 280}},
        {PageSetup::custom(210, 279.7), QPageLayout::Portrait, {210, 279.7}},
    };
    for (const Case& c : cases) {
        const QPageLayout l = PageLayoutOf(c.page);
        EXPECT_EQ(l.orientation(), c.orientation);
        const QRectF full = l.fullRect(QPageLayout::Millimeter);
        EXPECT_NEAR(full.width(), c.paperMm.width(), 0.1);
        EXPECT_NEAR(full.height(), c.paperMm.height(), 0.1);
    }
}

TEST(ReportRender, PagesPaintTheSameAtEveryResolution)
{
    // line breaks are made once, so a wrapped text takes the same room on screen and paper
    Report r;
    r.page = PageSetup::custom(100, 60);
    // wrapping() breaks the text into lines within its 30 mm width, so the item grows past the 5
    // mm band. The test expects more than 9 mm.
    r.add(BandKind::Detail, 5).field("Text", {0, 0, 30, 5}).wrapping();
    RowSet rows({"Text"}, {{QStringLiteral("很长的一段品名规格需要分成好几行才能印得下")}});
    const Document doc = Render(r, &rows);
    const double height = doc.pages[0].items[0].mm.height();
    EXPECT_GT(height, 9);
    for (double dpi : {72.0, 96.0, 300.0}) {
        const QImage img = PageImage(doc, 0, dpi);
        // 100 mm is 3.937 inches, so 283, 378 and 1181 pixels at 72, 96 and 300 dpi.
        EXPECT_EQ(img.width(), qRound(100 / 25.4 * dpi));
        // ink reaches down to the last line and not beyond the measured height
        int lowestInk = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    lowestInk = y;
        // The lowest dark pixel is converted back to mm. Measured from the 10 mm top offset, it
        // must fall inside the text's last line: no more than 4 mm above the measured height and
        // no more than 0.5 mm below it.
        const double lowestMm = lowestInk * 25.4 / dpi;
        EXPECT_GT(lowestMm, 10 + height - 4) << dpi;
        EXPECT_LT(lowestMm, 10 + height + 0.5) << dpi;
    }
}

}  // namespace
