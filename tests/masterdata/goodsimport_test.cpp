// The goods workbook read back on both engines: by goods number, modified
// or added by the goods' rules (barcodes checked and unique), all or
// nothing, and a sheet written before barcodes keeps the stored ones.
#include "fixture.h"
#include "masterdata/goods.h"
#include "masterdata/goodsimport.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::RefusalOf;
using qftest::TestDb;

namespace {

// The export's column order; index 5 is the purchase price and index 8 the barcode.
const QStringList kHeaders{"类别", "货物编号", "品名规格", "颜色", "单位", "进价", "售价", "备注", "条码"};

// Builds a sheet like an export: a title row padded to the header width, then the headers, then
// the data. Data rows therefore start at sheet row 3, the number the refusal messages use.
SheetData sheet(const QList<QStringList>& rows, QStringList headers = kHeaders)
{
    SheetData s;
    s.name = QStringLiteral("货物列表");
    s.rows << QStringList{QStringLiteral("货物列表")} + QStringList(headers.size() - 1);
    s.rows << headers;
    for (const QStringList& r : rows)
        s.rows << r;
    return s;
}

class GoodsImportTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addCategory(db(), QString(), QStringLiteral("B2"), QStringLiteral("五金"));
        const qint64 gid = addGoods(db(), QStringLiteral("B2"), QStringLiteral("B2001"), QStringLiteral("螺丝"), 1, 2, 50, 5);
        db().execute(QStringLiteral("update Goods set GSpec='M6', BarCode='6901234567892' where GID=?"), {gid});
    }
    const Db& db() { return t->db(); }
    QString value(const char* gNo, const char* field)
    {
        return db().scalar(QStringLiteral("select %1 from Goods where GNo = ?").arg(QLatin1String(field)),
                           {QString::fromLatin1(gNo)}).toString();
    }
    std::unique_ptr<TestDb> t;
};

}  // namespace

TEST_P(GoodsImportTest, ModifiesByNumberAndAddsNewGoods)
{
    // The category may be given by name or by code, B2. The blank row is skipped, so two goods are
    // added and one is modified.
    const GoodsImportResult r = ImportGoodsSheet(
        db(),
        sheet({{"五金", "B2001", "不锈钢螺丝", "", "个", "1.5", "", "改过", "6901234567892"},
               {"B2", "B2002", "螺母", "白", "个", "0.5", "0.8", "", "96385074"},
               {"", "", "", "", "", "", "", "", ""},
               {"五金", "B2003", "垫片", "", "片", "", "0.1", "", ""}}),
        true);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.modified, 1);
    EXPECT_EQ(value("B2001", "GName"), QStringLiteral("不锈钢螺丝"));
    EXPECT_EQ(value("B2001", "GSpec"), QStringLiteral("M6"));  // not in the sheet: kept
    EXPECT_DOUBLE_EQ(value("B2001", "Price").toDouble(), 2);   // empty cell: kept
    EXPECT_DOUBLE_EQ(value("B2001", "InPrice").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(value("B2001", "UStock").toDouble(), 50);
    EXPECT_EQ(value("B2002", "BarCode"), QStringLiteral("96385074"));
    EXPECT_TRUE(db().scalar(QStringLiteral("select BarCode from Goods where GNo='B2003'")).isNull());
    // Added and modified goods carry the initials of their names.
    EXPECT_EQ(value("B2001", "PinYin"), QStringLiteral("bxgls"));
    EXPECT_EQ(value("B2003", "PinYin"), QStringLiteral("dp"));

    // A sheet from before barcodes keeps them; without right 108 the purchase price stays.
    QStringList old = kHeaders.mid(0, 8);
    // The sheet has only eight columns, so no barcodes are read. With the last argument false, the
    // purchase price 9 is ignored.
    ImportGoodsSheet(db(), sheet({{"五金", "B2002", "螺母", "白", "个", "9", "0.9", ""}}, old), false);
    EXPECT_EQ(value("B2002", "BarCode"), QStringLiteral("96385074"));
    EXPECT_DOUBLE_EQ(value("B2002", "InPrice").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(value("B2002", "Price").toDouble(), 0.9);
}

TEST_P(GoodsImportTest, ABadRowNamesItselfAndChangesNothing)
{
    struct Case {
        const char* what;
        QList<QStringList> rows;
        const char* message;
    } const cases[] = {
        {"unknown category", {{"食品", "B2009", "饼干", "", "", "", "", "", ""}}, "第3行：类别“食品”不存在，请先建立此类别！"},
        {"no number", {{"五金", "", "饼干", "", "", "", "", "", ""}}, "第3行：请输入货物编号！"},
        {"bad price", {{"五金", "B2009", "饼干", "", "", "", "两元", "", ""}}, "第3行：售价“两元”不是正确的价格！"},
        {"check digit", {{"五金", "B2009", "饼干", "", "", "", "", "", "6901234567891"}}, "第3行：条码“6901234567891”的校验位不对"},
        {"code of other goods",
         {{"五金", "B2009", "饼干", "", "", "", "", "", "6901234567892"}},
         "第3行：条码“6901234567892”已被货物“B2001 螺丝”使用"},
        {"same code twice",
         {{"五金", "B2008", "饼干", "", "", "", "", "", "96385074"}, {"五金", "B2009", "饼干", "", "", "", "", "", "96385074"}},
         "第4行：条码“96385074”与第3行重复！"},
        {"same number twice",
         {{"五金", "B2009", "饼干", "", "", "", "", "", ""}, {"五金", "B2009", "饼干", "", "", "", "", "", ""}},
         "第4行：货物编号“B2009”与第3行重复！"},
    };
    // Each case must be refused with its row number, and the goods count must stay at the single
    // seeded goods.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = RefusalOf([&] { ImportGoodsSheet(db(), sheet(c.rows), true); });
        ASSERT_TRUE(r);
        // Only the start of the message is compared; the refusal may add more text after it.
        EXPECT_TRUE(r->message().startsWith(QString::fromUtf8(c.message))) << r->message().toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Goods")).toInt(), 1);
    }
    SheetData wrong = sheet({});
    // Renaming the barcode header is refused with the column-count message, although the number of
    // columns is unchanged.
    wrong.rows[1][8] = QStringLiteral("条形码");
    EXPECT_EQ(RefusalOf([&] { ImportGoodsSheet(db(), wrong, true); })->message(), QStringLiteral("Excel文件中的列数不对！"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GoodsImportTest, testing::ValuesIn(qftest::kEngines));
