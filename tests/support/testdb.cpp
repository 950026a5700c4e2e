/*
 * Gives each test a fresh database with the application schema, either in SQLite or on a private
 * PostgreSQL server. The server is started on first need in a temporary directory, and its state
 * lives in one function-local PgState. Databases on it get random names; those with the current
 * schema are copied from a model database built once. SQLite tests copy a model file in the same
 * way. TestDb holds the test's connection and opens further ones as the application user or as the
 * owner. RulesOff suspends triggers and checks so broken rows can be stored, then restores them on
 * commit.
 */
#include "support/testdb.h"
#include "support/documentoflines.h"

#include "app/schema.h"
#include "common/documenttables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QTcpServer>
#include <unistd.h>

namespace qftest {

// Numbers connection names test-1, test-2, and so on, so every TestDb gets a distinct Qt
// connection name.
int TestDb::s_counter = 0;

namespace {
// Once failed is set, later ensure calls return the stored error without retrying.
struct PgState {
    std::unique_ptr<QTemporaryDir> dir;
    QString dataDir;
    QString binDir;
    int port = 0;
    bool started = false;
    bool failed = false;
    QString error;
    QString model;  // the database with the current schema the others copy
};

PgState& pg()
{
    static PgState s;
    return s;
}

// Looks in the Debian layout, newest major version first, and takes the first directory that has
// initdb; an empty result means none was found.
QString findPgBin()
{
    for (const char* v : {"17", "16", "15", "14", "13"}) {
        const QString d = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(QLatin1String(v));
        if (QFile::exists(d + QStringLiteral("/initdb")))
            return d;
    }
    return {};
}

// Port 0 lets the system choose a free port, which is read back and released for the server to
// bind.
int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

// PostgreSQL refuses to run its tools as root, so under root they are run as the postgres user via
// runuser. stdout and stderr are joined into out. Success requires a normal exit with code 0
// within 60 s.
bool run(const QString& program, const QStringList& args, QString* out)
{
    QProcess p;
    const bool root = ::geteuid() == 0;
    if (root)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(60000)) {
        *out = QStringLiteral("timeout: ") + program;
        return false;
    }
    *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}  // namespace

bool PgServer::ensure(QString* error)
{
    PgState& s = pg();
    if (s.started)
        return true;
    if (s.failed) {
        if (error)
            *error = s.error;
        return false;
    }
    s.binDir = findPgBin();
    if (s.binDir.isEmpty()) {
        s.failed = true;
        s.error = QStringLiteral("PostgreSQL server binaries not found");
        if (error)
            *error = s.error;
        return false;
    }
    // The directory is removed when shutdown resets it or when the static state is destroyed.
    s.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qfpg-XXXXXX"));
    s.dir->setAutoRemove(true);
    const QString base = s.dir->path();
    // Under root, the directory is handed to postgres and made traversable by others, so that
    // account can create the data directory and socket inside it.
    if (::geteuid() == 0) {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), base});
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther | QFile::ReadOther);
    }
    s.dataDir = base + QStringLiteral("/data");
    QString out;
    // Trust authentication lets every later connection log in without a password.
    if (!run(s.binDir + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), s.dataDir, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
             &out)) {
        s.failed = true;
        s.error = QStringLiteral("initdb failed: ") + out;
        if (error)
            *error = s.error;
        return false;
    }
    // Up to five attempts, each on a newly chosen port, in case another process took the previous
    // one.
    for (int attempt = 0; attempt < 5 && !s.started; ++attempt) {
        s.port = freePort();
        // The Unix socket is placed in the temporary directory. Durability settings are turned off
        // because the data is thrown away.
        const QString opts = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                            "-c synchronous_commit=off -c full_page_writes=off")
                                 .arg(s.port)
                                 .arg(base);
        s.started = run(s.binDir + QStringLiteral("/pg_ctl"),
                        {QStringLiteral("-D"), s.dataDir, QStringLiteral("-l"), base + QStringLiteral("/server.log"),
                         QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"), opts,
                         QStringLiteral("start")},
                        &out);
    }
    if (!s.started) {
        s.failed = true;
        s.error = QStringLiteral("pg_ctl start failed: ") + out;
        if (error)
            *error = s.error;
    }
    return s.started;
}

