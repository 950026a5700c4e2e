/*
 * Tests the goods rules below the UI, each run on every database engine listed in kEngines.
 * Numbering is tested as a pure function of existing numbers, and then through the database.
 * Adding, modifying, deleting and finding goods are driven through the goods functions. Refused
 * input is caught with RefusalOf, which returns the refusal's message, the field it names and
 * whether it is a warning. A refusal must leave the tables unchanged.
 */
#include "fixture.h"
#include "masterdata/goods.h"
#include "support/refusalof.h"
#include "support/documentoflines.h"
#include "support/testdb.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::RefusalOf;
using qftest::RefusalText;
using qftest::TestDb;

TEST(GoodsNumbering, NumericMaximumOfTheTails)
{
    // One numbering case: the category code, the goods numbers already present, and the number
    // expected next.
    struct Case {
        const char* code;
        QStringList numbers;
        const char* next;
    };
    // Tails are compared as numbers and the next one is padded to three digits. For B2 with B2999
    // the tail is 999, so next is 1000, giving B21000. For B2 with B201005 and B2003 the tails are
    // 1005 and 3, so next is 1006.
    const Case cases[] = {
        {"B2", {}, "B2001"},
        {"B2", {"B2009"}, "B2010"},
        {"B2", {"B2999"}, "B21000"},
        {"B", {"B2999"}, "B3000"},
        {"B2", {"B2999", "B21000"}, "B21001"},          // not the text maximum B2999
        {"B2", {"B201005", "B2003"}, "B21006"},         // a sub-category's numbers count
        {"A01", {"A01009", "A01X7", "A01-5"}, "A01010"}, // tails that are no numbers are passed over
        {"A01", {"X01999"}, "A01001"},                   // numbers without the code are passed over
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextNumberAfter(QString::fromUtf8(c.code), c.numbers), QString::fromUtf8(c.next)) << c.code;
}

// The parameter names the database engine. SetUp builds category B2 with its sub-category B201,
// which every test below relies on.
class GoodsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addCategory(db(), QString(), QStringLiteral("B2"), QStringLiteral("五金"));
        addCategory(db(), QStringLiteral("B2"), QStringLiteral("B201"), QStringLiteral("螺丝"));
    }
    const Db& db() { return t->db(); }
    std::unique_ptr<TestDb> t;
};

TEST_P(GoodsTest, AutomaticNumbersFollowEachOther)
{
    EXPECT_EQ(NextGoodsNumber(db(), QStringLiteral("B2")), QStringLiteral("B2001"));
    addGoods(db(), QStringLiteral("B2"), QStringLiteral("B2999"), QStringLiteral("x"));
    // The tail of B2999 is 999, so the next number is 1000, appended as B21000.
    EXPECT_EQ(NextGoodsNumber(db(), QStringLiteral("B2")), QStringLiteral("B21000"));
    addGoods(db(), QStringLiteral("B201"), QStringLiteral("B21000"), QStringLiteral("y"));
    // Goods in the sub-category B201 count toward B2's numbering, so B21000 leads to B21001.
    EXPECT_EQ(NextGoodsNumber(db(), QStringLiteral("B2")), QStringLiteral("B21001"));
    // A number held by goods of another category is skipped.
    addCategory(db(), QString(), QStringLiteral("C"), QStringLiteral("其它"));
    addGoods(db(), QStringLiteral("C"), QStringLiteral("B21001"), QStringLiteral("z"));
    EXPECT_EQ(NextGoodsNumber(db(), QStringLiteral("B2")), QStringLiteral("B21002"));
    // An empty category code yields an empty number rather than one built from nothing.
    EXPECT_EQ(NextGoodsNumber(db(), QString()), QString());
    // The automatic-numbering switch is stored in the database and read back unchanged both ways.
    WriteAutoNo(db(), true);
    EXPECT_TRUE(ReadAutoNo(db()));
    WriteAutoNo(db(), false);
    EXPECT_FALSE(ReadAutoNo(db()));
}

