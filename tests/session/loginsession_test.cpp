/*
 * Tests the LoginUser session rows across two connections, each standing for a workstation.
 * StartLoginSession writes the operator's row with a fresh token and can replace the row of a
 * previous operator. EndLoginSession removes the row. CheckOnline compares the operator's token
 * with the stored row. oper() runs CheckUser first, because a session starts only from an operator
 * a login has filled in.
 */
#include "sessiontest.h"

#include "session/login.h"
#include "session/loginsession.h"
#include "session/onlinecheck.h"

using namespace qf;
using qftest::TestDb;

namespace {

// The operator as a login leaves him before his session starts: t01 with
// the initial password, e02 with "2".
CurrentOperator oper(TestDb& t, const char* no)
{
    const QString uno = QLatin1String(no);
    // e02 is created on first use only, so the function can be called again in the same test.
    if (uno == QLatin1String("e02") && !t.db().exists(QStringLiteral("select 1 from TUser where UNo='e02'")))
        sessiontest::addOperator(t, uno, QStringLiteral("王五"), QStringLiteral("2"), 1);
    CurrentOperator op;
    EXPECT_TRUE(CheckUser(t.db(), uno, uno == QLatin1String("t01") ? QStringLiteral("1") : QStringLiteral("2"), op));
    return op;
}

// Session tokens are the owner's to read.
int rows(TestDb& t, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
{
    // The where clause is spliced into the SQL text, while its values are bound through params.
    return t.owner().scalar(QStringLiteral("select count(*) from LoginUser where ") + where, params).toInt();
}

}  // namespace

class LoginSessionTest : public sessiontest::EngineTest {};

TEST_P(LoginSessionTest, ASecondLoginOfTheSameOperatorForcesTheFirstOut)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    // A second connection stands for another workstation logging in.
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    ASSERT_TRUE(second.isOpen());

    CurrentOperator first = oper(t, "t01");
    StartLoginSession(t.db(), first);
    EXPECT_TRUE(first.loggedIn);
    // The login time is kept only to the whole second.
    EXPECT_EQ(first.loginTime.time().msec(), 0);
    EXPECT_EQ(CheckOnline(t.db(), first), OnlineState::Ok);

    // Same operator elsewhere, in the same second: the token tells them apart.
    CurrentOperator other = oper(t, "t01");
    StartLoginSession(second, other);
    EXPECT_NE(other.session, first.session);
    // Still one row: the second login replaced the first operator's row.
    EXPECT_EQ(rows(t), 1);
    EXPECT_EQ(CheckOnline(second, other), OnlineState::Ok);
    EXPECT_EQ(CheckOnline(t.db(), first), OnlineState::Displaced);

    // The displaced workstation's exit leaves the newer session's row alone.
    EndLoginSession(t.db(), first);
    EXPECT_EQ(rows(t, QStringLiteral("Session=?"), {other.session}), 1);
    EXPECT_EQ(CheckOnline(second, other), OnlineState::Ok);
    second.close();
}

TEST_P(LoginSessionTest, ANormalExitElsewhereForcesTheFirstOutToo)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    CurrentOperator first = oper(t, "t01");
    StartLoginSession(t.db(), first);
    CurrentOperator other = oper(t, "t01");
    StartLoginSession(second, other);
    EndLoginSession(second, other);
    // Once the newer session has ended normally, no row is left, and the first session still
    // counts as displaced.
    EXPECT_EQ(rows(t), 0);
    EXPECT_EQ(CheckOnline(t.db(), first), OnlineState::Displaced);
    second.close();
}

TEST_P(LoginSessionTest, SwitchReplacesThePreviousOperatorsRow)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    CurrentOperator before = oper(t, "t01");
    StartLoginSession(t.db(), before);
    CurrentOperator after = oper(t, "e02");
    // Passing the previous operator makes the new session replace that operator's row.
    StartLoginSession(t.db(), after, &before);
    EXPECT_EQ(rows(t, QStringLiteral("UNo=?"), {QStringLiteral("t01")}), 0);
    EXPECT_EQ(rows(t, QStringLiteral("UNo=? and Session=?"), {QStringLiteral("e02"), after.session}), 1);
    EXPECT_EQ(CheckOnline(t.db(), after), OnlineState::Ok);

    // A switch after being displaced does not remove the newer login's row.
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    CurrentOperator elsewhere = oper(t, "e02");
    StartLoginSession(second, elsewhere);
    CurrentOperator third = oper(t, "t01");
    // `after` was displaced by `elsewhere`, so replacing `after` must not remove `elsewhere`'s
    // row.
    StartLoginSession(t.db(), third, &after);
    EXPECT_EQ(rows(t, QStringLiteral("UNo=? and Session=?"), {QStringLiteral("e02"), elsewhere.session}), 1);
    second.close();
}

TEST_P(LoginSessionTest, CheckIsSkippedBeforeLoginAndInsideATransaction)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    CurrentOperator nobody;
    // Nobody is logged in, so there is nothing to check.
    EXPECT_EQ(CheckOnline(t.db(), nobody), OnlineState::Skipped);

    CurrentOperator op = oper(t, "t01");
    StartLoginSession(t.db(), op);
    {
        Transaction tx(t.db());
        // Inside an open Transaction the check is skipped, and once the transaction ends it runs
        // again.
        EXPECT_EQ(CheckOnline(t.db(), op), OnlineState::Skipped);
    }
    EXPECT_EQ(CheckOnline(t.db(), op), OnlineState::Ok);
    // A default-constructed Db has no connection, and the result is Unreachable.
    EXPECT_EQ(CheckOnline(Db(), op), OnlineState::Unreachable);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginSessionTest, ::testing::ValuesIn(qftest::kEngines));