int PgServer::port()
{
    return pg().port;
}

namespace {
// A new database, empty or a copy of `model`.
QString makeDatabase(const QString& model)
{
    QString error;
    if (!PgServer::ensure(&error)) {
        qWarning("PostgreSQL test server: %s", qPrintable(error));
        return {};
    }
    // For example qf_4242_123456789: the process id plus a random number below one billion.
    const QString name = QStringLiteral("qf_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate() % 1000000000u);
    QString e;
    qf::Db admin = qf::Db::openPostgres(PgServer::host(), PgServer::port(), QStringLiteral("postgres"), PgServer::user(),
                                        QString(), QStringLiteral("pg-admin"), &e);
    if (!admin.isOpen()) {
        qWarning("PostgreSQL admin connection failed: %s", qPrintable(e));
        return {};
    }
    // Identifiers made by this code only (digits and a fixed prefix).
    admin.exec(QStringLiteral("CREATE DATABASE ") + name + (model.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + model));
    admin.close();
    return name;
}
}  // namespace

QString PgServer::createDatabase()
{
    return makeDatabase({});
}

// The first call builds the model with CreateSchema and the roles, then copies it. If building
// fails, model stays empty and the next call tries again.
QString PgServer::createSchemaDatabase()
{
    QString& model = pg().model;
    if (model.isEmpty()) {
        const QString name = makeDatabase({});
        if (name.isEmpty())
            return {};
        QString e, message;
        qf::Db admin = qf::Db::openPostgres(host(), port(), name, user(), QString(), QStringLiteral("pg-model"), &e);
        try {
            if (!admin.isOpen() || !qf::CreateSchema(admin, &message, qf::kSchemaVersion, roles()))
                qWarning("PostgreSQL model database: %s %s", qPrintable(e), qPrintable(message));
            else
                model = name;
        } catch (const qf::SqlError& err) {
            qWarning("PostgreSQL model database: %s", err.what());
        }
        admin.close();  // a database copied from has no connections
        if (model.isEmpty())
            return {};
    }
    return makeDatabase(model);
}

// An immediate stop. Clearing model makes a server started later build a fresh model.
void PgServer::shutdown()
{
    PgState& s = pg();
    if (!s.started)
        return;
    QString out;
    run(s.binDir + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), s.dataDir, QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")}, &out);
    s.started = false;
    s.model.clear();
    s.dir.reset();
}

qf::DbRoles PgServer::roles()
{
    return {QStringLiteral("qftest_owner"), QStringLiteral("qftest_app")};
}

namespace {
// The connection is returned even when it did not open, after a warning, so callers check isOpen.
qf::Db openPg(const QString& database, const QString& user, const QString& conn)
{
    QString error;
    qf::Db db = qf::Db::openPostgres(PgServer::host(), PgServer::port(), database, user, QString(), conn, &error);
    if (!db.isOpen())
        qWarning("test database as %s: %s", qPrintable(user), qPrintable(error));
    return db;
}
}  // namespace

namespace {
// A SQLite database with the current schema, made once per test program;
// each test gets a copy of the file (making the schema with its triggers
// takes seconds).  The model is closed, so copying it is safe.
QString sqliteModel()
{
    // The static directory keeps the model file alive for the whole program.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (path.isEmpty()) {
        dir = std::make_unique<QTemporaryDir>();
        const QString file = dir->filePath(QStringLiteral("model.db"));
        QString error, message;
        qf::Db db = qf::Db::openSqlite(file, QStringLiteral("sqlite-model"), &error);
        if (db.isOpen() && qf::CreateSchema(db, &message))
            path = file;
        else
            qWarning("SQLite model database: %s %s", qPrintable(error), qPrintable(message));
        db.close();
    }
    return path;
}
}  // namespace

