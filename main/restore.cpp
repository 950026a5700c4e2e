#include "main/restore.h"

#include "app/dbsession.h"
#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "common/refusal.h"
#include "main/maintenance.h"
#include "main/pgtools.h"
#include "session/loginsession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>

namespace qf {

namespace {

Refusal notOurs(const QString& path)
{
    return Refusal(QStringLiteral("所选文件不是本程序的数据库备份，不能恢复：\n") + path, {}, Refusal::Box::Warning);
}

Refusal damaged(const QString& why)
{
    return Refusal(QStringLiteral("备份文件已损坏，不能恢复：\n") + why, {}, Refusal::Box::Warning);
}

void checkVersion(int version)
{
    if (version > kSchemaVersion)
        throw Refusal(QStringLiteral("备份来自较新版本的程序（数据版本 %1），本程序只能恢复到版本 %2 的备份。")
                          .arg(version)
                          .arg(kSchemaVersion),
                      {}, Refusal::Box::Warning);
    if (version < 1)
        throw Refusal(QStringLiteral("备份中没有数据版本信息，不能恢复。"), {}, Refusal::Box::Warning);
}

// ------------------------------------------------------------ SQLite

// A backup file opened read-only by SQLite itself.
class SqliteFile {
public:
    explicit SqliteFile(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw notOurs(path);
    }
    ~SqliteFile() { sqlite3_close(m_h); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_h; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_h)); }
    int errorCode() const { return sqlite3_errcode(m_h); }

    // The first column of every row; false with error() when it fails.
    bool column(const char* sql, QStringList& out) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_h, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* m_h = nullptr;
};

int checkSqliteBackup(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw notOurs(path);
    if (IsOpenSqliteFile(path))
        throw Refusal(QStringLiteral("所选文件是正在使用的数据库本身，不能用它恢复。"), {}, Refusal::Box::Warning);
    SqliteFile f(path);
    QStringList tables;
    if (!f.column("select name from sqlite_master where type='table'", tables)) {
        if (f.errorCode() == SQLITE_NOTADB)
            throw notOurs(path);
        throw damaged(f.error());
    }
    for (const char* needed : {"SchemaInfo", "TUser", "Goods", "GoodsStock", "OutOrder"})
        if (!tables.contains(QLatin1String(needed), Qt::CaseInsensitive))
            throw notOurs(path);
    QStringList check;
    if (!f.column("PRAGMA quick_check", check))
        throw damaged(f.error());
    if (check != QStringList{QStringLiteral("ok")})
        throw damaged(check.join(u'\n'));
    QStringList version;
    if (!f.column("select max(Version) from SchemaInfo", version) || version.isEmpty())
        throw damaged(f.error());
    const int v = version.first().toInt();
    checkVersion(v);
    return v;
}

void restoreSqlite(const Db& db, const QString& path)
{
    sqlite3* dest = SqliteHandle(db);
    if (!dest)
        throw Refusal(QStringLiteral("不能取得数据库连接。"));
    SqliteFile src(path);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", src.handle(), "main");
    if (!b)
        throw Refusal(QStringLiteral("数据恢复失败：") + QString::fromUtf8(sqlite3_errmsg(dest)));
    // Another workstation writing holds the lock for a moment: wait for it
    // (up to half a minute) rather than fail.
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 300; ++tries) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(100);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw Refusal(QStringLiteral("数据恢复失败：") + QString::fromUtf8(sqlite3_errstr(rc)));
}

// ------------------------------------------------------------ PostgreSQL

QString pgRestoreProgram()
{
    const QString program = PostgresProgram(QStringLiteral("pg_restore"));
    if (program.isEmpty())
        throw Refusal(QStringLiteral("本机没有安装 PostgreSQL 的恢复程序 pg_restore，无法恢复服务器数据库。"
                                     "请安装 postgresql-client，或在服务器上用 pg_restore 恢复。"));
    return program;
}

