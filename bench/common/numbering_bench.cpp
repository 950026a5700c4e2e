// Document numbers: the next sales number on the five-year shop (90,000
// numbers taken) beside the plain largest-number query, and saving numbered
// documents from two workstations at once beside the same inserts with
// numbers fixed in advance.
#include "common/numbering.h"
#include "common/documenttables.h"
#include "support/benchdb.h"
#include "support/pairs.h"
#include "support/shop.h"

#include <QSqlQuery>
#include <atomic>
#include <thread>

using namespace qf;

namespace {

constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

template <const char* Engine>
void NextOurs(benchmark::State& state)
{
    // The five-year shop is shared, and nothing is inserted here, so every iteration asks for the
    // next number against the same table.
    const Db& db = qfbench::FiveYearShop(Engine);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetOrderNo(db, Kind::OutOrder));
}

template <const char* Engine>
void NextReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    for (auto _ : state) {
        QSqlQuery q(db.handle());
        // The reference only reads the largest existing number; it does not form the next one.
        q.exec(QStringLiteral("select max(OrderNo) from OutOrder"));
        q.next();
        benchmark::DoNotOptimize(q.value(0).toString());
    }
}

// Two workstations each save kPerClient expense-voucher headers at once.
constexpr int kPerClient = 50;

template <const char* Engine, bool Numbered>
void TwoClients(benchmark::State& state)
{
    // Static per template instantiation: each of the four TwoClients variants builds its own fresh
    // database once and keeps it across repetitions until AtEnd releases it.
    static std::unique_ptr<qftest::TestDb> t;
    if (!t) {
        t = qfbench::FreshDb(Engine);
        qfbench::AtEnd([] { t.reset(); });
    }
    // The counter keeps growing across iterations and repetitions, so the first fixed number is
    // F000000000 and later rounds never collide with rows already saved.
    static std::atomic<int> fixed{0};  // numbers fixed in advance stay unique across runs
    std::atomic<int> failures{0};
    // The round goes into each connection name, so client 1 in round 3 opens "bench-numbering-1-3"
    // and never reuses a name from an earlier round.
    static int round = 0;
    for (auto _ : state) {
        ++round;
        auto client = [&](int id) {
            QString error;
            Db db = t->db().openAnother(QStringLiteral("bench-numbering-%1-%2").arg(id).arg(round), &error);
            // A connection that cannot be opened counts as a failure and the client stops; the
            // benchmark is marked failed after the loop.
            if (!db.isOpen()) {
                ++failures;
                return;
            }
            try {
                for (int i = 0; i < kPerClient; ++i) {
                    auto insert = [&](const QString& no) {
                        db.execute(QStringLiteral("insert into ZCOrder(OrderNo,OrderDate,Company,AllMoney,Tag,XJTag) "
                                                  "values(?,?,'基准',1,0,0)"),
                                   {no, QStringLiteral("2026-11-30")});
                    };
                    if (Numbered) {
                        InsertWithOrderNo(db, Kind::ZCOrder, QString(), insert);
                    } else {
                        // Each fixed-number insert gets its own transaction, so both variants
                        // commit once per saved voucher.
                        Transaction tx(db);
                        insert(QStringLiteral("F%1").arg(fixed++, 9, 10, QLatin1Char('0')));
                        tx.commit();
                    }
                }
            } catch (const SqlError&) {
                // An SqlError from either path ends that client's loop, and the run is reported as
                // failed.
                ++failures;
            }
            db.close();
        };
        std::thread a(client, 1), b(client, 2);
        a.join();
        b.join();
    }
    if (failures > 0)
        state.SkipWithError("a client failed");
    // Each iteration saves 2 × 50 = 100 vouchers; the rate counter reports saves per second.
    state.counters["saves"] = benchmark::Counter(2.0 * kPerClient, benchmark::Counter::kIsIterationInvariantRate);
}

// Runs during static initialization, so the pairs exist before the benchmark main starts.
const bool registered = [] {
    qfbench::RegisterPair("NextSalesNumber90k/sqlite", NextOurs<kSqlite>, NextReference<kSqlite>);
    qfbench::RegisterPair("NextSalesNumber90k/pg", NextOurs<kPg>, NextReference<kPg>);
    qfbench::RegisterPair("Numbering2Connections100/sqlite", TwoClients<kSqlite, true>, TwoClients<kSqlite, false>);
    qfbench::RegisterPair("Numbering2Connections100/pg", TwoClients<kPg, true>, TwoClients<kPg, false>);
    return true;
}();

}  // namespace
