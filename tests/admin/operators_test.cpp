/*
 * Checks the operator rules in two layers. The permission functions CanModifyOperator,
 * CanDeleteOperator, CanSetRights and CheckLevelChoice are tested as tables of actor, target and
 * level. The database calls AddOperator, ModifyOperator, DeleteOperator, SaveOperatorRights and
 * ChangePassword run once for each engine in kEngines. Each database test builds a TestDb, adds
 * the staff with addStaff, and gives its actors a live session through loggedIn before acting.
 * Refusals are read through RefusalOf or RefusalText, and the stored state is then read back
 * through LoadOperator, LoadUserRights and the owner connection.
 */
#include "admintest.h"
#include "support/refusalof.h"
#include "app/passwordhash.h"
#include "session/login.h"
#include "session/operators.h"

using namespace qf;
using admintest::addStaff;
using qftest::RefusalOf;
using qftest::RefusalText;
using qftest::TestDb;

namespace {

// Each actor is a number and a level, where 0 is full rights and 1 a general operator; these three
// have no session until loggedIn gives them one.
const Actor kT01{QStringLiteral("t01"), 0};
const Actor kBoss{QStringLiteral("e01"), 0};   // full rights, not t01
const Actor kClerk{QStringLiteral("e02"), 1};  // general operator

// Builds the input for one operator: the name is a fixed prefix plus the number, and the
// confirmation copies the password unless one is given, so a case can make the two differ only by
// passing confirm.
OperatorInput input(const char* uno, int level, const char* password = "secret", const char* confirm = nullptr)
{
    return {QLatin1String(uno), QStringLiteral("职员") + QLatin1String(uno), QString::fromUtf8(password),
            QString::fromUtf8(confirm ? confirm : password), level, QStringLiteral("备注")};
}

// The actor with a live session, as his login leaves him.
Actor loggedIn(TestDb& t, Actor who)
{
    who.session = t.startSession(who.uno);
    return who;
}

// Password hashes are the owner's to read.
QString storedHash(TestDb& t, const char* uno)
{
    return t.owner().scalar(QStringLiteral("select UPassword from TUser where UNo=?"), {QLatin1String(uno)}).toString();
}

int storedLevel(const Db& db, const char* uno)
{
    // A missing operator reads as level -1, so a test can check absence with the same call it uses
    // to read the level.
    return LoadOperator(db, QLatin1String(uno)).value_or(OperatorRecord{{}, -1, {}}).level;
}

}  // namespace

TEST(OperatorRules, WhoMayChangeWhom)
{
    struct Case {
        const char* what;
        Actor me;
        const char* target;
        int level;
        bool modify, remove, rights;
    };
    // Reading the rows: only t01 may touch another full-rights operator; an operator may modify
    // himself but may neither delete himself nor set his own rights; t01 may delete a full-rights
    // operator but may not set that operator's rights.
    const Case cases[] = {
        {"full-rights operator on another full-rights one", kBoss, "e05", 0, false, false, false},
        {"full-rights operator on a general one", kBoss, "e02", 1, true, true, true},
        {"full-rights operator on himself", kBoss, "e01", 0, true, false, false},
        {"t01 on a full-rights operator", kT01, "e01", 0, true, true, false},
        {"t01 on a general operator", kT01, "e02", 1, true, true, true},
        {"general operator on another general one", kClerk, "e03", 1, false, false, false},
        {"general operator on himself", kClerk, "e02", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanModifyOperator(c.me, QLatin1String(c.target), c.level), c.modify);
        EXPECT_EQ(CanDeleteOperator(c.me, QLatin1String(c.target), c.level), c.remove);
        EXPECT_EQ(CanSetRights(c.me, QLatin1String(c.target), c.level), c.rights);
    }
}

