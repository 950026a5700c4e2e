/*
 * Tests how stock is classified against its upper and lower limits, the stock query and its
 * filters, the picker's view of booked stock, and the guards on the warehouse code list. SetUp
 * builds category A1 with child A101, and B1, then three goods whose last two numbers are the
 * upper and lower limits. It puts M1 at 12 (above 10) and M2 at 2 (with no limits) in warehouse
 * "01", and P1 has no stock row. Every database test runs once per engine in qftest::kEngines.
 */
#include "fixture.h"
#include "masterdata/stock.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::RefusalOf;
using qftest::RefusalText;
using qftest::TestDb;

// Below-lower is tested first and an empty stock counts as 0. A null or zero upper limit never
// flags, and a null lower limit never flags. A value equal to a limit is within it. Values are
// compared at 4 decimals, so 4.00001 equals an upper limit of 4.
TEST(StockLimits, OnlyLimitsThatAreSetColour)
{
    const QVariant none;
    struct Case {
        QVariant stock, upper, lower;
        StockLimit expected;
    };
    const Case cases[] = {
        {5, 4, 0, StockLimit::AboveUpper},
        {5, 0, 0, StockLimit::Normal},       // an upper limit of 0 is no limit
        {5, none, none, StockLimit::Normal},
        {none, none, none, StockLimit::Normal},
        {0, 0, 0, StockLimit::Normal},
        {2, 10, 3, StockLimit::BelowLower},
        {none, 10, 3, StockLimit::BelowLower},  // an empty stock counts 0
        {none, none, 3, StockLimit::BelowLower},
        {3, 10, 3, StockLimit::Normal},       // at a limit is within it
        {10, 10, 3, StockLimit::Normal},
        {11, none, 3, StockLimit::Normal},    // no upper limit: never too much
        {11, 10, none, StockLimit::AboveUpper},
        {4, 4, 5, StockLimit::BelowLower},    // limits the wrong way round: too little wins
        {4.00001, 4, 0, StockLimit::Normal},  // compared as stored (4 decimals)
    };
    for (const Case& c : cases)
        EXPECT_EQ(StockLimitOf(c.stock, c.upper, c.lower), c.expected)
            << c.stock.toString().toStdString() << " " << c.upper.toString().toStdString() << " "
            << c.lower.toString().toStdString();
}

class StockTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addCategory(db(), QString(), QStringLiteral("A1"), QStringLiteral("材料"));
        addCategory(db(), QStringLiteral("A1"), QStringLiteral("A101"), QStringLiteral("钢"));
        addCategory(db(), QString(), QStringLiteral("B1"), QStringLiteral("成品"));
        // The last two arguments are the upper and lower limits: M1 has 10 and 2, M2 has 0 and 0,
        // P1 has 5 and 1.
        g1 = addGoods(db(), QStringLiteral("A1"), QStringLiteral("M1"), QStringLiteral("铁丝"), 2.5, 4, 10, 2);
        g2 = addGoods(db(), QStringLiteral("A101"), QStringLiteral("M2"), QStringLiteral("钢板 5%"), 1.001, 2, 0, 0);
        g3 = addGoods(db(), QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("铁丝"), 100, 120, 5, 1);
        setStock(*t, g1, QStringLiteral("01"), 12);   // above 10
        setStock(*t, g2, QStringLiteral("01"), 2);    // above 0
        // g3 never posted: empty stock
    }
    const Db& db() { return t->db(); }
    QStringList numbers(const StockFilter& f)
    {
        QStringList out;
        for (const QSqlRecord& r : QueryStock(db(), f))
            out << r.value("GNo").toString();
        return out;
    }
    std::unique_ptr<TestDb> t;
    qint64 g1 = 0, g2 = 0, g3 = 0;
};

