#pragma once
// Several workstations, as processes, on one database: the data they share,
// the client program they run, and the checks the database must pass after
// whatever they did (and however they ended).

#include "app/db.h"
#include "support/testdb.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace reliability {

// Workstation numbers the seed data has goods and companies of its own for.
inline constexpr int kMaxClients = 9;

// Goods, stock, companies with opening balances: shared ones and some of
// each workstation's own.
void Seed(qftest::TestDb& t);

// What one client program reported on its last line ("done=3 refused=1 ...").
using Counts = std::map<QString, qint64>;
Counts ParseCounts(const QString& line);

// One client program on the database.
class ClientProcess {
public:
    ClientProcess(qftest::TestDb& db, const QString& engine, int id, quint32 seed, const QStringList& extra);
    ~ClientProcess();
    // Waits for the end; false when it did not end in time or ended badly.
    bool finish(int timeoutMs);
    // Waits for `n` "post" lines, then kills the process (SIGKILL).  False
    // when it ended before.
    bool killWhilePosting(int n, int delayUs);
    const Counts& counts() const { return m_counts; }
    QString errors() const { return m_errors; }

private:
    QProcess m_p;
    Counts m_counts;
    QString m_errors;
};

// The result of the checks: what failed, and how many checks ran.
struct CheckResult {
    QStringList failures;
    qint64 checks = 0;
    void expect(bool ok, const QString& what)
    {
        ++checks;
        if (!ok)
            failures << what;
    }
};

// Every check of a consistent database, in one snapshot on `db`:
//  * each stock row equals the sum of its movement journal, and no journal
//    sum is left without a stock row; no stock is below zero;
//  * no document number twice in a table, no line without its document;
//  * per document, the journal is a legal history (post, then un-post or
//    reverse, ...): each reversal or un-posting takes back exactly what the
//    posting before it moved, a posted document moved exactly its lines, and
//    its status is the one its history ends in;
//  * stored totals equal the sums of the lines;
//  * the ledger balances of every company equal a recomputation from the
//    documents' lines and charges.
// `expected` (the clients' summed counts, when every client ended normally)
// adds: every action reported done is in the database exactly once.
CheckResult CheckDatabase(const qf::Db& db, const Counts* expected = nullptr);

// SQLite: PRAGMA integrity_check answers "ok".
bool IntegrityOk(const qf::Db& db, QString* answer);

}  // namespace reliability