TEST(OperatorRules, OnlyT01GivesFullRightsAndT01KeepsThem)
{
    struct Case {
        const char* what;
        Actor me;
        const char* edited;
        int chosen;
        int kept;
        bool message;
    };
    // The kept level follows these rows. t01 stays at 0, and the attempt brings a message. A
    // chosen 0 stands only when t01 gives it or when a full-rights actor keeps himself at 0. Any
    // other choice of 0 falls back to 1, and that fallback carries no message.
    const Case cases[] = {
        {"t01 set to general", kT01, "t01", 1, 0, true},
        {"t01 edited by another", kBoss, "t01", 1, 0, true},
        {"t01 gives full rights", kT01, "e04", 0, 0, false},
        {"full-rights operator gives full rights", kBoss, "e04", 0, 1, false},
        {"full-rights operator gives general", kBoss, "e04", 1, 1, false},
        {"full-rights operator keeps his own level", kBoss, "e01", 0, 0, false},
        {"general operator gives full rights", kClerk, "e04", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelChoice r = CheckLevelChoice(c.me, QLatin1String(c.edited), c.chosen);
        EXPECT_EQ(r.level, c.kept);
        EXPECT_EQ(!r.message.isEmpty(), c.message);
    }
}

class OperatorsTest : public admintest::EngineTest {};

TEST_P(OperatorsTest, AddingChecksItsInputAndStoresAHash)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addStaff(t);
    const Actor boss = loggedIn(t, kBoss);
    struct Case {
        const char* what;
        OperatorInput in;
        const char* message;
        const char* field;
    };
    // Each case carries the expected message and the name of the form field the refusal points at;
    // an empty name means it points at no field.
    const Case cases[] = {
        {"no number", input("", 1), "请输入正确的员工编号！", "cboEmployeeNO"},
        {"not an employee", input("x99", 1), "请输入正确的员工编号！", "cboEmployeeNO"},
        {"password required", input("e04", 1, "  "), "请确定用户密码！", "edPassword"},
        {"confirmation differs", input("e04", 1, "abc", "abd"), "请确定用户密码！", "edPassword"},
        {"already an operator", input("e02", 1), "不能新增已存在的用户！", ""},
        {"full rights from someone other than t01", input("e04", 0), "对不起，你没有权限操作此项！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // RefusalOf runs the call and returns the refusal it raised, or nothing; every case here
        // must be refused, hence the ASSERT.
        const std::optional<Refusal> r = RefusalOf([&] { AddOperator(db, boss, c.in); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r->field(), QLatin1String(c.field));
    }
    // The duplicate case is also thrown as its own type, OperatorExists, which RefusalOf above
    // still caught as a refusal.
    EXPECT_THROW(AddOperator(db, boss, input("e02", 1)), OperatorExists);
    // None of the refused attempts left a row for e04.
    EXPECT_EQ(storedLevel(db, "e04"), -1);

    // A password that holds both kinds of quote must be stored and verified intact, and the stored
    // text must not contain it, only a hash that VerifyPassword accepts.
    ASSERT_NO_THROW(AddOperator(db, boss, input("e04", 1, "it's \"x\"")));
    const QString stored = storedHash(t, "e04");
    EXPECT_FALSE(stored.contains(QStringLiteral("it's")));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("it's \"x\""), stored));
    EXPECT_EQ(storedLevel(db, "e04"), 1);
    // The operator list ends with the operator just added.
    EXPECT_EQ(GetUser(db).back().ENo, QStringLiteral("e04"));
}

TEST_P(OperatorsTest, ChangingNeedsAPasswordAndRespectsLevels)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addStaff(t);
    const Actor t01 = loggedIn(t, kT01), boss = loggedIn(t, kBoss), clerk = loggedIn(t, kClerk);
    auto modify = [&](const Actor& me, const OperatorInput& in) { return RefusalText([&] { ModifyOperator(db, me, in); }); };
    // An empty password is refused even for a change, and each refusal here leaves its target
    // untouched, as the check of t01's level right after shows.
    EXPECT_EQ(modify(boss, input("e02", 1, "")), QStringLiteral("请确定用户密码！"));
    EXPECT_EQ(modify(t01, input("t01", 1)), QStringLiteral("对不起，你没有权限操作此项！"));
    EXPECT_EQ(storedLevel(db, "t01"), 0);
    // An empty text means the change went through.
    EXPECT_EQ(modify(boss, input("e01", 0)), QString());  // himself, at his own level
    EXPECT_EQ(modify(clerk, input("e03", 1)), QStringLiteral("对不起，你没有权限操作此项！"));
    // e04 is an employee but not yet an operator, so the change is reported as if another user had
    // deleted it.
    EXPECT_EQ(modify(t01, input("e04", 1)), QStringLiteral("此用户已被其他用户删除，请刷新列表！"));
    // Without a live session nothing changes (the database checks it).
    if (engine() == QLatin1String("pg"))
        EXPECT_EQ(modify(kT01, input("e02", 1, "x")), QStringLiteral("你的登录已失效（可能已在其他电脑登录），请重新登录后再操作！"));

    // Only t01 may raise e02 to full rights; the new password replaces the old hash.
    ASSERT_EQ(modify(t01, input("e02", 0, "new")), QString());
    EXPECT_EQ(storedLevel(db, "e02"), 0);
    EXPECT_TRUE(VerifyPassword(QStringLiteral("new"), storedHash(t, "e02")));
}

