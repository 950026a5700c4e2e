/*
 * Tests DocumentStore, which checks, saves, loads, edits and removes documents of each kind, once
 * for each engine in qftest::kEngines. A Document header and its DocumentLine rows go through
 * save, and a failed check raises a Refusal. A Refusal carries the message and the control to
 * focus, plus the row and column for a grid cell. load returns the stored document, or nothing
 * once it has been removed. Whether an edit or delete goes through depends on the stored posting
 * status, and line values come back rounded as the database keeps them.
 */
#include "docfixture.h"

#include "common/numbering.h"

#include <cmath>

using namespace qf;
using namespace doctest;

class Store : public DocTest {};

namespace {

// Builds a grid row from a goods number, an optional count and price, and a name; an empty
// optional is how a case leaves a cell blank.
DocumentLine line(const char* gno, std::optional<double> count, std::optional<double> price, const char* name = "x")
{
    DocumentLine l;
    l.gno = QString::fromUtf8(gno);
    l.gname = QString::fromUtf8(name);
    l.count = count;
    l.price = price;
    return l;
}

}  // namespace

TEST_P(Store, SaveLoadRoundTripWithChargesAndRoundedValues)
{
    addGoods(QStringLiteral("A"));
    const DocumentKind& k = kindOf(Kind::OutOrder);
    Document d;
    d.orderNo = QStringLiteral("00000001");
    d.orderDate = QDate(2026, 2, 28);
    d.company = QStringLiteral("C1");  // by number
    d.remark = QStringLiteral("O'Brien 50%_");
    d.xjTag = 1;
    d.yunFei = 1.005;
    d.qiTa = 2.5;
    d.orderType = QStringLiteral("内单");
    // The second row has no number, name, count or price; save drops it instead of refusing the
    // empty number that checkLines reports in other cases.
    d.lines = {line("A", 3.33333, 1.23456), line("", std::nullopt, std::nullopt, "")};
    d.lines.front().gid = 7;
    const QString no = DocumentStore(db(), k).save(d, op);
    EXPECT_EQ(no, QStringLiteral("00000001"));
    const std::optional<Document> back = DocumentStore(db(), k).load(no);
    ASSERT_TRUE(back);
    // The company was given by its number C1 and comes back as the stored company name; the maker
    // is filled from op, not from d.
    EXPECT_EQ(back->company, QStringLiteral("城南商店"));
    EXPECT_EQ(back->maker, QStringLiteral("系统管理员"));
    EXPECT_EQ(back->remark, d.remark);
    EXPECT_EQ(back->orderDate, d.orderDate);
    EXPECT_EQ(back->orderType, QStringLiteral("内单"));
    // A fresh save is stored with the Saved status, not posted.
    EXPECT_EQ(back->status, DocStatus::Saved);
    ASSERT_EQ(back->lines.size(), 1u);  // the empty row is dropped
    // Count and price keep four decimals: 3.33333 becomes 3.3333 and 1.23456 rounds up to 1.2346.
    EXPECT_DOUBLE_EQ(*back->lines[0].count, 3.3333);
    EXPECT_DOUBLE_EQ(*back->lines[0].price, 1.2346);
    // The total is taken from the rounded count and price and kept to two decimals, so 4.1153
    // becomes 4.12.
    EXPECT_DOUBLE_EQ(back->allMoney, 4.12);  // 3.3333 × 1.2346 = 4.1153
    EXPECT_DOUBLE_EQ(back->qiTa, 2.5);
    // For a sale the paid amount here is 4.12 − 2.5 = 1.62: qiTa is taken off the total, while the
    // yunFei of 1.005 does not enter it.
    EXPECT_DOUBLE_EQ(PaidAmount(k, back->allMoney, back->shuiJin, back->qiTa), 1.62);
}

