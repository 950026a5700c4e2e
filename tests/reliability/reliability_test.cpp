// Workstations as processes on one database, working at once: afterwards
// the database holds together.  And workstations killed while they post:
// the database opens cleanly and still holds together.
//
// The short form runs in every test run.  The long form, with more
// workstations, longer runs and a hundred kills per engine:
//   QF_RELIABILITY_LONG=1 build-test/tests/test_reliability
// Both print their figures.
#include "workstations.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace qf;
using namespace reliability;

namespace {

// Any non-zero integer in QF_RELIABILITY_LONG selects the long form. Unset or non-numeric values
// read as 0, which gives the short form.
bool longForm()
{
    return qEnvironmentVariableIntValue("QF_RELIABILITY_LONG") != 0;
}

// A seed for this run, printed so a failing run can be repeated
// (QF_RELIABILITY_SEED).
quint32 runSeed()
{
    // The seed is held in a static, so every test in the process, and each client seed derived
    // from it, uses the same value. A set but non-numeric QF_RELIABILITY_SEED parses as 0.
    static const quint32 seed = qEnvironmentVariableIsSet("QF_RELIABILITY_SEED")
                                    ? quint32(qEnvironmentVariableIntValue("QF_RELIABILITY_SEED"))
                                    : QRandomGenerator::global()->generate();
    return seed;
}

// Totals for one test, printed by print. runs counts rounds, clients counts processes started,
// done and refused are the clients' operation counts, and checks and failures are those of the
// database checks.
struct Figures {
    int runs = 0;
    int clients = 0;
    qint64 done = 0;
    qint64 refused = 0;
    qint64 checks = 0;
    int kills = 0;
    int failures = 0;
};

void print(const char* engine, const char* what, const Figures& f)
{
    std::printf("[reliability] %s %s: runs=%d clients=%d done=%lld refused=%lld checks=%lld kills=%d failures=%d "
                "seed=%u\n",
                engine, what, f.runs, f.clients, static_cast<long long>(f.done), static_cast<long long>(f.refused),
                static_cast<long long>(f.checks), f.kills, f.failures, runSeed());
    std::fflush(stdout);
}

// The checks, with each failure reported; returns how many failed.
int check(const Db& db, Figures& f, const Counts* expected, const QString& when)
{
    // expected holds the summed client counts, or null after kills, where no counts are known.
    const CheckResult r = CheckDatabase(db, expected);
    f.checks += r.checks;
    // At most the first 20 failures are reported, but all of them are added to f and returned.
    for (const QString& failure : r.failures.mid(0, 20))
        ADD_FAILURE() << when.toStdString() << ": " << failure.toStdString();
    f.failures += int(r.failures.size());
    return int(r.failures.size());
}

// A fresh connection to the database, as a workstation opening it after
// the others; SQLite's own check first.
Db reopen(qftest::TestDb& t, const char* engine, Figures& f, const QString& name)
{
    Db db = t.openSecond(name);
    EXPECT_TRUE(db.isOpen()) << "the database does not open";
    // Only SQLite gets IntegrityOk, and each such run counts as one check.
    if (db.isOpen() && QLatin1String(engine) == QLatin1String("sqlite")) {
        QString answer;
        ++f.checks;
        if (!IntegrityOk(db, &answer)) {
            ++f.failures;
            ADD_FAILURE() << "integrity check: " << answer.toStdString();
        }
    }
    return db;
}

}  // namespace

// Parameterised by engine name. Each test starts from a new TestDb of that engine, seeded by Seed.
class Reliability : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
        QF_REQUIRE_DB(*t);
        Seed(*t);
    }
    const char* engine() const { return GetParam(); }

    std::unique_ptr<qftest::TestDb> t;
};