// Any kind other than "pg" means SQLite. A schemaVersion of 0 or below means the current version.
TestDb::TestDb(const QString& kind, int schemaVersion) : m_kind(kind)
{
    const QString conn = QStringLiteral("test-%1").arg(++s_counter);
    const int version = schemaVersion > 0 ? schemaVersion : qf::kSchemaVersion;
    QString error;
    QString message;
    if (kind == QLatin1String("pg")) {
        // Below kRolesVersion there are no roles, so the test and the owner both connect as the
        // server's administrator.
        const bool roles = version >= qf::kRolesVersion;
        m_pgUser = roles ? PgServer::appUser() : PgServer::user();
        m_pgOwner = roles ? PgServer::roles().owner : PgServer::user();
        // Only the current version can be copied from the model; older versions are built fresh
        // below.
        if (version == qf::kSchemaVersion) {
            m_pgDb = PgServer::createSchemaDatabase();
            if (!m_pgDb.isEmpty())
                m_db = openPg(m_pgDb, m_pgUser, conn);
            return;
        }
        m_pgDb = PgServer::createDatabase();
        if (m_pgDb.isEmpty())
            return;
        // The schema is made by the server's administrator, as
        // `qingfeng --init-db` does; the tests then work as a workstation,
        // in the application role.  A database of a version before the
        // roles stays the administrator's, as an older program left it.
        m_db = openPg(m_pgDb, PgServer::user(), conn);
        if (!m_db.isOpen())
            return;
        qf::CreateSchema(m_db, &message, version, PgServer::roles());
        // The administrator connection is closed and the same connection name is reopened as the
        // application user.
        if (roles) {
            m_db.close();
            m_db = openPg(m_pgDb, m_pgUser, conn);
        }
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("test.db"));
    // The copy is only tried for the current version; otherwise, or if copying fails, the schema
    // is created in the new file below.
    const bool copied = version == qf::kSchemaVersion && !sqliteModel().isEmpty() && QFile::copy(sqliteModel(), m_path);
    m_db = qf::Db::openSqlite(m_path, conn, &error);
    if (!m_db.isOpen()) {
        qWarning("test database: %s", qPrintable(error));
        return;
    }
    if (!copied)
        qf::CreateSchema(m_db, &message, version);
}

TestDb::~TestDb()
{
    m_owner.close();
    m_db.close();
}

// SQLite has no roles, so the test's own connection serves as owner. On PostgreSQL a
// "<conn>-owner" connection is opened on first use.
qf::Db& TestDb::owner()
{
    if (m_kind != QLatin1String("pg"))
        return m_db;
    if (!m_owner.isOpen())
        m_owner = openOwner(m_db.connectionName() + QStringLiteral("-owner"));
    return m_owner;
}

// Records the difference as one stock move. For example, stock 3 with qty 5 inserts +2, and equal
// amounts insert nothing. With no GoodsStock row the full qty is inserted, even when it is 0.
void TestDb::setOpeningStock(qint64 gid, double qty, const QString& stockNo)
{
    const qf::Db& o = owner();
    const QVariant now = o.scalar(QStringLiteral("Select Stock from GoodsStock where GID=? and StockNo=?"), {gid, stockNo});
    const double change = qf::roundQty(qty - (now.isValid() ? now.toDouble() : 0.0));
    if (now.isValid() && change == 0.0)
        return;
    o.execute(QStringLiteral("Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty,MoveDate,Operator) "
                             "values(?,?,0,'',0,?,?,'')"),
              {gid, stockNo, change, QDateTime::currentDateTime()});
}

// The statement runs inside RulesOff and is committed, so triggers and checks are back afterwards;
// the count of affected rows is returned.
int TestDb::withoutRules(const QString& sql, const QVariantList& params)
{
    RulesOff off(*this);
    const int n = off.db().execute(sql, params);
    off.commit();
    return n;
}