TEST_P(Store, CheckLinesRefusesTheFirstFailingCell)
{
    // The 5 given for A is the floor the price cases measure against: a price of 4.9999 is refused
    // and exactly 5 passes.
    addGoods(QStringLiteral("A"), 5, 8);
    struct Case {
        int kind;
        std::vector<DocumentLine> lines;
        const char* message;
        int row;
        const char* column;
    } cases[] = {
        {Kind::InOrderC, {line("", 1, 1)}, "编号不能为空！", 0, "GNo"},
        {Kind::InOrderC, {line("A", 1, 1), line("B", 1, 1, "")}, "名称不能为空！", 1, "GName"},
        {Kind::OutOrder, {line("A", 1, 9), line("B", 1, 1, "")}, "货物名称不能为空！", 1, "GName"},
        {Kind::BackOrder, {line("B", 1, 1, "")}, "品名规格不能为空！", 0, "GName"},
        {Kind::OutOrder, {line("A", std::nullopt, 9)}, "数量不能为空！", 0, "GCount"},
        {Kind::OutOrder, {line("A", 0.00001, 9)}, "数量不能为0！", 0, "GCount"},
        {Kind::OutOrder, {line("A", std::nan(""), 9)}, "请输入正确的数量！", 0, "GCount"},
        {Kind::OutOrder, {line("A", 1, HUGE_VAL)}, "请输入正确的单价！", 0, "GPrice"},
        // Past what the database keeps: each number, and a line's amount.
        {Kind::OutOrder, {line("A", 2e12, 9)}, "数量太大，请重输！", 0, "GCount"},
        {Kind::OutOrder, {line("A", 9999999, 9999999)}, "金额太大，请重输！", 0, "GCount"},
        {Kind::BackOrder, {line("A", 1, std::nullopt)}, "单价不能为空！", 0, "GPrice"},
        {Kind::OutOrder, {line("A", 1, 4.9999)}, "单价不能低于进价，请检查！", 0, "GPrice"},
        {Kind::OutOrder, {line("Z", 1, 1), line("A", 1, 9), line("Z", 2, 1)}, "同一单中不能有相同的编号！", 0, "GNo"},
        {Kind::OutOrder, {line("A", 1, 5)}, nullptr, -1, ""},     // equal to the purchase price passes
        {Kind::BackOrder, {line("A", 1, 0.5)}, nullptr, -1, ""},  // no price floor on returns
    };
    // Every case runs with op.ULevel at 1 and without right 110, which is granted only after the
    // loop.
    op.ULevel = 1;
    // Each case expects either no Refusal (message nullptr) or one naming the first failing cell.
    // checkLines stops at the first problem, so in the duplicate case the row reported is 0, where
    // Z first appears. An amount too big is reported on the GCount column, and 0.00001 is refused
    // as zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "passes");
        try {
            DocumentStore(db(), kindOf(c.kind)).checkLines(c.lines, op);
            EXPECT_EQ(c.message, nullptr);
        } catch (const Refusal& r) {
            // When a case expects success the expected text becomes empty, so any refusal thrown
            // there fails this check.
            EXPECT_EQ(r.message(), QString::fromUtf8(c.message ? c.message : ""));
            // Every line refusal in these cases names the sGrid control, with the row and column
            // of the cell.
            EXPECT_EQ(r.field(), QStringLiteral("sGrid"));
            EXPECT_EQ(r.row(), c.row);
            EXPECT_EQ(r.column(), QLatin1String(c.column));
        }
    }
    // Right 110 sells below the purchase price.
    op.rights = {110};
    // The same below-floor sale at price 1 passes once op holds right 110.
    EXPECT_NO_THROW(DocumentStore(db(), kindOf(Kind::OutOrder)).checkLines({line("A", 1, 1)}, op));
}

TEST_P(Store, HeaderRefusalsNameTheirControl)
{
    addGoods(QStringLiteral("A"));
    struct Case {
        int kind;
        const char* number;
        const char* company;
        const char* message;
        const char* field;
        // freight defaults to 0, so only the last case sets yunFei past the limit.
        double freight = 0;
    } cases[] = {
        {Kind::InOrderC, " ", "S1", "单号不能为空！", "edOrderNo"},
        {Kind::InOrderC, "1", "", "请输入供应商名称！", "cboCompany"},
        {Kind::InOrderC, "1", "C1", "请输入正确的供应商编号或名称！", "cboCompany"},  // a customer is no supplier
        {Kind::OutOrder, "1", "", "请输入客户名称！", "cboCompany"},
        {Kind::OutOrder, "1", "华东供应", "请输入正确的客户编号或名称！", "cboCompany"},
        // Past what the database keeps: refused here, not by the database.
        {Kind::InOrderC, "1", "S1", "运费太大，请重输！", "ledYunFei", 2e12},
    };
    // Each case saves one line that would pass the line checks, so the refusal comes from the
    // header: a blank number, a missing company, a company of the wrong side, or a freight too
    // big.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Document d;
        d.orderNo = QString::fromUtf8(c.number);
        d.orderDate = QDate::currentDate();
        d.company = QString::fromUtf8(c.company);
        d.lines = {line("A", 1, 3)};
        d.yunFei = c.freight;
        try {
            DocumentStore(db(), kindOf(c.kind)).save(d, op);
            // Reaching this line means save accepted a document the case expects refused.
            ADD_FAILURE() << "saved";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(r.field(), QLatin1String(c.field));
        }
    }
    // None of the refused receipts left a header row behind.
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from InOrderC")).toInt(), 0);
}

