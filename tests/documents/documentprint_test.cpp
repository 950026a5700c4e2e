// The document prints read back from their PDF: every layout's header,
// lines, totals and capitals; the nine boxes of the sales order; stamps by
// status; page totals; purchase prices blank without right 108; the
// preconditions of 打印预览; the customer statement.
#include "../report/pdftext.h"
#include "common/refusal.h"
#include "documents/documentprint.h"
#include "session/rightnumbers.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// Colour 红, unit 个, spec 2mm and remark 急 are fixed, and the expected texts rely on them. book
// fills bookStock, which the stocktake layouts print as 库存量.
DocumentLine line(const char* gno, const char* gname, double count, std::optional<double> price,
                  std::optional<double> book = std::nullopt)
{
    DocumentLine l;
    l.gno = QString::fromUtf8(gno);
    l.gname = QString::fromUtf8(gname);
    l.gcolor = QStringLiteral("红");
    l.gunit = QStringLiteral("个");
    l.gspec = QStringLiteral("2mm");
    l.count = count;
    l.price = price;
    l.bookStock = book;
    l.remark = QStringLiteral("急");
    return l;
}

// Header fields are the same for every print. allMoney is recomputed from the lines, so totals
// follow whatever lines a case passes.
Document document(const char* no, std::vector<DocumentLine> lines, int status = DocStatus::Saved)
{
    Document d;
    d.orderNo = QString::fromLatin1(no);
    d.orderDate = QDate(2026, 4, 3);
    d.company = QStringLiteral("城南商店");
    d.maker = QStringLiteral("张三");
    d.requisitioner = QStringLiteral("王五");
    d.remark = QStringLiteral("月末盘点");
    d.status = status;
    d.lines = std::move(lines);
    d.allMoney = LinesTotal(d.lines);
    return d;
}

// viewCost false is what PurchasePricesPrintBlankWithoutRight108 uses to blank purchase prices.
// The 60×30 red logo is the one image counted in the sales order PDF.
PrintContext context(bool viewCost = true)
{
    PrintContext c;
    c.company.CompName = QStringLiteral("晴枫商贸有限公司");
    c.company.JianName = QStringLiteral("晴枫");
    c.company.Tell = QStringLiteral("电话：0571-88886666");
    c.company.Email = QStringLiteral("qingfeng@example.com");
    c.company.Address = QStringLiteral("杭州市西湖路1号");
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    c.company.Logo = logo;
    c.configCompany = QStringLiteral("晴枫制造厂");
    c.operatorName = QStringLiteral("李四");
    c.viewCost = viewCost;
    return c;
}

// Dereferences without a check, so only codes of known kinds may be passed.
const DocumentKind& kind(int code)
{
    return *documentKind(code);
}

// Whitespace dropped: pdftotext joins cells of one line with single spaces.
QString squashed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

class DocumentPrintTest : public testing::Test {
protected:
    // The text of a page of the print's PDF, without whitespace.
    QString pdfText(const DocumentPrint& p, int page = 1)
    {
        // Each call writes its own numbered PDF into the temporary folder. lastPdf keeps the
        // newest path for pdfInfo, pdfPageCount and pdfImageCount.
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(++m_files));
        const report::Document pages = RenderPrint(p);
        EXPECT_TRUE(report::WritePdf(pages, path));
        lastPdf = path;
        return squashed(reporttest::pdfPageText(path, page));
    }
    QTemporaryDir dir;
    QString lastPdf;
    int m_files = 0;
};

QString elementText(DocumentPrint& p, const char* name)
{
    // A missing element fails the check and yields an empty string instead of a null dereference.
    const report::Element* e = p.layout.element(QString::fromLatin1(name));
    EXPECT_TRUE(e) << name;
    return e ? e->text : QString();
}

// ---- every layout read back

struct LayoutCase {
    const char* what;
    int kind;
    Document doc;
    QStringList expected;  // in the page's text, without whitespace
    QString pageSize;      // pdfinfo's "Page size", in points
};

