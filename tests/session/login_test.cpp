/*
 * Tests the login functions without any UI. On each engine it checks CheckUser against stored
 * password hashes, the rights loaded from UserRight, GetUser's operator list and
 * InitialPasswordUnchanged. It also checks the level texts and HasRight, which reads
 * currentOperator(). Every TestDb already holds t01, with password "1" and level 0, and
 * addOperator adds further operators.
 */
#include "sessiontest.h"

#include "app/passwordhash.h"
#include "common/ui/messages.h"
#include "session/login.h"
#include "session/ui/rights.h"

using namespace qf;
using qftest::TestDb;
using sessiontest::addOperator;

class CheckUserTest : public sessiontest::EngineTest {};

TEST_P(CheckUserTest, AcceptsOnlyTheStoredPasswordAndFillsTheOperator)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    // Quotes and an SQL-like tail; this password must still be matched exactly.
    const QString quoted = QStringLiteral("it's \"x\"' or '1'='1");
    addOperator(t, QStringLiteral("e02"), QStringLiteral("张三"), quoted, 1, {201, 313});
    // With an empty name, addOperator writes no Employee row, so EName comes back empty.
    addOperator(t, QStringLiteral("e03"), QString(), QStringLiteral("pw"), 2);

    struct Case {
        const char* what;
        QString number;
        QString password;
        bool ok;
        const char* no;
        const char* name;
        int level;
    };
    // The operator number is trimmed and matched case-sensitively. The password is not trimmed,
    // and quotes in either field never match an operator.
    const Case cases[] = {
        {"initial operator", QStringLiteral("t01"), QStringLiteral("1"), true, "t01", "系统管理员", 0},
        {"number with spaces around it", QStringLiteral(" t01 "), QStringLiteral("1"), true, "t01", "系统管理员", 0},
        {"password with quotes", QStringLiteral("e02"), quoted, true, "e02", "张三", 1},
        {"operator without employee row", QStringLiteral("e03"), QStringLiteral("pw"), true, "e03", "", 2},
        {"wrong password", QStringLiteral("t01"), QStringLiteral("2"), false, "", "", 0},
        {"password with spaces is not trimmed", QStringLiteral("t01"), QStringLiteral(" 1"), false, "", "", 0},
        {"quotes spliced into the number", QStringLiteral("t01' or '1'='1"), QStringLiteral("1"), false, "", "", 0},
        {"quotes spliced into the password", QStringLiteral("t01"), QStringLiteral("' or '1'='1"), false, "", "", 0},
        {"number in other case", QStringLiteral("T01"), QStringLiteral("1"), false, "", "", 0},
        {"unknown number", QStringLiteral("zz"), QStringLiteral("1"), false, "", "", 0},
        {"empty number", QString(), QStringLiteral("1"), false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOperator op;
        // A marker value: a failed check must leave the operator untouched.
        op.UNo = QStringLiteral("untouched");
        EXPECT_EQ(CheckUser(t.db(), c.number, c.password, op), c.ok);
        if (!c.ok) {
            EXPECT_EQ(op.UNo, QStringLiteral("untouched"));
            continue;
        }
        EXPECT_EQ(op.UNo, QString::fromUtf8(c.no));
        EXPECT_EQ(op.EName, QString::fromUtf8(c.name));
        EXPECT_EQ(op.ULevel, c.level);
    }
}

// Rights are exactly the operator's UserRight rows. t01, at level 0, has none.
TEST_P(CheckUserTest, RightsAreExactlyTheOperatorsUserRightRows)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    addOperator(t, QStringLiteral("e02"), QStringLiteral("张三"), QStringLiteral("a"), 1, {201, 313, 109});
    addOperator(t, QStringLiteral("e04"), QStringLiteral("李四"), QStringLiteral("a"), 1, {102});
    CurrentOperator op;
    ASSERT_TRUE(CheckUser(t.db(), QStringLiteral("e02"), QStringLiteral("a"), op));
    EXPECT_EQ(op.rights, (QSet<int>{201, 313, 109}));
    EXPECT_EQ(LoadUserRights(t.db(), QStringLiteral("e04")), QSet<int>{102});
    // Level 0 has no rights rows, so its access cannot come from UserRight.
    EXPECT_TRUE(LoadUserRights(t.db(), QStringLiteral("t01")).isEmpty());
}

// GetUser lists only operators that have an Employee row, in rid order, so e03 is left out.
TEST_P(CheckUserTest, OperatorListAndInitialPasswordNote)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    addOperator(t, QStringLiteral("e02"), QStringLiteral("张三"), QStringLiteral("a"), 1);
    addOperator(t, QStringLiteral("e03"), QString(), QStringLiteral("a"), 1);  // no employee: not listed
    const std::vector<UserListEntry> list = GetUser(t.db());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ENo, QStringLiteral("t01"));
    EXPECT_EQ(list[1].ENo, QStringLiteral("e02"));
    EXPECT_EQ(list[1].EName, QStringLiteral("张三"));
    // rid rises in insertion order, and t01 comes first.
    EXPECT_LT(list[0].rid, list[1].rid);

    // True while t01 still has the initial password, and false once its hash is replaced.
    EXPECT_TRUE(InitialPasswordUnchanged(t.db()));
    t.owner().execute(QStringLiteral("update TUser set UPassword=? where UNo=?"),
                   {HashPassword(QStringLiteral("secret")), QStringLiteral("t01")});
    EXPECT_FALSE(InitialPasswordUnchanged(t.db()));
}

INSTANTIATE_TEST_SUITE_P(Engines, CheckUserTest, ::testing::ValuesIn(qftest::kEngines));

TEST(UserLevelTextTest, LevelZeroIsFullRightsEveryOtherGeneral)
{
    EXPECT_EQ(UserLevelText(0), QStringLiteral("全权用户"));
    EXPECT_EQ(UserLevelText(1), QStringLiteral("一般用户"));
    EXPECT_EQ(UserLevelText(2), QStringLiteral("一般用户"));
    CurrentOperator op;
    op.EName = QStringLiteral("张三");
    op.ULevel = 0;
    EXPECT_EQ(OperatorStatusText(op), QStringLiteral(" 操作员：张三 [全权用户]"));
}

namespace {
// Counts only permission-refusal messages, which the hook below recognises by their opening text.
int g_messages = 0;
}

TEST(HasRightTest, LevelZeroPassesEverythingOthersNeedTheRight)
{
    // The hook stands in for message boxes and answers Ok, so the test never blocks.
    setMessageHook([](QMessageBox::Icon, const QString&, const QString& text) {
        if (text.startsWith(QStringLiteral("对不起，你没有权限操作此项！")))
            ++g_messages;
        return QMessageBox::Ok;
    });
    struct Case {
        int level;
        QSet<int> rights;
        bool silent;
        bool allowed;
    };
    // Level 0 passes with any rights. Other levels pass only when 202 is among their rights. A
    // message is shown only for a refusal that is not silent.
    const Case cases[] = {
        {0, {}, false, true}, {0, {}, true, true},     {0, {202}, false, true},
        {1, {202}, false, true}, {1, {202}, true, true}, {1, {201}, false, false},
        {1, {201}, true, false}, {2, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " silent " << c.silent);
        currentOperator().ULevel = c.level;
        currentOperator().rights = c.rights;
        g_messages = 0;
        EXPECT_EQ(HasRight(202, c.silent), c.allowed);
        EXPECT_EQ(g_messages, (!c.allowed && !c.silent) ? 1 : 0);
    }
    // Removes the hook and logs the operator out, so that later tests see neither.
    setMessageHook(nullptr);
    currentOperator() = CurrentOperator{};
}
