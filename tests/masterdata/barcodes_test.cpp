// Goods barcodes on both engines: unique when set, NULL when not, checked on
// entry, generated in-store codes (also by two workstations at once), and
// the searches that take a scan.
#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "fixture.h"
#include "masterdata/goods.h"
#include "masterdata/stock.h"
#include "support/atonce.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <set>

using namespace qf;
using namespace mdtest;
using qftest::RefusalOf;
using qftest::TestDb;

namespace {

class BarcodeTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addCategory(db(), QString(), QStringLiteral("B2"), QStringLiteral("五金"));
    }
    const Db& db() { return t->db(); }
    qint64 add(const QString& gNo, const QString& barCode)
    {
        GoodsInput in;
        in.typeNo = QStringLiteral("B2");
        in.gNo = gNo;
        in.gName = QStringLiteral("货物") + gNo;
        in.barCode = barCode;
        return AddGoods(db(), in);
    }
    QVariant storedCode(qint64 gid)
    {
        return db().scalar(QStringLiteral("select BarCode from Goods where GID = ?"), {gid});
    }
    std::unique_ptr<TestDb> t;
};

QStringList numbers(const std::vector<QSqlRecord>& rows)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QStringLiteral("GNo")).toString();
    return out;
}

}  // namespace

TEST_P(BarcodeTest, UniqueWhenSetAndNullWhenNot)
{
    const qint64 a = add(QStringLiteral("B2001"), QStringLiteral(" 6901234567892 "));
    const qint64 b = add(QStringLiteral("B2002"), QString());
    const qint64 c = add(QStringLiteral("B2003"), QStringLiteral("  "));
    EXPECT_EQ(storedCode(a).toString(), QStringLiteral("6901234567892"));
    // Goods without a code store NULL, so any number of them pass the unique index.
    EXPECT_TRUE(storedCode(b).isNull());
    EXPECT_TRUE(storedCode(c).isNull());

    // The same code for other goods is refused, adding or modifying.
    GoodsInput in;
    in.typeNo = QStringLiteral("B2");
    in.gNo = QStringLiteral("B2004");
    in.gName = QStringLiteral("螺母");
    in.barCode = QStringLiteral("6901234567892");
    const auto taken = RefusalOf([&] { AddGoods(db(), in); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->message(), QStringLiteral("条码“6901234567892”已被货物“B2001 货物B2001”使用，同一条码不能用于两种货物！"));
    EXPECT_EQ(taken->field(), QStringLiteral("ledBarCode"));
    EXPECT_TRUE(taken->isWarning());
    in.gNo = QStringLiteral("B2002");
    in.gName = QStringLiteral("货物B2002");
    EXPECT_TRUE(RefusalOf([&] { ModifyGoods(db(), b, in); }));
    EXPECT_TRUE(storedCode(b).isNull());
    // Its own code stays its own; taking it away stores NULL again.
    in.gNo = QStringLiteral("B2001");
    in.gName = QStringLiteral("货物B2001");
    EXPECT_NO_THROW(ModifyGoods(db(), a, in));
    in.barCode.clear();
    EXPECT_NO_THROW(ModifyGoods(db(), a, in));
    EXPECT_TRUE(storedCode(a).isNull());

    // The database itself keeps the rule, whoever writes.
    db().execute(QStringLiteral("update Goods set BarCode = ? where GID = ?"), {QStringLiteral("X1"), a});
    EXPECT_THROW(db().execute(QStringLiteral("update Goods set BarCode = ? where GID = ?"), {QStringLiteral("X1"), b}),
                 SqlError);
    // Codes compare as typed: another case is another code.
    EXPECT_NO_THROW(db().execute(QStringLiteral("update Goods set BarCode = ? where GID = ?"), {QStringLiteral("x1"), b}));
}

TEST_P(BarcodeTest, EntryIsCheckedBeforeAnythingIsStored)
{
    struct Case {
        QString code;
        const char* part;
    } const cases[] = {
        {QStringLiteral("6901234567891"), "校验位不对"},
        {QStringLiteral("690123456789"), "位数不对"},
        {QStringLiteral("96385075"), "校验位不对"},
        {QStringLiteral("条码"), "不能用在条码中"},
        {QString(33, u'1'), "不能超过 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto r = RefusalOf([&] { add(QStringLiteral("B2001"), c.code); });
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->message().contains(QString::fromUtf8(c.part))) << r->message().toStdString();
        EXPECT_EQ(r->field(), QStringLiteral("ledBarCode"));
    }
    EXPECT_FALSE(db().exists(QStringLiteral("select 1 from Goods")));
}

TEST_P(BarcodeTest, GeneratedCodesFollowTheCounterAndPassOverCodesInUse)
{
    EXPECT_EQ(GenerateInStoreBarcode(db()), QStringLiteral("2000000000015"));
    // A shop that typed the next in-store code by hand keeps it.
    add(QStringLiteral("B2001"), QStringLiteral("2000000000022"));
    EXPECT_EQ(GenerateInStoreBarcode(db()), QStringLiteral("2000000000039"));
    EXPECT_EQ(db().scalar(QStringLiteral("select LastNo from BarCodeSeq")).toInt(), 3);
    // A counter row lost is made again.
    db().execute(QStringLiteral("delete from BarCodeSeq"));
    EXPECT_EQ(GenerateInStoreBarcode(db()), QStringLiteral("2000000000015"));
}

TEST_P(BarcodeTest, TwoWorkstationsGeneratingAtOnceGetDifferentCodes)
{
    constexpr int kWorkstations = 3;
    constexpr int kEach = 20;
    std::vector<QStringList> codes(kWorkstations);
    const int failures = qftest::RunAtOnce(*t, kWorkstations, kEach, QStringLiteral("generator"), [&](const Db& other, int w, int i) {
        const QString code = GenerateInStoreBarcode(other);
        codes[size_t(w)] << code;
        // Saved on a goods, as the goods card does.
        GoodsInput in;
        in.typeNo = QStringLiteral("B2");
        in.gNo = QStringLiteral("W%1-%2").arg(w).arg(i);
        in.gName = QStringLiteral("店内商品");
        in.barCode = code;
        AddGoods(other, in);
    });
    EXPECT_EQ(failures, 0);
    std::set<QString> distinct;
    for (const QStringList& l : codes)
        distinct.insert(l.begin(), l.end());
    EXPECT_EQ(int(distinct.size()), kWorkstations * kEach);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(distinct BarCode) from Goods")).toInt(), kWorkstations * kEach);
    EXPECT_EQ(db().scalar(QStringLiteral("select LastNo from BarCodeSeq")).toInt(), kWorkstations * kEach);
}

TEST_P(BarcodeTest, SearchesTakeAScan)
{
    const qint64 a = add(QStringLiteral("B2001"), QStringLiteral("6901234567892"));
    add(QStringLiteral("B2002"), QStringLiteral("96385074"));
    setStock(*t, a, QStringLiteral("01"), 3);
    // The goods picker's text: a number, a name, or a whole barcode.
    GoodsSearch s;
    s.text = QStringLiteral("6901234567892");
    EXPECT_EQ(numbers(GoodsWithStock(db(), s)), QStringList{"B2001"});
    EXPECT_EQ(numbers(GoodsInStock(db(), s)), QStringList{"B2001"});
    s.text = QStringLiteral("69012345");  // part of a code is no scan
    EXPECT_TRUE(GoodsWithStock(db(), s).empty());
    s.text = QStringLiteral("B200");
    EXPECT_EQ(numbers(GoodsWithStock(db(), s)), (QStringList{"B2001", "B2002"}));
    // The goods dialog's find.
    GoodsFind f;
    f.barCode = QStringLiteral("96385074");
    EXPECT_EQ(numbers(FindGoods(db(), f)), QStringList{"B2002"});
    // The stock query's number field.
    StockFilter sf;
    sf.gNo = QStringLiteral("6901234567892");
    EXPECT_EQ(numbers(QueryStock(db(), sf)), QStringList{"B2001"});
    sf.gNo = QStringLiteral("2002");
    EXPECT_EQ(numbers(QueryStock(db(), sf)), QStringList{"B2002"});
    EXPECT_EQ(GoodsDetail(db(), QStringLiteral("B2001"))->value(QStringLiteral("BarCode")).toString(),
              QStringLiteral("6901234567892"));
}

TEST_P(BarcodeTest, AnOlderDatabaseGetsTheColumnEmpty)
{
    TestDb old(QString::fromLatin1(GetParam()), 4);
    QF_REQUIRE_DB(old);
    old.db().execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("B1"), QStringLiteral("螺丝")});
    old.db().execute(QStringLiteral("Insert into Goods(GNo,GName) values(?,?)"), {QStringLiteral("B2"), QStringLiteral("螺母")});
    // An older database is upgraded by its administrator.
    EXPECT_EQ(UpgradeSchemaAsAdministrator(old.db()), UpgradeOutcome::Upgraded);
    EXPECT_EQ(old.db().scalar(QStringLiteral("select count(*) from Goods where BarCode is null")).toInt(), 2);
    EXPECT_EQ(old.db().scalar(QStringLiteral("select ScanAddsUp from SysSet")).toInt(), 1);
    EXPECT_EQ(old.db().scalar(QStringLiteral("select count(*) from LabelLayout")).toInt(), 3);
    EXPECT_EQ(GenerateInStoreBarcode(old.db()), QStringLiteral("2000000000015"));
}

INSTANTIATE_TEST_SUITE_P(Engines, BarcodeTest, testing::ValuesIn(qftest::kEngines));
