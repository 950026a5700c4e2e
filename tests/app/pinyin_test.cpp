// Pinyin initials (助记码): how names read, and an older database whose rows
// get theirs when it is upgraded.
#include "app/pinyin.h"
#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;

TEST(Pinyin, InitialsOfNames)
{
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"笔记本", "bjb"},
        {"不锈钢螺丝 M6", "bxglsm6"},                // letters and digits kept, lower case
        {"ＡＢＣ笔记本２号", "abcbjb2h"},             // full-width forms folded
        {"张三贸行", "zsmx zsmh"},                   // ICU's reading, then the shop's
        {"城南银行代办点", "cnyxdbd cnyhdbd"},
        {"长城商行、长城车行", "zcsxzccx ccshccch"},   // punctuation left out
        {"重庆", "cq"},                              // ICU reads this word in context
        {"", ""},
        {"%_\\'", ""},
        {"𠀀字", "hz"},                              // beyond the basic plane
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
    }
}

TEST(Pinyin, SearchTextIsFoldedOrNone)
{
    EXPECT_EQ(PinyinSearchText(QStringLiteral(" BJ b ")), QStringLiteral("bjb"));
    EXPECT_EQ(PinyinSearchText(QStringLiteral("ｚｓ２")), QStringLiteral("zs2"));
    for (const char* none : {"笔记", "b%", "b_j", "m-6", ""})
        EXPECT_TRUE(PinyinSearchText(QString::fromUtf8(none)).isEmpty()) << none;
}

class PinyinUpgrade : public testing::TestWithParam<const char*> {};

// The rows an older program left get their initials with the upgrade.
TEST_P(PinyinUpgrade, OlderDatabaseGetsInitialsForItsRows)
{
    TestDb t(QString::fromLatin1(GetParam()), 10);
    QF_REQUIRE_DB(t);
    ASSERT_EQ(SchemaVersion(t.db()), 10);
    Db owner = t.owner();
    owner.execute(QStringLiteral("Insert into GType(TypeNo,TypeName) values('B','文具')"));
    owner.execute(QStringLiteral("Insert into Goods(GNo,GName,TypeNo) values(?,?,'B')"), {QStringLiteral("B001"), QStringLiteral("笔记本")});
    owner.execute(QStringLiteral("Insert into Company(CNo,CName,ANo,CTag) values(?,?,'01',0)"),
                  {QStringLiteral("C01"), QStringLiteral("张三贸行")});
    owner.execute(QStringLiteral("Insert into Employee(ENo,EName) values(?,?)"), {QStringLiteral("E01"), QStringLiteral("李四")});

    QString message;
    ASSERT_EQ(UpgradeSchemaAsAdministrator(owner, &message), UpgradeOutcome::Upgraded) << message.toStdString();
    EXPECT_EQ(SchemaVersion(t.db()), kSchemaVersion);
    const Db& db = t.db();
    EXPECT_EQ(db.scalar(QStringLiteral("Select PinYin from Goods where GNo='B001'")).toString(), QStringLiteral("bjb"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select PinYin from Company where CNo='C01'")).toString(), QStringLiteral("zsmx zsmh"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select PinYin from Employee where ENo='E01'")).toString(), QStringLiteral("ls"));
    // Every row has its initials, the seed operator's included.
    for (const PinyinColumn& p : pinyinColumns())
        EXPECT_FALSE(db.exists(QStringLiteral("Select 1 from %1 where PinYin is null").arg(QLatin1String(p.table)))) << p.table;
}

INSTANTIATE_TEST_SUITE_P(Engines, PinyinUpgrade, testing::ValuesIn(qftest::kEngines));