TEST_P(GoodsTest, AddRefusesADuplicateNumberAndKeepsThePurchasePriceAsCost)
{
    GoodsInput in;
    in.typeNo = QStringLiteral("B2");
    in.gNo = QStringLiteral("B2001");
    in.gName = QStringLiteral("螺母");
    in.inPrice = 1.23456;
    in.price = 2;
    qint64 gid = 0;
    ASSERT_NO_THROW(gid = AddGoods(db(), in));
    const auto row = GoodsByGid(db(), gid);
    ASSERT_TRUE(row);
    // The purchase price is rounded to four decimals: 1.23456 becomes 1.2346. The cost, AvePrice,
    // starts equal to it.
    EXPECT_DOUBLE_EQ(row->value("InPrice").toDouble(), 1.2346);
    EXPECT_DOUBLE_EQ(row->value("AvePrice").toDouble(), 1.2346);
    const auto taken = RefusalOf([&] { AddGoods(db(), in); });
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->message(), QStringLiteral("此货物编号已经存在！"));
    // The refusal names the field to return focus to, here the number field.
    EXPECT_EQ(taken->field(), QStringLiteral("ledGNo"));
    EXPECT_TRUE(taken->isWarning());
    // Without right 108 the price is not entered: 0, and so is the cost.
    in.gNo = QStringLiteral("B2002");
    // An unset optional purchase price stands for input without right 108. It is stored as 0, and
    // the cost follows it.
    in.inPrice.reset();
    ASSERT_NO_THROW(gid = AddGoods(db(), in));
    EXPECT_DOUBLE_EQ(GoodsByGid(db(), gid)->value("AvePrice").toDouble(), 0.0);
    // No stock row is made.
    EXPECT_FALSE(db().exists(QStringLiteral("select 1 from GoodsStock")));
}