TEST_P(Reliability, WorkstationsAtOnceKeepStockDocumentsAndLedgersConsistent)
{
    // All rounds share one database, so each round starts from what the earlier rounds left
    // behind.
    const QList<int> clientCounts = longForm() ? QList<int>{2, 4, 6, 8} : QList<int>{2, 4};
    const int seconds = longForm() ? 20 : 5;
    Figures f;
    // The clients' counts over the rounds: the database holds them all.
    Counts total;
    int round = 0;
    for (const int n : clientCounts) {
        ++round;
        std::vector<std::unique_ptr<ClientProcess>> clients;
        // Each client gets its own seed, runSeed() + round*100 + id. With a run seed of 1000,
        // client 3 of round 2 gets 1203, so rerunning with the same QF_RELIABILITY_SEED repeats
        // the seeds.
        for (int id = 1; id <= n; ++id)
            clients.push_back(std::make_unique<ClientProcess>(
                *t, QLatin1String(engine()), id, runSeed() + quint32(round * 100 + id),
                QStringList{QStringLiteral("--seconds"), QString::number(seconds)}));
        Counts sum;
        for (auto& c : clients) {
            // Each client has 120 seconds beyond its run time to end. One that does not end counts
            // as a failure, but its counts are still summed.
            const bool ended = c->finish((seconds + 120) * 1000);
            EXPECT_TRUE(ended) << c->errors().toStdString();
            if (!ended)
                ++f.failures;
            for (const auto& [what, count] : c->counts())
                sum[what] += count;
        }
        f.runs += 1;
        f.clients += n;
        f.done += sum[QStringLiteral("done")];
        f.refused += sum[QStringLiteral("refused")];
        EXPECT_GT(sum[QStringLiteral("post")], 0) << "the clients posted nothing";

        // total accumulates over the rounds because the database keeps every round's work. The
        // check after round 2 compares against rounds 1 and 2 together.
        for (const auto& [what, count] : sum)
            total[what] += count;
        // A new connection per round, named check-1, check-2 and so on, is opened after all the
        // clients have ended and is closed before the next round starts.
        Db db = reopen(*t, engine(), f, QStringLiteral("check-%1").arg(round));
        ASSERT_TRUE(db.isOpen());
        check(db, f, &total, QStringLiteral("%1 clients").arg(n));
        db.close();
    }
    print(engine(), "workstations at once", f);
    EXPECT_EQ(f.failures, 0);
}

TEST_P(Reliability, WorkstationKilledWhilePostingLeavesTheDatabaseConsistent)
{
    const int kills = longForm() ? 100 : 10;
    // XOR with a fixed constant gives this test a random stream separate from the client seeds,
    // still fixed by the run seed.
    QRandomGenerator rng(runSeed() ^ 0x5bd1e995u);
    Figures f;
    // One workstation keeps working beside the ones killed, until the
    // kills are over.
    QTemporaryDir dir;
    const QString stop = dir.filePath(QStringLiteral("stop"));
    // steady, with id 1, runs for at most 900 seconds, and ends earlier once the stop file is
    // written after the kills.
    ClientProcess steady(*t, QLatin1String(engine()), 1, runSeed(),
                         QStringList{QStringLiteral("--seconds"), QStringLiteral("900"), QStringLiteral("--stop-file"), stop});
    int attempts = 0;
    // Allows at most three attempts per wanted kill. Victims get ids 2 to 8 (2 + attempts % 7), so
    // ids repeat but never take the steady client's 1.
    while (f.kills < kills && attempts < kills * 3) {
        ++attempts;
        ClientProcess victim(*t, QLatin1String(engine()), 2 + attempts % 7, rng.generate(),
                             QStringList{QStringLiteral("--posting"), QStringLiteral("--trace"), QStringLiteral("--seconds"),
                                         QStringLiteral("60")});
        // Both arguments are drawn at random, from 1 to 12 and from 0 to 2999. When no kill
        // happens, the attempt is skipped without a check.
        if (!victim.killWhilePosting(1 + int(rng.bounded(12u)), int(rng.bounded(3000u))))
            continue;
        ++f.kills;
        Db db = reopen(*t, engine(), f, QStringLiteral("after-kill-%1").arg(f.kills));
        ASSERT_TRUE(db.isOpen());
        // The first failing check ends the kills, so no further victims work on a database already
        // found damaged.
        if (check(db, f, nullptr, QStringLiteral("after kill %1").arg(f.kills)) > 0) {
            db.close();
            break;
        }
        db.close();
    }
    EXPECT_EQ(f.kills, kills) << "the workstations to kill ended before they posted";
    // Creating the stop file is what ends steady. The temporary QFile creates the file and closes
    // it at once.
    QFile(stop).open(QIODevice::WriteOnly);
    const bool ended = steady.finish(900 * 1000);
    EXPECT_TRUE(ended) << steady.errors().toStdString();
    if (!ended)
        ++f.failures;
    f.runs = 1;
    // Counts steady plus every victim started, whether killed or not.
    f.clients = 1 + attempts;
    // A counts key may be missing, so each one is read only when it is present.
    f.done = steady.counts().count(QStringLiteral("done")) ? steady.counts().at(QStringLiteral("done")) : 0;
    f.refused = steady.counts().count(QStringLiteral("refused")) ? steady.counts().at(QStringLiteral("refused")) : 0;
    Db db = reopen(*t, engine(), f, QStringLiteral("after-kills"));
    ASSERT_TRUE(db.isOpen());
    check(db, f, nullptr, QStringLiteral("after the kills"));
    db.close();
    print(engine(), "killed while posting", f);
    EXPECT_EQ(f.failures, 0);
}