std::vector<LayoutCase> layoutCases()
{
    // 10×2.5 + 5×1.2 = 25.00 + 6.00 = 31.00, the goods receipt's 金额合计.
    const auto trade = [](const char* no) {
        return document(no, {line("B001", "螺丝M4", 10, 2.5), line("B002", "垫片", 5, 1.2)});
    };
    // 1000×3 = 3000.00 and 50×7.583 = 379.15 make 3379.15. Its nine boxes read ￥叁叁柒玖壹伍 after the
    // two empty boxes 佰 and 拾.
    Document sale = document("00000008", {line("B001", "螺丝M4", 1000, 3), line("B002", "垫片", 50, 7.583)});
    Document back = document("00000009", {line("B001", "螺丝M4", 50, 7.583)});
    Document requisition = document("00000003", {line("A001", "钢板", 3, std::nullopt)});
    // Book stock 100 against a count of 97 gives -3, and -3×2 = -6.00. Book stock 10 against a
    // count of 12 gives 2, and 2×4 = 8.00. These are the 盘盈/盘亏 and 盘点金额 cells of the expected
    // lines.
    Document count = document("00000004", {line("B001", "螺丝M4", 97, 2, 100), line("B002", "垫片", 12, 4, 10)});
    const QString small = QStringLiteral("595 x 397");  // 210 × 140 mm in points
    const QString tall = QStringLiteral("595 x 794");   // 210 × 280 mm
    return {
        {"goods receipt", Kind::InOrderC, trade("00000012"),
         {"晴枫进仓单", "未入帐", "供应商：城南商店", "仓库：", "日期：2026-04-03", "单号：No.00000012",
          "编号品名规格颜色单位数量单价金额", "B001螺丝M4红个102.5025.00", "B002垫片红个51.206.00",
          "金额合计31.00", "制表人：张三", "收货单位及经手人：", "送货单位及经手人："},
         small},
        {"sales order", Kind::OutOrder, sale,
         {"晴枫商贸有限公司", "电话：0571-88886666", "qingfeng@example.com", "杭州市西湖路1号", "客户：城南商店",
          "日期:2026-04-03", "单号:No.00000008", "产品编号品名规格颜色单位数量单价金额备注",
          "B001螺丝M4红个10003.003000.00急", "B002垫片红个507.583379.15急", "合计3379.15",
          "佰拾万仟佰拾元角分￥叁叁柒玖壹伍", "制表人：李四", "发货人：", "收货人：", "未付款签单：",
          "白色为存根单、红色为客户单、黄色为回单。"},
         small},
        {"customer return", Kind::BackOrder, back,
         {"晴枫客户退货单", "退货单位:城南商店", "日期：2026-04-03", "单号：No.00000009",
          "编号品名规格颜色单位数量单价金额备注", "B001螺丝M4红个507.583379.15急", "合计：￥379.15",
          "合计大写：叁佰柒拾玖元壹角伍分", "制表人：李四", "收货单位及经手人：", "送货单位及经手人：",
          "一联记账联,二联为客户联,三联为回单"},
         small},
        {"supplier return", Kind::BackOrderC, back,
         {"晴枫供应商退货单", "退货单位:城南商店", "B001螺丝M4红个507.583379.15急", "合计：￥379.15",
          "合计大写：叁佰柒拾玖元壹角伍分", "一联记账联,二联为客户联,三联为回单"},
         small},
        {"requisition", Kind::OutOrderC, requisition,
         {"晴枫制造厂", "领料单", "未入帐", "NO.00000003", "日期：2026-4-3", "领料人:王五", "仓库：",
          "编号名称单位规格数量", "A001钢板个2mm3", "主管：", "制表人：张三"},
         small},
        {"goods stocktake", Kind::InvOrder, count,
         {"晴枫仓库盘点单", "未入帐", "日期：2026-04-03", "单号：No.00000004",
          "产品编号品名规格颜色单位单价库存量盘点数量盘盈/盘亏盘点金额备注", "B001螺丝M4红个2.0010097-3-6.00急",
          "B002垫片红个4.00101228.00急", "合计-12.00", "主管：", "制表人：李四"},
         tall},
        {"material stocktake", Kind::InvOrderC, count,
         {"晴枫制造厂", "材料仓盘点单", "单据编号:00000004", "日期:2026-4-3", "编号名称单位规格库存量盘点数量备注",
          "B001螺丝M4个2mm10097急", "月末盘点", "制表人：李四", "发货人：", "收货人：", "主管：", "第1页"},
         tall},
    };
}

