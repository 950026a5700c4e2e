#pragma once
// Databases for tests: a fresh SQLite file with the full schema, and a
// throw-away PostgreSQL server on 127.0.0.1 started once per test program.

#include "app/db.h"
#include "app/dbroles.h"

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
    // PostgreSQL: a connection as the database's owner, for what only an
    // administrator does (upgrades, restores, putting opening stock in
    // place); a database of a version before the roles belongs to the
    // server's superuser that made it.  SQLite: a second connection.
    qf::Db openOwner(const QString& name);
    // The owner's connection, opened once and kept (PostgreSQL); db() on
    // SQLite, which has no roles.
    qf::Db& owner();
    // Puts stock in place as the opening stock an administrator records: a
    // movement of kind 0 that brings the stock row to `qty` (the journal
    // moves the stock, app/dbposting.h).
    void setOpeningStock(qint64 gid, double qty, const QString& stockNo = QStringLiteral("01"));
    // Runs one statement with the database's own rules off (see RulesOff),
    // committed at once.  Returns the rows it changed.
    int withoutRules(const QString& sql, const QVariantList& params = {});
    // A live session of the operator, as a login leaves it; returns its
    // token.  The operator functions of PostgreSQL check it
    // (app/dboperators.h).
    QString startSession(const QString& uno);
    QString sqlitePath() const { return m_path; }
    QString pgDatabase() const { return m_pgDb; }
    bool ok() const { return m_db.isOpen(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_pgDb;
    QString m_kind;
    QString m_pgUser;   // the role the tests work as
    QString m_pgOwner;  // the role that owns the schema
    qf::Db m_db;
    qf::Db m_owner;
    static int s_counter;
};

// A connection on which the database's own rules (triggers and foreign
// keys, app/dbposting.h, app/dbintegrity.h, app/dbaudit.h) are off: for
// set-up the program itself never does (a document posted without
// movements for a report's test, a stock row taken away) and for damage a
// check must find.  PostgreSQL: the superuser with
// session_replication_role = replica; SQLite: the test connection with its
// triggers dropped.  Everything runs in one transaction, rolled back unless
// committed; SQLite's triggers are back afterwards either way.
class RulesOff {
public:
    explicit RulesOff(TestDb& t);
    ~RulesOff();
    RulesOff(const RulesOff&) = delete;
    RulesOff& operator=(const RulesOff&) = delete;
    const qf::Db& db() const { return m_pg.isValid() ? m_pg : m_t.db(); }
    // Lets the table take rows that break its CHECK constraints, as an older
    // database upgraded with them holds (PostgreSQL: the constraints are
    // dropped and come back NOT VALID on commit; SQLite's are triggers,
    // already off).
    void admitBrokenRows(const QString& table);
    void commit();

private:
    TestDb& m_t;
    qf::Db m_pg;
    QStringList m_triggers;
    QStringList m_checks;  // "ALTER TABLE ... ADD CONSTRAINT ..." to run on commit
    std::unique_ptr<qf::Transaction> m_tx;
};

class PgServer {
public:
    // Starts the server on first use; false when PostgreSQL is not installed.
    static bool ensure(QString* error = nullptr);
    static int port();
    static QString host() { return QStringLiteral("127.0.0.1"); }
    // The server's superuser, which creates the test databases.
    static QString user() { return QStringLiteral("postgres"); }
    // The roles every test database of the server is made with
    // (app/dbroles.h): the owner, and the application role the tests and
    // the program's workstations log in as.
    static qf::DbRoles roles();
    static QString appUser() { return roles().app; }
    static QString createDatabase();
    // A new database with the current schema, made by the administrator
    // with the roles above: a copy of one made once per test program
    // (making the schema with its triggers and functions takes seconds).
    static QString createSchemaDatabase();
    static void shutdown();
};

// The engines table-driven tests run against.
inline const char* const kEngines[] = {"sqlite", "pg"};

}  // namespace qftest

// Use in a test with a PostgreSQL parameter: fails loudly when the server
// cannot start (CI installs it), so PostgreSQL coverage is never skipped.
#define QF_REQUIRE_DB(testdb) ASSERT_TRUE((testdb).ok()) << "database could not be opened"