TEST_P(Store, TakenNumberIsReplacedSilently)
{
    addGoods(QStringLiteral("A"));
    const QString first = saveDocument(Kind::InOrderC, {{QStringLiteral("A"), 1, 1}});
    Document d;
    d.orderNo = first;  // proposed on another workstation before the first was saved
    d.orderDate = QDate::currentDate();
    d.company = QStringLiteral("S1");
    d.lines = {line("A", 2, 1)};
    // The taken number is not refused: save stores the document under the next free number and
    // returns it, so a caller must use the returned number.
    const QString second = DocumentStore(db(), kindOf(Kind::InOrderC)).save(d, op);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, QStringLiteral("00000002"));
}

TEST_P(Store, EditAndDeleteActOnlyOnUnpostedDocuments)
{
    const qint64 a = addGoods(QStringLiteral("A"));
    setStock(a, 10);
    const DocumentKind& k = kindOf(Kind::OutOrder);
    const QString no = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 1, 3}});
    Document d = *DocumentStore(db(), k).load(no);  // the form loaded it
    // Another workstation posts it meanwhile.
    post(Kind::OutOrder, no, PostAction::Post);
    // Passing no as the third argument makes this an edit of the stored document; because that
    // document is posted, both the edit and the delete are refused, and the stored count stays 1.
    d.lines.front().count = 5;
    EXPECT_EQ(refusalOf([&] { DocumentStore(db(), k).save(d, op, no); }), QStringLiteral("此单已入账，不能修改！"));
    EXPECT_EQ(refusalOf([&] { DocumentStore(db(), k).remove(d); }), QStringLiteral("此单已入账，不能删除！"));
    EXPECT_DOUBLE_EQ(*DocumentStore(db(), k).load(no)->lines.front().count, 1.0);
    // Unposted again, the edit goes through and replaces the lines.
    post(Kind::OutOrder, no, PostAction::Unpost);
    d.lines.push_back(line("B", 1, 1, "b"));
    addGoods(QStringLiteral("B"));
    // After unposting, the same stale copy saves: the stored lines are replaced by the two in d,
    // and the total becomes 5 × 3 + 1 × 1 = 16.
    DocumentStore(db(), k).save(d, op, no);
    const Document back = *DocumentStore(db(), k).load(no);
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(*back.lines.front().count, 5.0);
    EXPECT_DOUBLE_EQ(back.allMoney, 16.0);
    const Document now = *DocumentStore(db(), k).load(no);
    // remove takes a freshly loaded document; it deletes the header and, as the count below shows,
    // every line of it.
    DocumentStore(db(), k).remove(now);
    EXPECT_FALSE(DocumentStore(db(), k).load(no));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from OutOrderSub")).toInt(), 0);
    // A second remove of the same document is refused rather than ignored.
    EXPECT_EQ(refusalOf([&] { DocumentStore(db(), k).remove(now); }), QStringLiteral("此单已被删除！"));
}

TEST_P(Store, CashFlagPresetFromTheCustomersLatestSale)
{
    addGoods(QStringLiteral("A"));
    Document d;
    d.orderNo = QStringLiteral("1");
    d.company = QStringLiteral("C1");
    d.lines = {line("A", 1, 3)};
    // The first sale is dated later and is cash; the second is saved after it but dated earlier
    // and not cash, so the latest means latest by date.
    d.orderDate = QDate(2026, 1, 1);
    d.xjTag = 1;
    DocumentStore(db(), kindOf(Kind::OutOrder)).save(d, op);
    d.orderNo = QStringLiteral("2");
    d.orderDate = QDate(2025, 1, 1);
    d.xjTag = 0;
    DocumentStore(db(), kindOf(Kind::OutOrder)).save(d, op);
    // The return proposes the flag of the latest sale, not of a return.
    EXPECT_EQ(DocumentStore(db(), kindOf(Kind::BackOrder)).latestCashFlag(QStringLiteral("城南商店")), 1);
    // A receipt proposes no flag for this company.
    EXPECT_FALSE(DocumentStore(db(), kindOf(Kind::InOrderC)).latestCashFlag(QStringLiteral("城南商店")));
}

