#include "formfixture.h"

#include "documents/linelookup.h"

#include <QSqlField>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;

namespace {

class LineLookup : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
        QF_REQUIRE_DB(*t);
        addCatalogue(*t);
    }
    Db& db() { return t->db(); }
    std::unique_ptr<qftest::TestDb> t;
};

QStringList numbers(const std::vector<QSqlRecord>& rows, const char* field = "GNo")
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QLatin1String(field)).toString();
    return out;
}

// What the operator types, in which column, and the goods found.  '%' and
// '_' are ordinary characters; case does not matter.
TEST_P(LineLookup, GoodsByNumberPrefixOrNameTakeTheTextLiterally)
{
    struct Case {
        GoodsMatch match;
        const char* text;
        QStringList found;
    } const cases[] = {
        {GoodsMatch::NumberPrefix, "B00", {"B001", "B002", "B003"}},
        {GoodsMatch::NumberPrefix, "b002", {"B002"}},
        {GoodsMatch::NumberPrefix, "001", {}},           // a prefix, not a substring
        {GoodsMatch::NumberPrefix, "%", {}},             // no goods number begins with '%'
        {GoodsMatch::NumberPrefix, "C%", {"C%1"}},
        {GoodsMatch::NumberPrefix, "B_0", {}},
        {GoodsMatch::NameContains, "螺丝", {"B001", "B002"}},
        {GoodsMatch::NameContains, "M5", {"B002"}},
        {GoodsMatch::NameContains, "_", {"C%1"}},
        {GoodsMatch::NameContains, "%", {}},
        {GoodsMatch::NameContains, "", {}},
        {GoodsMatch::NameContains, "ls", {"B001", "B002"}},   // pinyin initials of 螺丝
        {GoodsMatch::NameContains, "LSM5", {"B002"}},
        {GoodsMatch::NameContains, "dp", {"B003"}},
        {GoodsMatch::NameContains, "304", {"B003"}},          // the 规格
        {GoodsMatch::NameContains, "B00", {}},                // the number has its own column
    };
    storeInitials(db());
    db().execute(QStringLiteral("Update Goods set GSpec='304' where GNo='B003'"));
    for (const Case& c : cases)
        EXPECT_EQ(numbers(SearchGoodsForLine(db(), c.match, QString::fromUtf8(c.text))), c.found) << c.text;
}

// A typed text holding a NUL (pasted) finds nothing: no goods can hold one.
TEST_P(LineLookup, TextWithANulFindsNothing)
{
    const QString nul = QStringLiteral("B00") + QChar(0);
    EXPECT_TRUE(SearchGoodsForLine(db(), GoodsMatch::NumberPrefix, nul).empty());
    EXPECT_TRUE(SearchGoodsForLine(db(), GoodsMatch::NameContains, nul).empty());
    EXPECT_TRUE(FindGoodsExactly(db(), LineGoods::Materials, GoodsKey::Name, nul).empty());
    EXPECT_TRUE(RecentLinesOfGoods(db(), *documentKind(Kind::OutOrder), nul, QString()).empty());
}

// The material forms look the typed text up exactly, among the materials
// or among the materials with a stock row; a shared name finds them all.
TEST_P(LineLookup, ExactLookupAmongMaterials)
{
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','材料',0,1)"));
    for (const char* gno : {"M01", "M02", "M03"}) {
        const qint64 gid = db().insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,TypeNo,InPrice,Price,AvePrice) values(?,'钢板','A',0,0,0)"),
            QStringLiteral("GID"), {QLatin1String(gno)});
        if (QLatin1String(gno) != QLatin1String("M03"))
            t->setOpeningStock(gid, 7);
    }
    struct Case {
        LineGoods among;
        GoodsKey key;
        const char* text;
        QStringList found;
    } const cases[] = {
        {LineGoods::Materials, GoodsKey::Number, "M03", {"M03"}},
        {LineGoods::Materials, GoodsKey::Number, " M01 ", {"M01"}},
        {LineGoods::Materials, GoodsKey::Number, "M0", {}},    // no prefix
        {LineGoods::Materials, GoodsKey::Number, "M0%", {}},   // no wildcard
        {LineGoods::Materials, GoodsKey::Number, "B001", {}},  // goods, not a material
        {LineGoods::Materials, GoodsKey::Name, "钢板", {"M01", "M02", "M03"}},
        {LineGoods::StockedMaterials, GoodsKey::Name, "钢板", {"M01", "M02"}},
        {LineGoods::StockedMaterials, GoodsKey::Number, "M03", {}},
        {LineGoods::Materials, GoodsKey::Name, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers(FindGoodsExactly(db(), c.among, c.key, QString::fromUtf8(c.text))), c.found) << c.text;
    const auto stocked = FindGoodsExactly(db(), LineGoods::StockedMaterials, GoodsKey::Number, QStringLiteral("M02"));
    ASSERT_EQ(stocked.size(), 1u);
    EXPECT_EQ(GoodsForLine(stocked.front(), GoodsPrice::None).bookStock, 7.0);
}