TEST_F(DocumentPrintTest, EveryLayoutReadsBackFromItsPdf)
{
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.what);
        const DocumentPrint p = BuildDocumentPrint(kind(c.kind), c.doc, context());
        const QString text = pdfText(p);
        for (const QString& e : c.expected)
            EXPECT_TRUE(text.contains(squashed(e))) << e.toStdString() << "\nin: " << text.toStdString();
        // pdfInfo's page size must begin with the layout's size in points.
        EXPECT_TRUE(reporttest::pdfInfo(lastPdf, QStringLiteral("Page size")).startsWith(c.pageSize))
            << reporttest::pdfInfo(lastPdf, QStringLiteral("Page size")).toStdString();
        EXPECT_EQ(reporttest::pdfPageCount(lastPdf), 1);
        EXPECT_FALSE(text.contains(QStringLiteral("1/1"))) << "a single page carries no page total";
        EXPECT_TRUE(p.question.isEmpty());
    }
}

TEST_F(DocumentPrintTest, SalesOrderCarriesTheLogoAndShrinksLongNames)
{
    Document d = document("00000008", {line("B001", "螺丝M4", 1, 3),
                                       line("B002", "加长型不锈钢内六角螺丝M4×30（盒装）", 1, 3)});
    const DocumentPrint p = BuildDocumentPrint(kind(Kind::OutOrder), d, context());
    pdfText(p);
    EXPECT_EQ(reporttest::pdfImageCount(lastPdf), 1);

    const report::Document pages = RenderPrint(p);
    std::map<QString, double> sizes;
    // The map keeps the size of the last drawn item for each text. The long name is expected at 9
    // points against 11 for the short one.
    for (const report::DrawItem& it : pages.pages[0].items)
        sizes[it.text] = it.style.pt;
    EXPECT_EQ(sizes[QStringLiteral("螺丝M4")], 11);
    EXPECT_EQ(sizes[QStringLiteral("加长型不锈钢内六角螺丝M4×30（盒装）")], 9);

    PrintContext noLogo = context();
    noLogo.company.Logo = QImage();
    pdfText(BuildDocumentPrint(kind(Kind::OutOrder), d, noLogo));
    EXPECT_EQ(reporttest::pdfImageCount(lastPdf), 0);
}

// ---- the nine boxes 佰万 .. 分