TEST_P(OperatorsTest, DeletingProtectsT01AndRemovesRightsTogether)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addStaff(t);
    const Actor t01 = loggedIn(t, kT01), boss = loggedIn(t, kBoss);
    for (int r : {101, 201})  // rights nobody may give a full-rights operator, left by an older version
        t.owner().execute(QStringLiteral("Insert into UserRight(UNo,RNo) values('e01',?)"), {r});
    auto remove = [&](const Actor& me, const char* uno) {
        return RefusalText([&] { DeleteOperator(db, me, QLatin1String(uno)); });
    };
    // t01 is refused for every actor, himself included, before any level check.
    EXPECT_EQ(remove(t01, "t01"), QStringLiteral("对不起，此系统用户不能删除！"));
    EXPECT_EQ(remove(boss, "t01"), QStringLiteral("对不起，此系统用户不能删除！"));
    // A full-rights operator may not delete himself, as in the rules table.
    EXPECT_EQ(remove(boss, "e01"), QStringLiteral("对不起，你没有权限操作此项！"));
    EXPECT_EQ(remove(t01, "e09"), QStringLiteral("此用户已被其他用户删除，请刷新列表！"));
    EXPECT_EQ(storedLevel(db, "t01"), 0);

    // Deleting e01 also removes the two rights rows inserted above.
    EXPECT_EQ(remove(t01, "e01"), QString());
    EXPECT_EQ(storedLevel(db, "e01"), -1);
    EXPECT_TRUE(LoadUserRights(db, QStringLiteral("e01")).isEmpty());
}

TEST_P(OperatorsTest, RightsAreStoredByTheirNumber)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addStaff(t);
    const Actor t01 = loggedIn(t, kT01);
    t.owner().execute(QStringLiteral("Delete from RightKind where RNo=103"));  // a gap in the list
    const std::vector<RightEntry> system = RightsOfGroup(db, 1);
    // After the gap, the third entry of group 1 is 104 and not 103, so a right must be named by
    // its number and not by its position.
    ASSERT_EQ(system.size(), 11u);
    EXPECT_EQ(system[2].no, 104);
    EXPECT_EQ(RightsOfGroup(db, 3).front().no, 301);

    // Each save replaces the whole set: first with rights from three groups, then with none, which
    // clears every row.
    SaveOperatorRights(db, t01, QStringLiteral("e02"), {system[2].no, 210, 321});
    EXPECT_EQ(LoadUserRights(db, QStringLiteral("e02")), (QSet<int>{104, 210, 321}));
    SaveOperatorRights(db, t01, QStringLiteral("e02"), {});
    EXPECT_TRUE(LoadUserRights(db, QStringLiteral("e02")).isEmpty());
    // Only who may set them: not the operator himself, nor for a full-rights one.
    const Actor clerk = loggedIn(t, kClerk);
    EXPECT_EQ(RefusalText([&] { SaveOperatorRights(db, clerk, QStringLiteral("e02"), {101}); }),
              QStringLiteral("对不起，你没有权限操作此项！"));
    EXPECT_EQ(RefusalText([&] { SaveOperatorRights(db, t01, QStringLiteral("e01"), {101}); }),
              QStringLiteral("对不起，你没有权限操作此项！"));
    // The two refusals left the empty set as it was.
    EXPECT_TRUE(LoadUserRights(db, QStringLiteral("e02")).isEmpty());
}

TEST_P(OperatorsTest, PasswordChangeVerifiesTheOldOneAndReportsOnlyARealChange)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addStaff(t);
    const Actor clerk = loggedIn(t, kClerk);
    struct Case {
        const char* uno;
        const char* old;
        const char* password;
        const char* confirm;
        const char* message;
        const char* field;
    };
    // The rows run in order and only the last one succeeds. Every earlier row relies on e02's
    // password still being pw, so a success placed earlier would make the later rows fail for the
    // wrong reason. PW in the first row shows that the old password is compared with case, and an
    // unknown number gets the same message as a wrong password.
    const Case cases[] = {
        {"e02", "PW", "n", "n", "原密码不正确！", "edOldPW"},
        {"e02", "pw", "", "", "请输入新密码！", "edNewPW"},
        {"e02", "pw", "n1", "n2", "确认密码不正确！", "edComfPW"},
        {"nobody", "pw", "n", "n", "原密码不正确！", "edOldPW"},
        {"e02", "pw", "n'1", "n'1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::optional<Refusal> r = RefusalOf([&] {
            // Only the number changes from row to row, so the nobody row keeps e02's session.
            Actor me = clerk;
            me.uno = QLatin1String(c.uno);
            ChangePassword(db, me, QLatin1String(c.old), QLatin1String(c.password), QLatin1String(c.confirm));
        });
        EXPECT_EQ(r ? r->message() : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(r ? r->field() : QString(), QLatin1String(c.field));
    }
    // The final hash must verify the password with its quote and must differ from the plain text.
    const QString stored = storedHash(t, "e02");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("n'1"), stored));
    EXPECT_NE(stored, QStringLiteral("n'1"));
}

// Each TEST_P above runs once for every engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, OperatorsTest, testing::ValuesIn(qftest::kEngines));
