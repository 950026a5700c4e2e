#include "sessiontest.h"

#include "session/loginsession.h"
#include "session/onlinecheck.h"

using namespace qf;
using qftest::TestDb;

namespace {

CurrentOperator oper(const char* no)
{
    CurrentOperator op;
    op.UNo = QLatin1String(no);
    return op;
}

int rows(const Db& db, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
{
    return db.scalar(QStringLiteral("select count(*) from LoginUser where ") + where, params).toInt();
}

}  // namespace

class LoginSessionTest : public sessiontest::EngineTest {};

TEST_P(LoginSessionTest, ASecondLoginOfTheSameOperatorForcesTheFirstOut)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    ASSERT_TRUE(second.isOpen());

    CurrentOperator first = oper("t01");
    StartLoginSession(t.db(), first);
    EXPECT_TRUE(first.loggedIn);
    EXPECT_EQ(first.loginTime.time().msec(), 0);
    EXPECT_EQ(CheckOnline(t.db(), first), OnlineState::Ok);

    // Same operator elsewhere, in the same second: the token tells them apart.
    CurrentOperator other = oper("t01");
    StartLoginSession(second, other);
    EXPECT_NE(other.session, first.session);
    EXPECT_EQ(rows(t.db()), 1);
    EXPECT_EQ(CheckOnline(second, other), OnlineState::Ok);
    EXPECT_EQ(CheckOnline(t.db(), first), OnlineState::Displaced);

    // The displaced workstation's exit leaves the newer session's row alone.
    EndLoginSession(t.db(), first);
    EXPECT_EQ(rows(t.db(), QStringLiteral("Session=?"), {other.session}), 1);
    EXPECT_EQ(CheckOnline(second, other), OnlineState::Ok);
    second.close();
}

TEST_P(LoginSessionTest, ANormalExitElsewhereForcesTheFirstOutToo)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    CurrentOperator first = oper("t01");
    StartLoginSession(t.db(), first);
    CurrentOperator other = oper("t01");
    StartLoginSession(second, other);
    EndLoginSession(second, other);
    EXPECT_EQ(rows(t.db()), 0);
    EXPECT_EQ(CheckOnline(t.db(), first), OnlineState::Displaced);
    second.close();
}

TEST_P(LoginSessionTest, SwitchReplacesThePreviousOperatorsRow)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    CurrentOperator before = oper("t01");
    StartLoginSession(t.db(), before);
    CurrentOperator after = oper("e02");
    StartLoginSession(t.db(), after, &before);
    EXPECT_EQ(rows(t.db(), QStringLiteral("UNo=?"), {QStringLiteral("t01")}), 0);
    EXPECT_EQ(rows(t.db(), QStringLiteral("UNo=? and Session=?"), {QStringLiteral("e02"), after.session}), 1);
    EXPECT_EQ(CheckOnline(t.db(), after), OnlineState::Ok);

    // A switch after being displaced does not remove the newer login's row.
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    CurrentOperator elsewhere = oper("e02");
    StartLoginSession(second, elsewhere);
    CurrentOperator third = oper("t01");
    StartLoginSession(t.db(), third, &after);
    EXPECT_EQ(rows(t.db(), QStringLiteral("UNo=? and Session=?"), {QStringLiteral("e02"), elsewhere.session}), 1);
    second.close();
}

TEST_P(LoginSessionTest, CheckIsSkippedBeforeLoginAndInsideATransaction)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    CurrentOperator nobody;
    EXPECT_EQ(CheckOnline(t.db(), nobody), OnlineState::Skipped);

    CurrentOperator op = oper("t01");
    StartLoginSession(t.db(), op);
    {
        Transaction tx(t.db());
        EXPECT_EQ(CheckOnline(t.db(), op), OnlineState::Skipped);
    }
    EXPECT_EQ(CheckOnline(t.db(), op), OnlineState::Ok);
    EXPECT_EQ(CheckOnline(Db(), op), OnlineState::Unreachable);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginSessionTest, ::testing::ValuesIn(qftest::kEngines));
