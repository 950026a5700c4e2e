#include "support/testdb.h"

#include "app/schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <unistd.h>

namespace qftest {

int TestDb::s_counter = 0;

namespace {
struct PgState {
    std::unique_ptr<QTemporaryDir> dir;
    QString dataDir;
    QString binDir;
    int port = 0;
    bool started = false;
    bool failed = false;
    QString error;
};

PgState& pg()
{
    static PgState s;
    return s;
}

QString findPgBin()
{
    for (const char* v : {"17", "16", "15", "14", "13"}) {
        const QString d = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(QLatin1String(v));
        if (QFile::exists(d + QStringLiteral("/initdb")))
            return d;
    }
    return {};
}

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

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
    s.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qfpg-XXXXXX"));
    s.dir->setAutoRemove(true);
    const QString base = s.dir->path();
    if (::geteuid() == 0) {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), base});
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther | QFile::ReadOther);
    }
    s.dataDir = base + QStringLiteral("/data");
    QString out;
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
    for (int attempt = 0; attempt < 5 && !s.started; ++attempt) {
        s.port = freePort();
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

QString PgServer::createDatabase()
{
    QString error;
    if (!ensure(&error)) {
        qWarning("PostgreSQL test server: %s", qPrintable(error));
        return {};
    }
    const QString name = QStringLiteral("qf_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate() % 1000000000u);
    QString e;
    qf::Db admin = qf::Db::openPostgres(host(), port(), QStringLiteral("postgres"), user(), QString(),
                                        QStringLiteral("pg-admin"), &e);
    if (!admin.isOpen()) {
        qWarning("PostgreSQL admin connection failed: %s", qPrintable(e));
        return {};
    }
    // Identifier made by this code only (digits and a fixed prefix).
    admin.exec(QStringLiteral("CREATE DATABASE ") + name);
    admin.close();
    return name;
}

void PgServer::shutdown()
{
    PgState& s = pg();
    if (!s.started)
        return;
    QString out;
    run(s.binDir + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), s.dataDir, QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")}, &out);
    s.started = false;
    s.dir.reset();
}

TestDb::TestDb(const QString& kind, int schemaVersion) : m_kind(kind)
{
    const QString conn = QStringLiteral("test-%1").arg(++s_counter);
    QString error;
    if (kind == QLatin1String("pg")) {
        m_pgDb = PgServer::createDatabase();
        if (m_pgDb.isEmpty())
            return;
        m_db = qf::Db::openPostgres(PgServer::host(), PgServer::port(), m_pgDb, PgServer::user(), QString(), conn, &error);
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("test.db"));
        m_db = qf::Db::openSqlite(m_path, conn, &error);
    }
    if (!m_db.isOpen()) {
        qWarning("test database: %s", qPrintable(error));
        return;
    }
    QString message;
    qf::CreateSchema(m_db, &message, schemaVersion > 0 ? schemaVersion : qf::kSchemaVersion);
}

TestDb::~TestDb()
{
    m_db.close();
}

qf::Db TestDb::openSecond(const QString& name)
{
    QString error;
    if (m_kind == QLatin1String("pg"))
        return qf::Db::openPostgres(PgServer::host(), PgServer::port(), m_pgDb, PgServer::user(), QString(), name, &error);
    return qf::Db::openSqlite(m_path, name, &error);
}

}  // namespace qftest
