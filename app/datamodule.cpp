/*
 * Opens the workstation's database from the SystemSet.INI settings or from a command-line target,
 * and keeps the shared TDM connection. Both openers refuse a SQLite file on a network file system
 * before opening it. ConnectDatabase closes any earlier connection and opens the configured one.
 * It then sets the engine's wait limit from TimeOut and runs UpgradeSchema. It keeps AdoConn open
 * only when the schema is usable.
 */
#include "app/datamodule.h"

#include "app/log.h"
#include "app/schemaupgrade.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <sys/vfs.h>

namespace qf {

TDM& DM()
{
    static TDM dm;
    return dm;
}

bool isOnNetworkFileSystem(const QString& path)
{
    QFileInfo fi(path);
    // statfs needs an existing path, so for a file not yet created the folder that would hold it
    // is asked instead.
    const QString dir = fi.exists() ? fi.absoluteFilePath() : fi.absolutePath();
    struct statfs st {};
    // When statfs fails, the path counts as local and the open goes ahead.
    if (statfs(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:     // NCP
    case 0x65735546UL:  // FUSE (sshfs and friends)
    case 0x73757245UL:  // Coda
    case 0x5346414FUL:  // AFS
        return true;
    default:
        return false;
    }
}

Db openConfiguredDatabase(const IniSettings& s, const QString& programDir, const QString& connectionName,
                          QString* error, QString* sqlitePath)
{
    bool ok = false;
    // TimeOut is only checked here; ConnectDatabase reads it again to set the engine's timeout.
    s.TimeOut.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("SystemSet.INI 中的 TimeOut 必须是整数秒数。");
        return {};
    }
    if (!s.Server.trimmed().isEmpty()) {
        const PgTarget t = parseServer(s.Server);
        if (!t.valid) {
            if (error)
                *error = QStringLiteral("SystemSet.INI 中的 Server 应写成 主机[:端口]/数据库名。");
            return {};
        }
        // PWD wins over DBPassword whenever it is not empty.
        const QString password = s.PWD.isEmpty() ? s.DBPassword : s.PWD;
        return Db::openPostgres(t.host, t.port, t.database, s.UID, password, connectionName, error);
    }
    const QString path = databaseFilePath(s, programDir);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：") + path;
        return {};
    }
    if (isOnNetworkFileSystem(path)) {
        if (error)
            *error = QStringLiteral("数据库文件位于网络共享文件夹上，多台电脑同时使用会损坏数据。"
                                    "请在服务器上使用 PostgreSQL 数据库（在 SystemSet.INI 的 Server 中设置）。");
        return {};
    }
    if (sqlitePath)
        *sqlitePath = path;
    return Db::openSqlite(path, connectionName, error);
}

Db openTarget(const QString& target, const QString& connectionName, QString* error, const QString& password)
{
    if (target.startsWith(QLatin1String("postgresql://")) || target.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(target);
        if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2) {
            if (error)
                *error = QStringLiteral("PostgreSQL 地址应写成 postgresql://用户@主机[:端口]/数据库");
            return {};
        }
        if (!url.password().isEmpty()) {
            if (error)
                *error = QStringLiteral("密码不能写在地址里（命令行在本机的进程列表中人人可见）。"
                                        "请用 --password-file 文件 读取，或用 --password-file - 从标准输入读取。");
            return {};
        }
        // The port is 5432 when the address names none, and the leading slash is cut from the path
        // to give the database name.
        return Db::openPostgres(url.host(), url.port(5432), url.path().mid(1), url.userName(), password,
                                connectionName, error);
    }
    if (isOnNetworkFileSystem(target)) {
        if (error)
            *error = QStringLiteral("数据库文件位于网络共享文件夹上，请改用 PostgreSQL 数据库。");
        return {};
    }
    return Db::openSqlite(target, connectionName, error);
}

bool TDM::ConnectDatabase(QString* error)
{
    // Closing first lets a repeated call reopen under the same AdoConn name. Clearing databasePath
    // leaves it empty for PostgreSQL, which never sets it.
    AdoConn.close();
    databasePath.clear();
    AdoConn = openConfiguredDatabase(iniSettings(), programDir, QStringLiteral("AdoConn"), error, &databasePath);
    if (!AdoConn.isOpen())
        return false;
    // TimeOut: the longest a statement may wait or run, in seconds.
    const int seconds = iniSettings().TimeOut.trimmed().toInt();
    try {
        // Example: TimeOut 30 gives 30000 ms on either engine. TimeOut 0 gives no statement limit
        // on PostgreSQL, while SQLite still gets at least 1000 ms.
        if (AdoConn.engine() == Engine::PostgreSQL)
            AdoConn.exec(QStringLiteral("select set_config('statement_timeout', ?, false)"),
                         {QString::number(qMax(0, seconds) * 1000)});
        else
            AdoConn.exec(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(qMax(1, seconds) * 1000));
        // A database of an older version is upgraded before anyone logs in;
        // a newer one, or one that is not ours, is not used at all.
        QString message;
        const UpgradeOutcome outcome = UpgradeSchema(AdoConn, &message);
        if (outcome == UpgradeOutcome::TooNew || outcome == UpgradeOutcome::NotOurs ||
            outcome == UpgradeOutcome::NeedsAdministrator) {
            qCWarning(lcApp).noquote() << message;
            if (error)
                *error = message;
            // Closing here makes isConnected() false after a refused schema, so no screen uses it.
            AdoConn.close();
            return false;
        }
        if (outcome == UpgradeOutcome::Upgraded)
            qCInfo(lcApp).noquote() << message;
    } catch (const SqlError& e) {
        qCWarning(lcSql).noquote() << e.engineMessage() << "|" << e.sql();
        if (error)
            *error = e.engineMessage();
        // Any failure in the timeout or upgrade statements also leaves the workstation
        // disconnected.
        AdoConn.close();
        return false;
    }
    return true;
}

void TDM::Disconnect()
{
    AdoConn.close();
}

}  // namespace qf
