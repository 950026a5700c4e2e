/*
 * Tests the goods price store on every engine in qftest::kEngines. It covers the factor
 * arithmetic, how a typed number or name resolves to one goods or a number-prefix group, saving
 * and modifying a single price, deriving group or all-goods prices from the base price, and
 * filtering the list. SetUp gives each test a new database holding category B1 and three goods
 * whose base prices are 100 (PC01), 33.33 (PC02) and 80 (P1). Each test writes prices through a
 * new GoodsPriceStore and reads them back through rows(), so a whole list can be compared as
 * strings.
 */
#include "fixture.h"
#include "masterdata/goodsprices.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::RefusalText;
using qftest::TestDb;

namespace {

class GoodsPriceTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Each test gets its own database for the engine named by the parameter. The ASSERT aborts
        // SetUp, and with it the test, if that engine cannot be opened.
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addCategory(db(), QString(), QStringLiteral("B1"), QStringLiteral("成品"));
        pc01 = addGoods(db(), QStringLiteral("B1"), QStringLiteral("PC01"), QStringLiteral("电脑桌"), 0, 100);
        pc02 = addGoods(db(), QStringLiteral("B1"), QStringLiteral("PC02"), QStringLiteral("电脑椅"), 0, 33.33);
        // P1's name holds the characters _ and %, so a name search for "_5%" can only find P1 if
        // both are taken literally.
        p1 = addGoods(db(), QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("书架_5%"), 0, 80);
    }
    const Db& db() { return t->db(); }
    // A fresh store is built on every call, so nothing but the database carries over between calls
    // in a test.
    GoodsPriceStore store() { return GoodsPriceStore(db()); }
    // "GNo type price" of the rows the list shows.
    QStringList rows(const PriceFilter& f = {})
    {
        QStringList out;
        // QString::arg(double) defaults to 'g' with six significant digits, so 90.123456 prints as
        // "90.1235" and 36.663 as "36.663".
        for (const QSqlRecord& r : store().list(f))
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.value("PNo").toString(), r.value("pType").toString())
                       .arg(r.value("pctPrice").toDouble());
        return out;
    }
    std::unique_ptr<TestDb> t;
    qint64 pc01 = 0, pc02 = 0, p1 = 0;
};

}  // namespace

// DerivedPrice multiplies the base by (1 + factor): 33.33 × 1.15 = 38.3295, and a factor of -1
// gives 0. ParsePriceFactor trims blanks and accepts -1 to 1 inclusive. Anything else, including
// empty text, nan and inf, is refused with the same message.
TEST(GoodsPriceFactor, FactorFromMinusOneToOne)
{
    EXPECT_DOUBLE_EQ(DerivedPrice(100, 0), 100.0);
    EXPECT_DOUBLE_EQ(DerivedPrice(100, -1), 0.0);
    EXPECT_DOUBLE_EQ(DerivedPrice(10, 0.1), 11.0);
    EXPECT_DOUBLE_EQ(DerivedPrice(33.33, 0.15), 38.3295);
    for (const char* ok : {"1", "-1", "0", " 0.25 ", "-.5"})
        EXPECT_EQ(RefusalText([&] { ParsePriceFactor(QLatin1String(ok)); }), QString()) << ok;
    for (const char* bad : {"1.01", "-2", "abc", "", "nan", "inf"})
        EXPECT_EQ(RefusalText([&] { ParsePriceFactor(QLatin1String(bad)); }), QStringLiteral("请输入-1到1之间的数！"))
            << bad;
}

