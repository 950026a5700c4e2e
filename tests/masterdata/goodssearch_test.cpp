// The goods searches of the pickers and the goods window: any part of the
// number, name or 规格, or the pinyin initials, kept current when
// goods are saved.
#include "fixture.h"
#include "masterdata/goods.h"
#include "masterdata/stock.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::TestDb;

namespace {

QStringList numbers(const std::vector<QSqlRecord>& rows)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value("GNo").toString();
    return out;
}

class GoodsSearchTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addCategory(db(), QString(), QStringLiteral("B"), QStringLiteral("文具"));
        add(QStringLiteral("B001"), QStringLiteral("笔记本"), QStringLiteral("A5"), QStringLiteral("6901234567892"));
        add(QStringLiteral("B002"), QStringLiteral("不锈钢螺丝 M6"), QStringLiteral("304"));
        add(QStringLiteral("B003"), QStringLiteral("笔筒"), QString());
    }
    qint64 add(const QString& no, const QString& name, const QString& gspec, const QString& barCode = {})
    {
        GoodsInput in;
        in.typeNo = QStringLiteral("B");
        in.gNo = no;
        in.gName = name;
        in.gSpec = gspec;
        in.barCode = barCode;
        return AddGoods(db(), in);
    }
    const Db& db() { return t->db(); }
    std::unique_ptr<TestDb> t;
};

}  // namespace

TEST_P(GoodsSearchTest, EverySearchFindsByPartOrInitials)
{
    // The pickers search the number, name, 规格, initials and
    // barcode; the goods window's name field the name, 规格 and
    // initials.
    const struct {
        const char* text;
        QStringList picked;
        QStringList byName;
    } cases[] = {
        {"记本", {"B001"}, {"B001"}},                  // a part of the name
        {"bjb", {"B001"}, {"B001"}},                   // the initials
        {" BJ ", {"B001"}, {"B001"}},                  // their beginning, any case, trimmed
        {"bxgls", {"B002"}, {"B002"}},
        {"02", {"B002"}, {}},                          // a part of the number
        {"304", {"B002"}, {"B002"}},                   // a part of the 规格
        {"m6", {"B002"}, {"B002"}},
        {"b", {"B001", "B002", "B003"}, {"B001", "B002", "B003"}},
        {"b_b", {}, {}},                               // typed wildcards are ordinary characters
        {"%", {}, {}},
        {"笔 本", {}, {}},
        {"6901234567892", {"B001"}, {}},               // a scan: the whole barcode
        {"690123", {}, {}},                            // a barcode is never matched in part
    };
    for (const auto& c : cases) {
        GoodsSearch s;
        s.text = QString::fromUtf8(c.text);
        EXPECT_EQ(numbers(GoodsWithStock(db(), s)), c.picked) << "goods picker: " << c.text;
        EXPECT_EQ(numbers(GoodsInStock(db(), s)), c.picked) << "stock picker: " << c.text;
        GoodsFind f;
        f.gName = s.text;
        EXPECT_EQ(numbers(FindGoods(db(), f)), c.byName) << "goods window, name: " << c.text;
    }
    GoodsFind byNumber;
    byNumber.gNo = QStringLiteral("00");
    EXPECT_EQ(numbers(FindGoods(db(), byNumber)), (QStringList{"B001", "B002", "B003"}));
    byNumber.gNo = QStringLiteral("bjb");   // the number field is not searched by initials
    EXPECT_TRUE(FindGoods(db(), byNumber).empty());
}

TEST_P(GoodsSearchTest, InitialsFollowTheNameWhenGoodsAreSaved)
{
    const qint64 gid = db().scalar(QStringLiteral("Select GID from Goods where GNo='B003'")).toLongLong();
    GoodsInput in;
    in.typeNo = QStringLiteral("B");
    in.gNo = QStringLiteral("B003");
    in.gName = QStringLiteral("钢笔");
    ModifyGoods(db(), gid, in);
    GoodsSearch s;
    s.text = QStringLiteral("gb");
    EXPECT_EQ(numbers(GoodsWithStock(db(), s)), QStringList{"B003"});
    s.text = QStringLiteral("bt");
    EXPECT_TRUE(GoodsWithStock(db(), s).empty());
    EXPECT_EQ(db().scalar(QStringLiteral("Select PinYin from Goods where GID=?"), {gid}).toString(), QStringLiteral("gb"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GoodsSearchTest, testing::ValuesIn(qftest::kEngines));