// Runs pg_restore without a database, printing to standard output.
QString pgRestoreOutput(const QStringList& args, QString* error)
{
    QProcess p;
    p.start(pgRestoreProgram(), args);
    if (!p.waitForFinished(10 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tables an archive holds (lower case, as PostgreSQL names them);
// empty when the file is no pg_dump archive.
QStringList archiveTables(const QString& path)
{
    QString error;
    const QString list = pgRestoreOutput({QStringLiteral("--list"), path}, &error);
    QStringList tables;
    if (!error.isEmpty())
        return tables;
    static const QRegularExpression table(QStringLiteral(R"(\bTABLE \S+ (\w+) )"));
    for (auto it = table.globalMatch(list); it.hasNext();)
        tables << it.next().captured(1).toLower();
    return tables;
}

int checkPostgresBackup(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw notOurs(path);
    const QStringList tables = archiveTables(path);
    for (const char* needed : {"schemainfo", "tuser", "goods", "goodsstock", "outorder"})
        if (!tables.contains(QLatin1String(needed)))
            throw notOurs(path);
    QString error;
    // The version rows, as pg_restore would load them.
    const QString data = pgRestoreOutput({QStringLiteral("--data-only"), QStringLiteral("--table=schemainfo"),
                                          QStringLiteral("--file=-"), path},
                                         &error);
    if (!error.isEmpty())
        throw damaged(error);
    int version = 0;
    bool inCopy = false;
    for (const QString& line : data.split(u'\n')) {
        if (line.startsWith(QLatin1String("COPY ")))
            inCopy = true;
        else if (line == QLatin1String("\\."))
            inCopy = false;
        else if (inCopy)
            version = std::max(version, line.trimmed().toInt());
    }
    checkVersion(version);
    return version;
}

// The foreign keys of the schema, as statements that drop them and that
// make them again.
struct ForeignKeys {
    QStringList drop;
    QStringList make;
};

ForeignKeys foreignKeys(const Db& db)
{
    ForeignKeys f;
    QSqlQuery q = db.exec(QStringLiteral("select conrelid::regclass::text, quote_ident(conname), pg_get_constraintdef(oid) "
                                         "from pg_constraint where contype='f' and connamespace=current_schema()::regnamespace"));
    while (q.next()) {  // names and definitions as the catalogue writes them
        f.drop << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(q.value(0).toString(), q.value(1).toString());
        f.make << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3")
                      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    }
    return f;
}

void runAll(const Db& db, const QStringList& statements)
{
    Transaction tx(db);
    for (const QString& sql : statements)
        db.exec(sql);
    tx.commit();
}

void restorePostgres(const Db& db, const QString& path)
{
    const QSqlDatabase h = db.handle();
    // A backup of an older version has no foreign keys on its tables, and
    // ours would stop --clean from dropping the indexes they rest on: they
    // go first (the upgrade after the restore makes them again), and come
    // back when the restore fails.
    const ForeignKeys keys = foreignKeys(db);
    runAll(db, keys.drop);
    const QString err = RunPostgresProgram(pgRestoreProgram(),
                                           QStringList{QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                                       QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                                       QStringLiteral("--single-transaction"),
                                                       QStringLiteral("--exit-on-error")} +
                                               PostgresConnectionArgs(h) + QStringList{path},
                                           h);
    if (!err.isEmpty()) {
        runAll(db, keys.make);
        throw Refusal(QStringLiteral("数据恢复失败：") + err, {}, Refusal::Box::Warning);
    }
    // --clean replaces the tables the archive holds; tables a newer
    // version added go too, so the database is the backup's (the upgrade
    // then makes them anew).
    const QStringList kept = archiveTables(path);
    QStringList extra;
    QSqlQuery q = db.exec(QStringLiteral("select table_name from information_schema.tables "
                                         "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
    while (q.next())
        if (!kept.contains(q.value(0).toString().toLower()))
            extra << q.value(0).toString();
    Transaction tx(db);
    for (const QString& table : extra)  // names read from the catalogue, quoted as identifiers
        db.exec(QStringLiteral("DROP TABLE \"") + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"');
    tx.commit();
}

}  // namespace

int CheckBackup(const Db& db, const QString& backup)
{
    return db.engine() == Engine::PostgreSQL ? checkPostgresBackup(backup) : checkSqliteBackup(backup);
}

QStringList OtherSessions(const Db& db, const CurrentOperator& op)
{
    // Session tokens are the database's secret: this workstation's row is
    // recognised by asking whether it is still alive.
    const bool mine = !op.session.isEmpty() && SessionAlive(db, op);
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select UNo from LoginUser order by UNo"));
    while (q.next())
        if (!(mine && q.value(0).toString() == op.UNo))
            out << q.value(0).toString();
    return out;
}

QString SafetyCopyPath(const Db& db, const QString& folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (db.engine() == Engine::SQLite) {
        const QFileInfo file(db.handle().databaseName());
        return file.absoluteFilePath() + QStringLiteral(".恢复前-") + stamp + QStringLiteral(".bak");
    }
    return QDir(folder).filePath(db.handle().databaseName() + QStringLiteral("-恢复前-") + stamp + QStringLiteral(".bak"));
}

void RestoreDatabase(const Db& db, const QString& backup, const QString& safetyCopy)
{
    if (db.inTransaction())
        throw Refusal(QStringLiteral("数据库正在使用中。"));
    const int version = CheckBackup(db, backup);
    // The roles stay those of the database replaced, whatever the backup
    // recorded (app/dbroles.h).
    const DbRoles roles = RolesOf(db);
    BackupDatabase(db, safetyCopy);
    if (db.engine() == Engine::PostgreSQL)
        restorePostgres(db, backup);
    else
        restoreSqlite(db, backup);
    // An older backup is upgraded; on PostgreSQL the application role's
    // rights are granted again too (the archive carries none).
    if (version < kSchemaVersion || db.engine() == Engine::PostgreSQL) {
        QString message;
        const UpgradeOutcome outcome = UpgradeSchemaAsAdministrator(db, &message, {}, roles);
        if (outcome != UpgradeOutcome::Upgraded && outcome != UpgradeOutcome::Current)
            throw Refusal(message.isEmpty() ? QStringLiteral("恢复的数据不能升级。") : message);
    }
}

}  // namespace qf