// Each test runs once for every engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Reliability, testing::ValuesIn(qftest::kEngines));

// The checks find what a faulty service would leave behind.
class DamageFound : public Reliability {
protected:
    // What one workstation leaves after a few hundred operations.
    void SetUp() override
    {
        Reliability::SetUp();
        // One client with seed 7 runs 400 operations and must end within two minutes.
        ClientProcess c(*t, QLatin1String(engine()), 1, 7, QStringList{QStringLiteral("--ops"), QStringLiteral("400")});
        ASSERT_TRUE(c.finish(120000)) << c.errors().toStdString();
        // Requires posted movements (Kind>0) and a clean check, so the damage done by each case is
        // the only fault there to find.
        ASSERT_GT(t->db().scalar(QStringLiteral("Select count(*) from StockMove where Kind>0")).toInt(), 0);
        const CheckResult r = CheckDatabase(t->db());
        ASSERT_TRUE(r.failures.isEmpty()) << r.failures.join(u'\n').toStdString();
    }
};

TEST_P(DamageFound, EachKindOfDamageFailsACheck)
{
    // Each case breaks one rule. A case may hold several statements separated by ';', and they run
    // one by one.
    const struct {
        const char* damage;
        const char* sql;
    } cases[] = {
        {"stock changed without the journal", "Update GoodsStock set Stock=Stock+1 where GID=(Select min(GID) from GoodsStock)"},
        {"stock below zero, journal and all",
         "Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty) Select GID,StockNo,0,'',0,-Stock-1 from GoodsStock "
         "where GID=(Select min(GID) from GoodsStock);"
         "Update GoodsStock set Stock=-1 where GID=(Select min(GID) from GoodsStock)"},
        {"a movement lost", "Delete from StockMove where rid=(Select max(rid) from StockMove where Kind>0)"},
        {"a posting without its status", "Update InOrderC set Tag=0 where Tag=1"},
        {"a status without its posting", "Update OutOrder set Tag=1 where Tag=0"},
        {"lines without their document", "Insert into OutOrderSub(OrderNo,GNo,GName,GCount,GPrice) values('X','G1','G1',1,1)"},
        {"a stored total off its lines", "Update InOrderC set AllMoney=AllMoney+0.01"},
        {"a posted document's lines changed", "Update InOrderCSub set GCount=GCount+1 where OrderNo in (Select OrderNo from InOrderC where Tag=1)"},
    };
    // A new RulesOff on each iteration, so each case meets the undamaged data.
    for (const auto& c : cases) {
        // The database itself refuses each of these (app/dbposting.h); the
        // checks must still find them where its rules were taken away.
        qftest::RulesOff off(*t);
        // Each statement must change at least one row. Otherwise the data lacked what the case
        // damages, and the check below would prove nothing. No case ends in ';', so no empty
        // statement is run.
        for (const QString& sql : QString::fromUtf8(c.sql).split(u';'))
            EXPECT_GT(off.db().execute(sql), 0) << c.damage << ": nothing of that kind to damage";
        EXPECT_FALSE(CheckDatabase(off.db()).failures.isEmpty()) << c.damage;
        // Left unchanged: the transaction rolls back.
    }
    // Through the test's own connection, the data is clean again after all the cases.
    EXPECT_TRUE(CheckDatabase(t->db()).failures.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DamageFound, testing::ValuesIn(qftest::kEngines));