TEST_P(GoodsTest, TextsAreTrimmedAndCheckedAgainstTheirWidthsOnBothEngines)
{
    // Each case starts from the same valid input and changes one thing, so the refusal can only
    // come from that change.
    auto input = [] {
        GoodsInput in;
        in.typeNo = QStringLiteral("B2");
        in.gNo = QStringLiteral("B2001");
        in.gName = QStringLiteral("螺母");
        return in;
    };
    struct Case {
        const char* what;
        void (*change)(GoodsInput&);
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        {"no category", [](GoodsInput& in) { in.typeNo.clear(); }, "请输入货物类别！", "cboType"},
        {"blank number", [](GoodsInput& in) { in.gNo = QStringLiteral("  "); }, "请输入货物编号！", "ledGNo"},
        {"blank name", [](GoodsInput& in) { in.gName = QStringLiteral("\t"); }, "请输入规格型号！", "ledGName"},
        {"3000-character name", [](GoodsInput& in) { in.gName = QString(3000, u'名'); }, "品名规格不能超过50个字符！", "ledGName"},
        {"long number", [](GoodsInput& in) { in.gNo = QString(21, u'9'); }, "货物编号不能超过20个字符！", "ledGNo"},
        {"long colour", [](GoodsInput& in) { in.gColor = QString(11, u'红'); }, "颜色不能超过10个字符！", "ledGColor"},
        {"long unit", [](GoodsInput& in) { in.gUnit = QString(11, u'个'); }, "单位不能超过10个字符！", "cboGUnit"},
        {"long remark", [](GoodsInput& in) { in.remark = QString(201, u'x'); }, "备注不能超过200个字符！", "meRemark"},
        {"NUL in the name", [](GoodsInput& in) { in.gName = QStringLiteral("螺") + QChar(0) + QStringLiteral("母"); },
         "品名规格中含有不能保存的空字符（NUL）！", "ledGName"},
        // Numbers past what the database keeps are refused here, not by the database.
        {"price past 10^12", [](GoodsInput& in) { in.price = 6901234567892.0; }, "售价太大，请重输！", "ledPrice"},
        {"NaN purchase price", [](GoodsInput& in) { in.inPrice = std::nan(""); }, "进价太大，请重输！", "ledInPrice"},
        {"infinite upper limit", [](GoodsInput& in) { in.uStock = HUGE_VAL; }, "库存上限太大，请重输！", "ledUStock"},
        {"lower limit below -10^12", [](GoodsInput& in) { in.lStock = -2e12; }, "库存下限太大，请重输！", "ledLStock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoodsInput in = input();
        c.change(in);
        const auto r = RefusalOf([&] { AddGoods(db(), in); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r->field(), QLatin1String(c.field));
    }
    // None of the refused inputs wrote a row.
    EXPECT_FALSE(db().exists(QStringLiteral("select 1 from Goods")));

    // Surrounding blanks go from single-line texts; the remark keeps its layout.
    GoodsInput in = input();
    in.gNo = QStringLiteral(" B2001 ");
    // The name is 52 characters with the two trailing blanks. It is trimmed to 50 before the width
    // check, so it is accepted.
    in.gName = QString(50, u'名') + QStringLiteral("  ");
    in.gUnit = QStringLiteral(" 根");
    in.remark = QStringLiteral("  第一行\n  第二行");
    const qint64 gid = AddGoods(db(), in);
    const auto row = GoodsByGid(db(), gid);
    EXPECT_EQ(row->value("GNo").toString(), QStringLiteral("B2001"));
    EXPECT_EQ(row->value("GName").toString(), QString(50, u'名'));
    EXPECT_EQ(row->value("GUnit").toString(), QStringLiteral("根"));
    EXPECT_EQ(row->value("Remark").toString(), QStringLiteral("  第一行\n  第二行"));
    // The trimmed number is the one a duplicate is checked against.
    in.gNo = QStringLiteral("B2001 ");
    EXPECT_EQ(RefusalText([&] { AddGoods(db(), in); }), QStringLiteral("此货物编号已经存在！"));
    // Modifying the goods with its own trimmed number is no duplicate, so no refusal text is
    // returned.
    EXPECT_EQ(RefusalText([&] { ModifyGoods(db(), gid, in); }), QString());
}

TEST_P(GoodsTest, RenumberRewritesEveryCopyInOneTransaction)
{
    const qint64 gid = addGoods(db(), QStringLiteral("B2"), QStringLiteral("X1"), QStringLiteral("旧名"), 5);
    const qint64 other = addGoods(db(), QStringLiteral("B2"), QStringLiteral("X9"), QStringLiteral("别的"));
    // Tables with a GID get document lines for both goods. The others get a single dated row of
    // X1, so renumbering must touch only X1's rows.
    for (const GoodsCopyTable& ct : goodsCopyTables()) {
        const QString table = QLatin1String(ct.table);
        if (ct.hasGID) {
            for (const QString& no : {QStringLiteral("1"), QStringLiteral("2")})
                qftest::addDocumentOfLines(db(), table, no);
            db().execute(QStringLiteral("insert into %1(OrderNo,GID,GNo,GName) values('1',?,'X1','旧名')").arg(table), {gid});
            db().execute(QStringLiteral("insert into %1(OrderNo,GID,GNo,GName) values('2',?,'X9','别的')").arg(table), {other});
        } else {
            db().execute(QStringLiteral("insert into %1(RepDate,GNo,GName) values(?,'X1','旧名')").arg(table), {QDate(2026, 1, 1)});
        }
    }
    GoodsInput in;
    in.typeNo = QStringLiteral("B201");
    in.gNo = QStringLiteral("X2");
    in.gName = QStringLiteral("新名");
    in.gUnit = QStringLiteral("根");
    in.gColor = QStringLiteral("红");
    in.gSpec = QStringLiteral("M6");
    ASSERT_NO_THROW(ModifyGoods(db(), gid, in));
    for (const GoodsCopyTable& ct : goodsCopyTables()) {
        const QString table = QLatin1String(ct.table);
        // The copies of X9 keep their number; only X1's become X2.
        EXPECT_EQ(column(db(), QStringLiteral("select GNo from %1 order by GNo").arg(table)),
                  ct.hasGID ? QStringList({"X2", "X9"}) : QStringList{"X2"})
            << ct.table;
        EXPECT_EQ(db().scalar(QStringLiteral("select GName from %1 where GNo='X2'").arg(table)).toString(),
                  QStringLiteral("新名"));
        EXPECT_EQ(db().scalar(QStringLiteral("select GUnit from %1 where GNo='X2'").arg(table)).toString(), QStringLiteral("根"));
    }
    // The purchase price was not entered (no right 108): kept.
    EXPECT_DOUBLE_EQ(GoodsByGid(db(), gid)->value("InPrice").toDouble(), 5.0);
    EXPECT_EQ(GoodsByGid(db(), gid)->value("TypeNo").toString(), QStringLiteral("B201"));

    in.gNo = QStringLiteral("X9");
    EXPECT_EQ(RefusalText([&] { ModifyGoods(db(), gid, in); }), QStringLiteral("此货物编号已经存在！"));
    // Modifying a GID that no longer exists is refused as deleted by another user.
    EXPECT_EQ(RefusalText([&] { ModifyGoods(db(), 9999, in); }), QStringLiteral("此货物已被其他用户删除！"));

    // A failing statement part-way leaves the goods and every copy as they were.
    failUpdatesOf(*t, QStringLiteral("MonthRep"));
    in.gNo = QStringLiteral("X3");
    EXPECT_THROW(ModifyGoods(db(), gid, in), SqlError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(GoodsByGid(db(), gid)->value("GNo").toString(), QStringLiteral("X2"));
    // The document line still carries X2, so the updates done before the failure were undone.
    EXPECT_EQ(column(db(), QStringLiteral("select GNo from OutOrderSub where GID=?"), {gid}), QStringList{"X2"});
}

TEST_P(GoodsTest, DeleteIsRefusedWhileDocumentsNameTheGoods)
{
    const qint64 used = addGoods(db(), QStringLiteral("B2"), QStringLiteral("U1"), QStringLiteral("用过"));
    const qint64 unused = addGoods(db(), QStringLiteral("B2"), QStringLiteral("N1"), QStringLiteral("没用"));
    // A header row and one line in InvOrderCSub make U1 used by a document.
    db().execute(QStringLiteral("insert into InvOrderC(OrderNo) values('1')"));
    db().execute(QStringLiteral("insert into InvOrderCSub(OrderNo,GID,GNo,GName) values('1',?,'U1','用过')"), {used});
    for (qint64 gid : {used, unused}) {
        setStock(*t, gid, QStringLiteral("01"), 3);
        db().execute(QStringLiteral("insert into GoodsPrice(GID,PriceType,OutPrice) values(?,'01',9)"), {gid});
    }
    EXPECT_EQ(RefusalText([&] { DeleteGoods(db(), used); }), QStringLiteral("货物“U1”已在单据中使用，不能删除！"));
    EXPECT_TRUE(GoodsByGid(db(), used));
    EXPECT_EQ(RefusalText([&] { DeleteGoods(db(), unused); }), QString());
    EXPECT_FALSE(GoodsByGid(db(), unused));
    // Deleting the unused goods also removed its stock and price rows; only the used goods' rows
    // remain.
    for (const char* table : {"GoodsStock", "GoodsPrice"})
        EXPECT_EQ(column(db(), QStringLiteral("select GID from %1").arg(QLatin1String(table))),
                  QStringList{QString::number(used)});
}

TEST_P(GoodsTest, FindsTypedQuotesAndWildcardsLiterally)
{
    const QString tricky = QStringLiteral("O'Neil 5%_钉");
    addGoods(db(), QStringLiteral("B2"), QStringLiteral("T1"), tricky, 1.5, 3);
    // T2 is in the sub-category B201, with an upper stock limit of 10.
    addGoods(db(), QStringLiteral("B201"), QStringLiteral("T2"), QStringLiteral("O'Neil 55x钉"), 1.5, 3, 10);
    db().execute(QStringLiteral("update Goods set Remark=? where GNo='T1'"), {QStringLiteral("含 50% 折扣")});
    auto numbers = [](const std::vector<QSqlRecord>& rows) {
        QStringList out;
        for (const QSqlRecord& r : rows)
            out << r.value("GNo").toString();
        return out;
    };
    GoodsFind f;
    f.gName = tricky;
    EXPECT_EQ(numbers(FindGoods(db(), f)), QStringList{"T1"});
    f = {};
    f.remark = QStringLiteral("50%");
    EXPECT_EQ(numbers(FindGoods(db(), f)), QStringList{"T1"});
    f = {};
    f.category = QStringLiteral("螺丝");
    f.price = 3.0;
    f.uStock = 10;
    // Category name, sale price and upper limit together match only T2.
    EXPECT_EQ(numbers(FindGoods(db(), f)), QStringList{"T2"});
    f = {};
    f.inPrice = 1.5;
    EXPECT_EQ(numbers(FindGoods(db(), f)), (QStringList{"T1", "T2"}));  // by category name (五金, 螺丝)

    GoodsSearch s;
    s.text = QStringLiteral("5%_");
    // '%' and '_' in the text are matched literally, so 5%_ does not match O'Neil 55x钉.
    EXPECT_EQ(numbers(GoodsWithStock(db(), s)), QStringList{"T1"});
    s.text = QStringLiteral("o'neil");
    // Matching ignores case: o'neil finds both goods.
    EXPECT_EQ(numbers(GoodsWithStock(db(), s)), (QStringList{"T1", "T2"}));
    s.categoryCode = QStringLiteral("B201");
    EXPECT_EQ(numbers(GoodsWithStock(db(), s)), QStringList{"T2"});
    s = {};
    s.materialsOnly = true;
    // Neither goods is a material, so the materials-only search finds none.
    EXPECT_TRUE(GoodsWithStock(db(), s).empty());

    // A category's goods include those of its sub-categories: B2 lists T2 from B201.
    EXPECT_EQ(numbers(GoodsOfCategory(db(), QStringLiteral("B2"))), (QStringList{"T1", "T2"}));
    const auto detail = GoodsDetail(db(), QStringLiteral("T1"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->value("TypeName").toString(), QStringLiteral("五金"));
    // With no stock row, the detail's Stock is null rather than 0.
    EXPECT_TRUE(detail->value("Stock").isNull());
}

// Every test of the suite runs once for each engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, GoodsTest, testing::ValuesIn(qftest::kEngines));