TEST_P(StockTest, QueryFiltersAndStockValue)
{
    EXPECT_EQ(numbers({}), (QStringList{"M1", "M2", "P1"}));
    StockFilter f;
    // The category matches either the code or the name, and only that category. M2 in child A101
    // is not listed under A1.
    f.category = QStringLiteral("A1");  // exactly this category
    EXPECT_EQ(numbers(f), QStringList{"M1"});
    f.category = QStringLiteral("钢");
    EXPECT_EQ(numbers(f), QStringList{"M2"});
    f = {};
    f.gName = QStringLiteral(" 5% ");
    EXPECT_EQ(numbers(f), QStringList{"M2"});
    f = {};
    // The number filter ignores case, and P1 does not contain "m".
    f.gNo = QStringLiteral("m");
    EXPECT_EQ(numbers(f), (QStringList{"M1", "M2"}));
    f = {};
    f.high = true;
    EXPECT_EQ(numbers(f), QStringList{"M1"});  // M2 has no upper limit
    f = {};
    f.low = true;
    EXPECT_EQ(numbers(f), QStringList{"P1"});  // no stock row: nothing on hand, below 1
    // A zero row in another warehouse leaves P1 below its lower limit of 1.
    setStock(*t, g3, QStringLiteral("02"), 0);
    EXPECT_EQ(numbers(f), QStringList{"P1"});
    // The filters ask what the colours show.
    for (const bool high : {true, false}) {
        f = {};
        f.high = high;
        f.low = !high;
        for (const QSqlRecord& r : QueryStock(db(), f))
            EXPECT_EQ(StockLimitOf(r.value("Stock"), r.value("UStock"), r.value("LStock")),
                      high ? StockLimit::AboveUpper : StockLimit::BelowLower);
    }

    // 12 x 2.5 + 2 x 1.001 + empty x 100 (+ 0 x 100)
    EXPECT_DOUBLE_EQ(StockValue(QueryStock(db(), {})), 32.0);
    // M2 is listed from child category A101, and the shared name 铁丝 appears once.
    EXPECT_EQ(MaterialGoodsNames(db()), (QStringList{"钢板 5%", "铁丝"}));
}

TEST_P(StockTest, OneWarehouseListsEveryGoodsOnce)
{
    setStock(*t, g1, QStringLiteral("02"), 5);
    setStock(*t, g3, QStringLiteral("02"), 7);
    // With no warehouse filter there is one row per stock row, so M1 appears once for "01" and
    // once for "02".
    EXPECT_EQ(numbers({}), (QStringList{"M1", "M1", "M2", "P1"}));
    StockFilter f;
    // With one warehouse, each goods appears once. Goods with no row there get a null Stock.
    f.stockNo = QStringLiteral("01");
    const auto rows = QueryStock(db(), f);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].value("Stock").toDouble(), 12.0);
    EXPECT_TRUE(rows[2].value("Stock").isNull());  // P1 lies only in "02"
    EXPECT_DOUBLE_EQ(StockValue(rows), 32.0);
    f.gName = QStringLiteral("铁丝");
    f.high = true;
    EXPECT_EQ(numbers(f), QStringList{"M1"});
}

TEST_P(StockTest, PickerReadsTheBookingWarehouseThroughTheView)
{
    setStock(*t, g3, QStringLiteral("02"), 7);
    GoodsSearch s;
    // Unlike StockFilter's category, the picker's A1 also returns M2 from child A101.
    s.categoryCode = QStringLiteral("A1");
    auto rows = GoodsInStock(db(), s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("TypeName").toString(), QStringLiteral("材料"));
    EXPECT_DOUBLE_EQ(rows[0].value("Stock").toDouble(), 12.0);
    s = {};
    s.text = QStringLiteral("P1");
    rows = GoodsInStock(db(), s);
    ASSERT_EQ(rows.size(), 1u);
    // The picker shows only warehouse "01". P1's 7 in "02" is not counted, and the missing row
    // reads as 0.
    EXPECT_DOUBLE_EQ(rows[0].value("Stock").toDouble(), 0.0);  // stock of "02" is not booked stock
}

