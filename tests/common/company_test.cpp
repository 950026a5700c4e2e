/*
 * Tests AddCompanyIfMissing on each engine in qftest::kEngines, with a fresh TestDb in each test.
 * The tests check that the function adds a name only when it is absent and not blank, and returns
 * true only when it inserts. They also check that it takes part in the caller's transaction, and
 * that two connections adding one name at once end with a single row.
 */
#include "common/company.h"

#include "app/db.h"
#include "support/testdb.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace qf;
using qftest::TestDb;

namespace {
int companies(const Db& db, const QString& name)
{
    // The count matches the exact name, bound as a parameter.
    return db.scalar(QStringLiteral("Select count(*) from Company where CName=?"), {name}).toInt();
}
}  // namespace

class CompanyTest : public testing::TestWithParam<const char*> {};

TEST_P(CompanyTest, AddsOnlyMissingNonEmptyNames)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    // The apostrophe checks that a quote in the name does not break the statement.
    const QString name = QStringLiteral("O'Brien 商行");
    EXPECT_TRUE(AddCompanyIfMissing(db, name, 1));
    EXPECT_FALSE(AddCompanyIfMissing(db, name, 0));
    // A name of spaces only is not added.
    EXPECT_FALSE(AddCompanyIfMissing(db, QStringLiteral("  "), 0));
    EXPECT_TRUE(AddCompanyIfMissing(db, QStringLiteral("o'brien 商行"), 0));  // names are case-sensitive
    EXPECT_EQ(companies(db, name), 1);
    const auto rows = db.records(QStringLiteral("Select ANo,CTag from Company where CName=?"), {name});
    ASSERT_EQ(rows.size(), 1u);
    // The first company gets ANo "01" and the CTag of the call that inserted it, which is 1, not
    // the 0 passed later.
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(rows[0].value(1).toInt(), 1);
}

TEST_P(CompanyTest, RollsBackWithTheCallersTransaction)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    {
        Transaction tx(db);
        EXPECT_TRUE(AddCompanyIfMissing(db, QStringLiteral("新客户"), 0));
    }
    EXPECT_EQ(companies(db, QStringLiteral("新客户")), 0);
}

// Two workstations save documents for the same new customer at once: the
// second waits for the first and then finds the company there.
TEST_P(CompanyTest, TwoWorkstationsAtOnceMakeOneRow)
{
    const QString kind = QString::fromLatin1(GetParam());
    TestDb t(kind);
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    const QString name = QStringLiteral("同时新增");
    // The connection details are read before the thread starts, for the second connection to use.
    const QString pgDb = t.pgDatabase(), path = t.sqlitePath();

    // The first insert is held uncommitted, so the second connection's check has to wait on it.
    Transaction tx(db);
    ASSERT_TRUE(AddCompanyIfMissing(db, name, 0));  // not yet committed

    // The values mean: -1 still running, 1 inserted, 0 found the row already there, 2 raised
    // SqlError.
    std::atomic<int> secondResult{-1};
    std::thread second([&] {
        QString error;
        Db other = kind == QLatin1String("pg")
                       ? Db::openPostgres(qftest::PgServer::host(), qftest::PgServer::port(), pgDb,
                                          qftest::PgServer::appUser(), QString(), QStringLiteral("second"), &error)
                       : Db::openSqlite(path, QStringLiteral("second"), &error);
        try {
            secondResult = AddCompanyIfMissing(other, name, 0) ? 1 : 0;
        } catch (const SqlError& e) {
            secondResult = 2;
        }
        other.close();
    });
    // The second connection has 300 ms to show that it is blocked; if it had finished, the value
    // would no longer be -1.
    QThread::msleep(300);
    EXPECT_EQ(secondResult.load(), -1) << "the second workstation must wait";
    tx.commit();
    second.join();
    // After the commit, the second connection finds the row and returns false without an error.
    EXPECT_EQ(secondResult.load(), 0);
    EXPECT_EQ(companies(db, name), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyTest, testing::ValuesIn(qftest::kEngines));
