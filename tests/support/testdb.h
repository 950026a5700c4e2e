#pragma once
// Databases for tests: a fresh SQLite file with the full schema, and a
// throw-away PostgreSQL server on 127.0.0.1 started once per test program.

#include "app/db.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qftest {

// A new database with the schema and seed rows.  Kind "sqlite" or "pg".
class TestDb {
public:
    // `schemaVersion` below the current one makes a database as an older
    // program left it (for the upgrade tests).
    explicit TestDb(const QString& kind = QStringLiteral("sqlite"), int schemaVersion = 0);
    ~TestDb();
    qf::Db& db() { return m_db; }
    // A second connection to the same database (another workstation).
    qf::Db openSecond(const QString& name);
    QString sqlitePath() const { return m_path; }
    QString pgDatabase() const { return m_pgDb; }
    bool ok() const { return m_db.isOpen(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_pgDb;
    QString m_kind;
    qf::Db m_db;
    static int s_counter;
};

class PgServer {
public:
    // Starts the server on first use; false when PostgreSQL is not installed.
    static bool ensure(QString* error = nullptr);
    static int port();
    static QString host() { return QStringLiteral("127.0.0.1"); }
    static QString user() { return QStringLiteral("postgres"); }
    static QString createDatabase();
    static void shutdown();
};

// The engines table-driven tests run against.
inline const char* const kEngines[] = {"sqlite", "pg"};

}  // namespace qftest

// Use in a test with a PostgreSQL parameter: fails loudly when the server
// cannot start (CI installs it), so PostgreSQL coverage is never skipped.
#define QF_REQUIRE_DB(testdb) ASSERT_TRUE((testdb).ok()) << "database could not be opened"