TEST(NineBoxes, FollowTheRule)
{
    const QString Y = QStringLiteral("￥");
    // The nine boxes are 佰, 拾, 万, 仟, 佰, 拾, 元, 角, 分. ￥ goes into the box just before the highest
    // digit, and boxes further left stay empty.
    struct Case {
        double amount;
        QStringList boxes;
    } cases[] = {
        {0, {"零", "零", "零", "零", "零", "零", "零", "零", "零"}},
        {3379.15, {"", "", Y, "叁", "叁", "柒", "玖", "壹", "伍"}},
        {0.05, {"", "", "", "", "", "", "", Y, "伍"}},
        {100, {"", "", "", Y, "壹", "零", "零", "零", "零"}},
        {0.999, {"", "", "", "", "", Y, "壹", "零", "零"}},  // rounded to cents first
        {1234567.89, {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"}},  // no room for ￥
        {9999999.99, {"玖", "玖", "玖", "玖", "玖", "玖", "玖", "玖", "玖"}},
        {10000000, {"", "", "", "", "", "", "", "", ""}},  // never printed wrong
        {-5, {"", "", "", "", "", "", "", "", ""}},
    };
    // Trace 0.999: it rounds to 1.00, so 元 gets 壹, 角 and 分 get 零, and ￥ goes into the 拾 box before
    // them. 1234567.89 fills all nine boxes, leaving no room for ￥. Negative amounts and amounts
    // from 10000000 leave every box empty.
    for (const Case& c : cases)
        EXPECT_EQ(NineBoxes(c.amount), c.boxes) << c.amount;
}

TEST(NineBoxes, SalesOrderPrintsThemAndAsksFromTenMillion)
{
    struct Case {
        double price;
        bool asks;
    } cases[] = {{0, false}, {9999999.99, false}, {10000000, true}, {12345678.9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        Document d = document("00000008", {line("B001", "螺丝M4", 1, c.price)});
        DocumentPrint p = BuildDocumentPrint(kind(Kind::OutOrder), d, context());
        QStringList boxes;
        for (int i = 1; i <= 9; ++i)
            boxes << elementText(p, QStringLiteral("qrlBox%1").arg(i).toLatin1().constData());
        EXPECT_EQ(boxes, NineBoxes(c.price));
        // The first box is never ￥, since ￥ needs a box before the highest digit.
        EXPECT_NE(boxes.first(), QStringLiteral("￥"));
        EXPECT_EQ(p.question, c.asks ? QStringLiteral("本单金额超过1000万，大写金额显示不完整，确定要打印吗？") : QString());
    }
}

TEST_F(DocumentPrintTest, ZeroSalesOrderShowsZeroInEveryBoxAndNoYuanSign)
{
    // A zero amount fills every box with 零 and prints no ￥.
    Document d = document("00000008", {line("B001", "螺丝M4", 1, 0)});
    const QString text = pdfText(BuildDocumentPrint(kind(Kind::OutOrder), d, context()));
    EXPECT_TRUE(text.contains(QStringLiteral("佰拾万仟佰拾元角分零零零零零零零零零"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("￥")));
}

// ---- stamps

TEST(DocumentPrintStamp, FollowsTheStatus)
{
    const QString none, reversed = QStringLiteral("已冲销"), unposted = QStringLiteral("未入帐");
    struct Case {
        int kind;
        // Indexed by status: 未入帐 only for receipts, requisitions and stocktakes at status 0, no
        // stamp at 1, and 已冲销 for every kind at 2.
        QString byStatus[3];  // 0, 1, 2
    } cases[] = {
        {Kind::InOrderC, {unposted, none, reversed}},  {Kind::OutOrder, {none, none, reversed}},
        {Kind::BackOrder, {none, none, reversed}},     {Kind::BackOrderC, {none, none, reversed}},
        {Kind::OutOrderC, {unposted, none, reversed}}, {Kind::InvOrder, {unposted, none, reversed}},
        {Kind::InvOrderC, {unposted, none, reversed}},
    };
    for (const Case& c : cases)
        for (int status = 0; status <= 2; ++status) {
            Document d = document("00000001", {line("B001", "螺丝M4", 1, 2, 1)}, status);
            DocumentPrint p = BuildDocumentPrint(kind(c.kind), d, context());
            EXPECT_EQ(elementText(p, "qrlType"), c.byStatus[status]) << "kind " << c.kind << " status " << status;
        }
}

TEST_F(DocumentPrintTest, ReversedStampPrintsAndPostedPrintsNone)
{
    // Status 2 puts 已冲销 into the PDF; status 1 prints neither stamp.
    const auto receipt = [](int status) { return document("00000012", {line("B001", "螺丝M4", 1, 2)}, status); };
    EXPECT_TRUE(pdfText(BuildDocumentPrint(kind(Kind::InOrderC), receipt(2), context())).contains("已冲销"));
    const QString posted = pdfText(BuildDocumentPrint(kind(Kind::InOrderC), receipt(1), context()));
    EXPECT_FALSE(posted.contains("已冲销"));
    EXPECT_FALSE(posted.contains("未入帐"));
}

// ---- page totals

TEST_F(DocumentPrintTest, ThreePageDocumentsNumberTheirPagesOfThree)
{
    // lines enough for three pages of each layout (the sales order's header and summary are taller)
    const std::pair<int, int> cases[] = {{Kind::InOrderC, 30}, {Kind::OutOrder, 26}, {Kind::BackOrder, 30},
                                         {Kind::BackOrderC, 30}, {Kind::OutOrderC, 30}};
    for (const auto& [code, count] : cases) {
        SCOPED_TRACE(code);
        // The last goods number, zero-padded to three digits: a count of 26 gives G026.
        const QString last = QStringLiteral("G%1").arg(count, 3, 10, QChar(u'0'));
        std::vector<DocumentLine> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back(line(QStringLiteral("G%1").arg(i, 3, 10, QChar(u'0')).toLatin1().constData(), "货物", i, 1));
        const DocumentPrint p = BuildDocumentPrint(kind(code), document("00000020", lines), context());
        const report::Document pages = RenderPrint(p);
        ASSERT_EQ(pages.pageCount(), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(p, page);
            // Each page carries its page number out of 3, e.g. 2/3 on page 2.
            EXPECT_TRUE(text.contains(QStringLiteral("%1/3").arg(page))) << page;
        }
        EXPECT_EQ(reporttest::pdfPageCount(lastPdf), 3);
        // the column titles head every page; the lines run on in order
        EXPECT_TRUE(pdfText(p, 3).contains(last));
        // Page 1 must not hold the last line but page 3 must, and the 数量 title is repeated on page
        // 3.
        EXPECT_FALSE(pdfText(p, 1).contains(last));
        EXPECT_TRUE(pdfText(p, 3).contains(QStringLiteral("数量")));
    }
}

TEST_F(DocumentPrintTest, StocktakesNumberPagesWithoutTotal)
{
    std::vector<DocumentLine> lines;
    for (int i = 1; i <= 60; ++i)
        lines.push_back(line(QStringLiteral("G%1").arg(i, 3, 10, QChar(u'0')).toLatin1().constData(), "货物", i, 1, 1));
    const DocumentPrint goods = BuildDocumentPrint(kind(Kind::InvOrder), document("00000021", lines), context());
    ASSERT_GE(RenderPrint(goods).pageCount(), 2);
    // The goods stocktake prints no n/ page total. The material stocktake numbers its pages as 第n页
    // instead.
    EXPECT_FALSE(pdfText(goods, 2).contains(QStringLiteral("2/")));
    const DocumentPrint material = BuildDocumentPrint(kind(Kind::InvOrderC), document("00000022", lines), context());
    ASSERT_GE(RenderPrint(material).pageCount(), 2);
    EXPECT_TRUE(pdfText(material, 2).contains(QStringLiteral("第2页")));
}

// ---- purchase prices without right 108

TEST_F(DocumentPrintTest, PurchasePricesPrintBlankWithoutRight108)
{
    struct Case {
        int kind;
        QStringList costs;   // printed with the right, blank without
        QStringList always;  // printed either way
    } cases[] = {
        {Kind::InOrderC, {"2.50", "25.00", "金额合计25.00"}, {"B001螺丝M4红个10", "金额合计"}},
        {Kind::BackOrderC, {"2.50", "25.00", "贰拾伍元整"}, {"B001螺丝M4红个10急", "合计：￥", "合计大写："}},
        {Kind::InvOrder, {"2.50", "-7.50"}, {"B001螺丝M4红个100", "-3"}},
        {Kind::OutOrder, {}, {"2.50", "25.00"}},  // sale prices are no cost
        {Kind::BackOrder, {}, {"2.50", "25.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Stocktakes get a count of 97 against book 100, so -3×2.5 = -7.50; the other kinds get
        // 10×2.5 = 25.00.
        const Document d = document("00000012", {line("B001", "螺丝M4", c.kind == Kind::InvOrder ? 97 : 10, 2.5, 100)});
        const QString with = pdfText(BuildDocumentPrint(kind(c.kind), d, context(true)));
        const QString without = pdfText(BuildDocumentPrint(kind(c.kind), d, context(false)));
        for (const QString& s : c.costs) {
            EXPECT_TRUE(with.contains(s)) << s.toStdString();
            // A cost string must be missing without ViewCost while the always strings stay. For
            // example, the receipt keeps the label 金额合计 but not 金额合计25.00.
            EXPECT_FALSE(without.contains(s)) << s.toStdString();
        }
        for (const QString& s : c.always)
            EXPECT_TRUE(without.contains(s)) << s.toStdString() << "\nin: " << without.toStdString();
    }
}

// ---- preconditions of 打印预览

TEST(DocumentPrintCheck, RefusesUnsavedAndEmptyForms)
{
    const DocumentLine goods = line("B001", "螺丝M4", 1, 2);
    DocumentLine nameOnly = goods;
    nameOnly.gno.clear();
    DocumentLine numberOnly = goods;
    numberOnly.gname = QStringLiteral("  ");
    // The refusal messages carry surrounding spaces and are compared exactly as they stand.
    const QString save = QStringLiteral("  请先保存此单！     ");
    const QString addOrFind = QStringLiteral("  请先新增或查询！  ");
    struct Case {
        const char* what;
        int kind;
        bool editing;
        const char* no;
        std::vector<DocumentLine> lines;
        QString refusal;  // empty: no refusal
        bool prints;
    } cases[] = {
        {"adding or editing", Kind::InOrderC, true, "00000001", {goods}, save, false},
        {"no lines", Kind::OutOrder, false, "00000001", {}, addOrFind, false},
        {"first line without number", Kind::OutOrder, false, "00000001", {nameOnly, goods}, addOrFind, false},
        {"returns look at the name", Kind::BackOrder, false, "00000001", {nameOnly}, {}, true},
        {"returns without name", Kind::BackOrderC, false, "00000001", {numberOnly}, addOrFind, false},
        {"no number: nothing", Kind::InOrderC, false, " ", {goods}, {}, false},
        {"a shown document", Kind::InvOrderC, false, "00000001", {goods}, {}, true},
    };
    // Receipts and sales need a number on the first line. The return kinds look at the name
    // instead, so a name-only line prints and a blank name is refused. An order number of a single
    // space returns false without any refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d = document(c.no, c.lines);
        // CheckPrintable either returns whether a print follows or throws a Refusal. A returning
        // call must belong to a case without refusal, and a thrown Refusal must carry the case's
        // message; prints goes unchecked when it throws.
        try {
            EXPECT_EQ(CheckPrintable(kind(c.kind), c.editing, d), c.prints);
            EXPECT_TRUE(c.refusal.isEmpty());
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), c.refusal);
        }
    }
}

// ---- customer statement

TEST_F(DocumentPrintTest, CustomerStatementListsAndTotalsTheResults)
{
    std::vector<FoundDocument> found(3);
    const char* numbers[] = {"00000001", "00000002", "00000003"};
    const double amounts[] = {100.5, 20, 0.25};
    for (int i = 0; i < 3; ++i) {
        found[size_t(i)].orderNo = QString::fromLatin1(numbers[i]);
        found[size_t(i)].orderDate = QDate(2026, 4, 1 + i);
        found[size_t(i)].company = QStringLiteral("城南商店");
        found[size_t(i)].allMoney = amounts[i];
        // Statuses 0, 1 and 2 are all listed; 100.50 + 20.00 + 0.25 = 120.75 over 3 documents.
        found[size_t(i)].status = i;  // posted or not, reversed or not: all listed
    }
    found[1].remark = QStringLiteral("补货");
    const DocumentPrint p = BuildCustomerStatement(found, QDate(2026, 4, 1), context());
    report::RenderOptions o;
    // A fixed render date makes the printed 打印日期 2026-05-06 predictable.
    o.date = QDate(2026, 5, 6);
    const QString path = dir.filePath(QStringLiteral("statement.pdf"));
    ASSERT_TRUE(report::WritePdf(RenderPrint(p, o), path));
    const QString text = squashed(reporttest::pdfPageText(path, 1));
    for (const char* e : {"晴枫对账单", "客户：城南商店", "序号日期单号金额备注", "12026-04-01No.00000001100.50",
                          "22026-04-02No.0000000220.00补货", "32026-04-03No.000000030.25", "2026年4月3单合计：120.75",
                          "打印日期：2026-05-06"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e << "\nin: " << text.toStdString();
}

}  // namespace