TEST_P(GoodsPriceTest, NumbersAndNamesResolveToGoodsOrGroups)
{
    const PriceNumberMatch exact = store().matchNumber(QStringLiteral("P1"));
    ASSERT_TRUE(exact.found && exact.goods);
    EXPECT_FALSE(exact.group);
    EXPECT_EQ(exact.goods->gid, p1);
    EXPECT_DOUBLE_EQ(exact.goods->price, 80.0);

    // "PC" is a prefix of both PC01 and PC02, so it resolves to a group and names no single goods.
    const PriceNumberMatch group = store().matchNumber(QStringLiteral("PC"));
    EXPECT_TRUE(group.found && group.group);
    EXPECT_FALSE(group.goods);  // two goods
    const PriceNumberMatch one = store().matchNumber(QStringLiteral("PC0"));
    EXPECT_TRUE(one.group);
    EXPECT_FALSE(one.goods);
    // Once PC02 is deleted, PC01 is the only goods under "PC", so the match is a group that also
    // carries that goods.
    db().execute(QStringLiteral("delete from Goods where GID=?"), {pc02});
    const PriceNumberMatch single = store().matchNumber(QStringLiteral("PC"));
    ASSERT_TRUE(single.group && single.goods);
    EXPECT_EQ(single.goods->gid, pc01);
    EXPECT_FALSE(store().matchNumber(QStringLiteral("X")).found);
    EXPECT_FALSE(store().matchNumber(QStringLiteral("P_")).found);  // typed wildcards are literal

    const auto byName = store().matchName(QStringLiteral("_5%"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->gNo, QStringLiteral("P1"));
    EXPECT_FALSE(store().matchName(QStringLiteral("沙发")));
    ASSERT_TRUE(store().matchName(QStringLiteral("sj")));
    EXPECT_EQ(store().matchName(QStringLiteral("sj"))->gNo, QStringLiteral("P1"));   // 书架's initials
}

// Saving the same goods and type twice replaces the price, and a second type adds a row. A type
// that is blank after trimming, or longer than 2 characters, is refused, and so is a goods already
// deleted.
TEST_P(GoodsPriceTest, OneGoodsPriceIsReplacedNotDoubled)
{
    store().saveOne(pc01, QStringLiteral("A"), 95);
    store().saveOne(pc01, QStringLiteral("A"), 90.123456);
    store().saveOne(pc01, QStringLiteral("B"), 85);
    EXPECT_EQ(rows(), (QStringList{"PC01 A 90.1235", "PC01 B 85"}));
    EXPECT_EQ(RefusalText([&] { store().saveOne(pc01, QStringLiteral(" "), 1); }), QStringLiteral("请输入价格类别！"));
    EXPECT_EQ(RefusalText([&] { store().saveOne(pc01, QStringLiteral("ABC"), 1); }),
              QStringLiteral("价格类别不能超过2个字符！"));
    db().execute(QStringLiteral("delete from Goods where GID=?"), {pc02});
    EXPECT_EQ(RefusalText([&] { store().saveOne(pc02, QStringLiteral("A"), 1); }),
              QStringLiteral("此货物已被其他用户删除！"));

    // modify only changes a row that exists. Type C was never saved for PC01, so that call is
    // refused.
    store().modify(pc01, QStringLiteral("B"), 70);
    EXPECT_EQ(rows(), (QStringList{"PC01 A 90.1235", "PC01 B 70"}));
    EXPECT_EQ(RefusalText([&] { store().modify(pc01, QStringLiteral("C"), 70); }),
              QStringLiteral("此记录已被其他用户修改或删除，请刷新后重试！"));
}

TEST_P(GoodsPriceTest, GroupAndAllGoodsPricesDeriveFromTheBasePrice)
{
    store().saveOne(pc01, QStringLiteral("A"), 1);
    store().saveOne(p1, QStringLiteral("A"), 2);
    store().saveOne(pc02, QStringLiteral("B"), 3);
    // saveGroup returns the number of goods it wrote. With factor 0.1, PC01 gets 100 × 1.1 = 110
    // and PC02 gets 33.33 × 1.1 = 36.663. PC01's earlier type A price of 1 is replaced.
    EXPECT_EQ(store().saveGroup(QStringLiteral("PC"), QStringLiteral("A"), 0.1), 2);
    // The group's type A replaced, P1's type A and PC02's type B untouched.
    EXPECT_EQ(rows(), (QStringList{"P1 A 2", "PC01 A 110", "PC02 A 36.663", "PC02 B 3"}));
    PriceFilter group;
    group.priceType = QStringLiteral("A");
    group.gNoPrefix = QStringLiteral("PC");
    EXPECT_EQ(rows(group), (QStringList{"PC01 A 110", "PC02 A 36.663"}));

    // An empty prefix covers all three goods. A factor of -1 sets every type C price to 0.
    EXPECT_EQ(store().saveGroup(QString(), QStringLiteral("C"), -1), 3);
    PriceFilter typeC;
    typeC.priceType = QStringLiteral("C");
    EXPECT_EQ(rows(typeC), (QStringList{"P1 C 0", "PC01 C 0", "PC02 C 0"}));
    // Running the same type again replaces the three rows rather than adding three more.
    EXPECT_EQ(store().saveGroup(QString(), QStringLiteral("C"), 0), 3);
    EXPECT_EQ(rows(typeC), (QStringList{"P1 C 80", "PC01 C 100", "PC02 C 33.33"}));

    // Goods without a base price get 0.
    db().execute(QStringLiteral("update Goods set Price=null where GID=?"), {p1});
    // P1's null base price yields 0. The others give 100 × 1.5 = 150 and 33.33 × 1.5 = 49.995.
    EXPECT_EQ(store().saveGroup(QString(), QStringLiteral("C"), 0.5), 3);
    EXPECT_EQ(rows(typeC), (QStringList{"P1 C 0", "PC01 C 150", "PC02 C 49.995"}));
    // A failing insert leaves the old prices.
    failInsertsOf(*t, QStringLiteral("GoodsPrice"));
    // The SqlError propagates, and PC01 and PC02 keep their earlier type C prices, so a failed
    // group save leaves nothing half replaced.
    EXPECT_THROW(store().saveGroup(QStringLiteral("PC"), QStringLiteral("C"), 0.2), SqlError);
    EXPECT_EQ(rows(typeC), (QStringList{"P1 C 0", "PC01 C 150", "PC02 C 49.995"}));

    // removeType returns the count of rows removed, here one type C row per goods.
    EXPECT_EQ(store().removeType(QStringLiteral("C")), 3);
    store().remove(pc02, QStringLiteral("B"));
    EXPECT_EQ(rows(), (QStringList{"P1 A 2", "PC01 A 110", "PC02 A 36.663"}));
}

TEST_P(GoodsPriceTest, ListNarrowsByEveryCriterion)
{
    store().saveOne(pc01, QStringLiteral("A"), 110);
    store().saveOne(pc02, QStringLiteral("A"), 36.663);
    store().saveOne(p1, QStringLiteral("B"), 88);
    struct Case {
        std::function<void(PriceFilter&)> set;
        QStringList expected;
    } cases[] = {
        {[](PriceFilter&) {}, {"PC01 A 110", "PC02 A 36.663", "P1 B 88"}},
        {[&](PriceFilter& f) { f.gid = pc02; }, {"PC02 A 36.663"}},
        {[](PriceFilter& f) { f.gNoPrefix = "pc"; }, {"PC01 A 110", "PC02 A 36.663"}},
        {[](PriceFilter& f) { f.gNoPrefix = "C0"; }, {}},
        {[](PriceFilter& f) { f.gName = QStringLiteral("椅"); }, {"PC02 A 36.663"}},
        {[](PriceFilter& f) { f.gName = QStringLiteral("%"); }, {"P1 B 88"}},
        {[](PriceFilter& f) { f.gName = QStringLiteral("DNY"); }, {"PC02 A 36.663"}},   // 电脑椅's initials
        {[](PriceFilter& f) { f.gName = QStringLiteral("PC"); }, {}},                   // the number has its field
        {[](PriceFilter& f) { f.basePrice = 33.33; }, {"PC02 A 36.663"}},
        {[](PriceFilter& f) { f.priceType = "B"; }, {"P1 B 88"}},
        {[](PriceFilter& f) { f.price = 36.663; }, {"PC02 A 36.663"}},
        {[](PriceFilter& f) { f.priceType = "A"; f.price = 88; }, {}},
    };
    // Each case starts from an empty filter and sets one or two criteria, which combine as AND.
    // The number prefix ignores case and matches only at the start. The name matches any part
    // literally or the initials, but never the number.
    for (const Case& c : cases) {
        PriceFilter f;
        c.set(f);
        EXPECT_EQ(rows(f), c.expected) << c.expected.join(u',').toStdString();
    }
}

// Runs every TEST_P of the fixture once per engine listed in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, GoodsPriceTest, testing::ValuesIn(qftest::kEngines));