TEST_P(StockTest, WarehouseGuards)
{
    CodeListStore store(db(), warehouseList());
    auto values = [](const char* no, const char* name) {
        return QVariantMap{{"StockNo", QString::fromUtf8(no)}, {"StockName", QString::fromUtf8(name)}, {"Remark", QString()}};
    };
    auto insert = [&](const QVariantMap& v) { return RefusalText([&] { store.insert(v); }); };
    auto update = [&](const char* oldNo, const char* oldName, const QVariantMap& v) {
        return RefusalText([&] { store.update(QLatin1String(oldNo), QString::fromUtf8(oldName), v); });
    };
    auto remove = [&](const char* no) { return RefusalText([&] { store.remove(QLatin1String(no)); }); };
    EXPECT_EQ(insert(values("02", "二号仓")), QString());
    EXPECT_EQ(insert(values("03", "二号仓")), QString());  // a new warehouse's name is not tested
    // Numbers are unique after trimming, and the number and name are required. The number may have
    // at most 2 characters and the name at most 20 characters, so 21 Chinese characters are
    // refused.
    EXPECT_EQ(insert(values("02", "x")), QStringLiteral("此编号已经存在，请修改！"));
    EXPECT_EQ(insert(values(" 02 ", "x")), QStringLiteral("此编号已经存在，请修改！"));  // blanks trimmed
    EXPECT_EQ(insert(values("", "x")), QStringLiteral("请输入仓库编号！"));
    EXPECT_EQ(insert(values("04", "")), QStringLiteral("请输入仓库名称！"));
    EXPECT_EQ(insert(values("004", "x")), QStringLiteral("仓库编号不能超过2个字符！"));
    EXPECT_EQ(insert(values("04", "一二三四五六七八九十一二三四五六七八九十一")), QStringLiteral("仓库名称不能超过20个字符！"));
    const auto field = RefusalOf([&] { store.insert(values("04", "一二三四五六七八九十一二三四五六七八九十一")); });
    EXPECT_EQ(field ? field->field() : QString(), QStringLiteral("ledStockName"));
    // Renaming a warehouse is refused when another warehouse already has the new name. Here that
    // is "01"'s name, 总仓.
    EXPECT_EQ(update("03", "二号仓", values("03", "总仓")), QStringLiteral("此仓库名称已经存在，请修改！"));

    // "01" is never deleted nor renumbered.
    EXPECT_EQ(remove("01"), QStringLiteral("仓库“01”是所有单据记账的仓库，不能删除！"));
    EXPECT_EQ(update("01", "总仓", values("09", "总仓")), QStringLiteral("仓库“01”是所有单据记账的仓库，不能修改编号！"));
    // Warehouse "01" may be renamed but not renumbered.
    EXPECT_EQ(update("01", "总仓", values("01", "主仓库")), QString());

    // A warehouse with stock keeps it: not deleted, renumbered with it.
    setStock(*t, g3, QStringLiteral("02"), 7);
    setStock(*t, g1, QStringLiteral("03"), 0);
    // Any stock row with a non-zero quantity blocks deletion.
    EXPECT_EQ(remove("02"), QStringLiteral("此仓库还有库存，不能删除！"));
    // Renumbering carries the warehouse's GoodsStock rows to the new number.
    EXPECT_EQ(update("02", "二号仓", values("05", "五号仓")), QString());
    EXPECT_EQ(column(db(), QStringLiteral("select StockNo from GoodsStock where GID=?"), {g3}), QStringList{"05"});
    // A warehouse whose only row holds zero stock can be deleted, and that row goes with it.
    EXPECT_EQ(remove("03"), QString());  // only a row of zero stock
    EXPECT_FALSE(db().exists(QStringLiteral("select 1 from GoodsStock where StockNo='03'")));
    EXPECT_EQ(column(db(), QStringLiteral("select StockNo from Stock order by StockNo")), (QStringList{"01", "05"}));

    // A failing cascade leaves the warehouse as it was.
    failUpdatesOf(*t, QStringLiteral("GoodsStock"));
    // The GoodsStock cascade fails, the SqlError propagates, and the Stock table still lists "05",
    // so the renumbering is undone as a whole.
    EXPECT_THROW(store.update("05", QStringLiteral("五号仓"), values("06", "五号仓")), SqlError);
    EXPECT_EQ(column(db(), QStringLiteral("select StockNo from Stock order by StockNo")), (QStringList{"01", "05"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTest, testing::ValuesIn(qftest::kEngines));