// The upsert keeps one LoginUser row per UNo, replacing its time and token. The random part makes
// each returned token new.
QString TestDb::startSession(const QString& uno)
{
    const QString token = QStringLiteral("test-session-%1-%2").arg(uno).arg(QRandomGenerator::global()->generate());
    owner().execute(QStringLiteral("Insert into LoginUser(UNo,LoginTime,Session) values(?,?,?) "
                                   "on conflict (UNo) do update set LoginTime=excluded.LoginTime, Session=excluded.Session"),
                    {uno, QDateTime::currentDateTime(), token});
    return token;
}

// On PostgreSQL, an administrator connection in replica mode skips ordinary triggers, and
// everything runs in its own transaction. On SQLite, every trigger is dropped inside a transaction
// on the test connection, and its CREATE statement is kept for commit.
RulesOff::RulesOff(TestDb& t) : m_t(t)
{
    if (!t.pgDatabase().isEmpty()) {
        QString error;
        // Gives each RulesOff a distinct connection name.
        static int n = 0;
        m_pg = qf::Db::openPostgres(PgServer::host(), PgServer::port(), t.pgDatabase(), PgServer::user(), QString(),
                                    QStringLiteral("rules-off-%1").arg(++n), &error);
        m_pg.exec(QStringLiteral("SET session_replication_role = replica"));
        m_tx = std::make_unique<qf::Transaction>(m_pg);
        return;
    }
    m_tx = std::make_unique<qf::Transaction>(t.db());
    QSqlQuery q = t.db().exec(QStringLiteral("select name, sql from sqlite_master where type='trigger'"));
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        m_triggers << q.value(1).toString();
    }
    for (const QString& name : names)  // names from the catalogue
        t.db().exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
}

// PostgreSQL only: drops the table's check constraints and keeps ADD ... NOT VALID statements.
// Re-adding them that way does not test the rows already stored.
void RulesOff::admitBrokenRows(const QString& table)
{
    if (!m_pg.isValid())
        return;
    QSqlQuery q = m_pg.exec(QStringLiteral("select conname, pg_get_constraintdef(oid) from pg_constraint "
                                           "where contype='c' and conrelid=to_regclass(?)"),
                            {table});
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        m_checks << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 NOT VALID")
                        .arg(table, q.value(0).toString(), q.value(1).toString());
    }
    for (const QString& name : names)  // names from the catalogue
        m_pg.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, name));
}

// Triggers and checks are restored before the commit so they land in the same transaction. Only
// one of the two lists is ever filled.
void RulesOff::commit()
{
    if (!m_pg.isValid())
        for (const QString& sql : std::as_const(m_triggers))
            m_t.db().exec(sql);
    for (const QString& sql : std::as_const(m_checks))
        m_pg.exec(sql);
    m_triggers.clear();
    m_checks.clear();
    m_tx->commit();
}

RulesOff::~RulesOff()
{
    m_tx.reset();  // rolls back what was not committed, the dropped triggers too
    m_pg.close();
}

// A further connection to the same database as the application user; for SQLite, the same file
// under another connection name.
qf::Db TestDb::openSecond(const QString& name)
{
    QString error;
    if (m_kind == QLatin1String("pg"))
        return openPg(m_pgDb, m_pgUser, name);
    return qf::Db::openSqlite(m_path, name, &error);
}

qf::Db TestDb::openOwner(const QString& name)
{
    QString error;
    if (m_kind == QLatin1String("pg"))
        return openPg(m_pgDb, m_pgOwner, name);
    return qf::Db::openSqlite(m_path, name, &error);
}

// The header table is guessed by chopping "Sub", and documentTables overrides the guess when it
// lists the lines table. The not-exists guard makes a repeated call add nothing.
void addDocumentOfLines(const qf::Db& db, const QString& linesTable, const QString& orderNo)
{
    QString header = linesTable;
    header.chop(3);  // "ZCOrderSub" -> "ZCOrder"
    for (const qf::DocumentTables& d : qf::documentTables())
        if (d.lines == linesTable)
            header = d.header;
    db.execute(QStringLiteral("Insert into %1(OrderNo) Select ? where not exists (Select 1 from %1 where OrderNo=?)").arg(header),
               {orderNo, orderNo});
}

}  // namespace qftest