// Every Store test runs once for each engine listed in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Store, testing::ValuesIn(qftest::kEngines));

class StockOnlyKinds : public DocTest {};

TEST_P(StockOnlyKinds, RequisitionAndStocktakeRoundTrip)
{
    const qint64 m = addGoods(QStringLiteral("M1"), 1, 2, QStringLiteral("A01"));
    db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('E2','李四')"));
    Document r;
    r.orderNo = QStringLiteral("00000001");
    r.orderDate = QDate(2026, 4, 1);
    r.requisitioner = QStringLiteral("李四");
    DocumentLine l = line("M1", 0, std::nullopt, "钢板");
    l.gid = m;
    l.gspec = QStringLiteral("2mm");
    r.lines = {l};
    // A requisition of nothing means nothing.
    EXPECT_EQ(refusalOf([&] { DocumentStore(db(), kindOf(Kind::OutOrderC)).save(r, op); }), QStringLiteral("数量不能为0！"));
    // After the zero-count refusal the same requisition saves with a count of 2, and its
    // requisitioner and spec come back as given.
    r.lines.front().count = 2;
    DocumentStore(db(), kindOf(Kind::OutOrderC)).save(r, op);
    const Document rb = *DocumentStore(db(), kindOf(Kind::OutOrderC)).load(r.orderNo);
    EXPECT_EQ(rb.requisitioner, QStringLiteral("李四"));
    EXPECT_EQ(rb.lines.front().gspec, QStringLiteral("2mm"));
    EXPECT_EQ(rb.lines.front().count, 2.0);

    Document s;
    s.orderNo = QStringLiteral("00000001");
    s.orderDate = QDate(2026, 4, 2);
    DocumentLine c = line("M1", 7.5, 1.25, "钢板");
    // bookStock is the stock the count is measured against: the stored NewStock − OldStock is 7.5
    // − 9 = −1.5.
    c.bookStock = 9;
    s.lines = {c};
    DocumentStore(db(), kindOf(Kind::InvOrder)).save(s, op);
    const Document sb = *DocumentStore(db(), kindOf(Kind::InvOrder)).load(s.orderNo);
    EXPECT_EQ(sb.lines.front().count, 7.5);
    EXPECT_EQ(sb.lines.front().bookStock, 9.0);
    EXPECT_EQ(sb.lines.front().price, 1.25);
    EXPECT_EQ(db().scalar(QStringLiteral("Select NewStock-OldStock from InvOrderSub")).toDouble(), -1.5);
}

TEST_P(StockOnlyKinds, MaterialFormsAcceptOnlyTheirGoods)
{
    // Both stores are built before any goods exist, so the first two checks show each form's
    // message for an empty goods list.
    const DocumentStore requisition(db(), kindOf(Kind::OutOrderC));
    const DocumentStore count(db(), kindOf(Kind::InvOrderC));
    EXPECT_EQ(refusalOf([&] { requisition.checkLines({line("B1", 1, 1)}, op); }),
              QStringLiteral("请先在材料成品管理中设置产品！"));
    EXPECT_EQ(refusalOf([&] { count.checkLines({line("B1", 1, 1)}, op); }), QStringLiteral("仓库中还没有产品！"));
    // M1 is created with the fourth argument and B1 without it; the requisition accepts M1 and
    // refuses B1 as unknown, naming its number.
    const qint64 m = addGoods(QStringLiteral("M1"), 1, 2, QStringLiteral("A01"));
    addGoods(QStringLiteral("B1"));
    setStock(m, 3);
    EXPECT_EQ(refusalOf([&] { requisition.checkLines({line("M1", 1, 1), line("B1", 1, 1)}, op); }),
              QStringLiteral("编号:B1不存在，请检查！"));
    EXPECT_EQ(refusalOf([&] { requisition.checkLines({line("M1", std::nullopt, 1)}, op); }), QStringLiteral("数量不能为空！"));
    // The stocktake has its own text for an empty count, while a count of 0 with no price passes:
    // refusalOf gives an empty string when nothing is refused.
    EXPECT_EQ(refusalOf([&] { count.checkLines({line("M1", std::nullopt, 1)}, op); }), QStringLiteral("盘点数量不能为空！"));
    EXPECT_EQ(refusalOf([&] { count.checkLines({line("M1", 0, std::nullopt)}, op); }), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, StockOnlyKinds, testing::ValuesIn(qftest::kEngines));