// The stock shown is that of warehouse "01"; goods without a stock row are
// listed with no stock; the prices of both kinds come along.
TEST_P(LineLookup, GoodsCarryTheStockOfTheMainWarehouseAndBothPrices)
{
    t->setOpeningStock(gidOf(db(), "B001"), 999, QStringLiteral("02"));
    const auto rows = SearchGoodsForLine(db(), GoodsMatch::NumberPrefix, QStringLiteral("B00"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].value("Stock").toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows[0].value("InPrice").toDouble(), 2);
    EXPECT_DOUBLE_EQ(rows[0].value("Price").toDouble(), 3);
    EXPECT_TRUE(rows[2].value("Stock").isNull());
}

// The latest posted lines of one goods in other documents of the kind: not
// the document shown, not unposted or reversed ones, not other kinds, at
// most twenty, latest first.
TEST_P(LineLookup, RecentLinesArePostedLinesOfOtherDocumentsLatestFirst)
{
    const QDate day(2026, 3, 1);
    for (int i = 1; i <= 22; ++i)
        addDocument(*t, Kind::OutOrder, QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')), day.addDays(i),
                    QStringLiteral("城南商店"), 1, {{"B001", i, 3}, {"B002", 1, 6}});
    addDocument(*t, Kind::OutOrder, QStringLiteral("00000050"), day.addDays(40), QStringLiteral("城南商店"), 0, {{"B001", 1, 3}});
    addDocument(*t, Kind::OutOrder, QStringLiteral("00000051"), day.addDays(41), QStringLiteral("城南商店"), 2, {{"B001", 1, 3}});
    addDocument(*t, Kind::BackOrder, QStringLiteral("00000052"), day.addDays(42), QStringLiteral("城南商店"), 1, {{"B001", 1, 3}});

    const auto rows = RecentLinesOfGoods(db(), *documentKind(Kind::OutOrder), QStringLiteral("B001"), QStringLiteral("00000022"));
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front().value("OrderNo").toString(), QStringLiteral("00000021"));
    EXPECT_EQ(rows.back().value("OrderNo").toString(), QStringLiteral("00000002"));
    EXPECT_EQ(rows.front().value("Company").toString(), QStringLiteral("城南商店"));
    EXPECT_DOUBLE_EQ(rows.front().value("GCount").toDouble(), 21);
    EXPECT_EQ(toDate(rows.front().value("OrderDate")), day.addDays(21));

    const auto returns = RecentLinesOfGoods(db(), *documentKind(Kind::BackOrder), QStringLiteral("B001"), QString());
    EXPECT_EQ(numbers(returns, "OrderNo"), QStringList{QStringLiteral("00000052")});
    EXPECT_TRUE(RecentLinesOfGoods(db(), *documentKind(Kind::InOrderC), QStringLiteral("B001"), QString()).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, LineLookup, testing::ValuesIn(qftest::kEngines));

// A goods row becomes the goods part of a line: the kind decides which price
// comes along, and a price of 0 brings none.
TEST(GoodsForLine, TheKindsPriceComesAlongUnlessItIsZero)
{
    QSqlRecord r;
    for (const char* f : {"GID", "GNo", "GName", "GColor", "GUnit", "GSpec", "InPrice", "Price"})
        r.append(QSqlField(QLatin1String(f)));
    r.setValue("GID", 7);
    r.setValue("GNo", QStringLiteral("B001"));
    r.setValue("GName", QStringLiteral("螺丝M4"));
    r.setValue("GUnit", QStringLiteral("个"));
    r.setValue("InPrice", 2.5);
    r.setValue("Price", 0);
    const DocumentLine purchase = GoodsForLine(r, GoodsPrice::Purchase);
    EXPECT_EQ(purchase.gid, 7);
    EXPECT_EQ(purchase.gname, QStringLiteral("螺丝M4"));
    EXPECT_EQ(purchase.price, 2.5);
    EXPECT_FALSE(GoodsForLine(r, GoodsPrice::Sale).price);
    EXPECT_FALSE(GoodsForLine(r, GoodsPrice::None).price);
    EXPECT_FALSE(purchase.count);
}

}  // namespace
