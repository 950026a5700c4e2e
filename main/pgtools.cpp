/*
 * Finds PostgreSQL's client programs and runs them for the open connection. PostgresProgram picks
 * the executable, PostgresConnectionArgs turns the connection's settings into options, and
 * RunPostgresProgram runs the program with those options and returns any failure as text.
 */
#include "main/pgtools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace qf {

QString PostgresProgram(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Version directories are tried newest first by number, so 16 comes before 9. A name that is
    // not a whole number reads as 0 and is tried last.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : found) {
        const QString p = versions.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return {};
}

QStringList PostgresConnectionArgs(const QSqlDatabase& h)
{
    QStringList args;
    if (!h.hostName().isEmpty())
        args << QStringLiteral("--host=") + h.hostName();
    if (h.port() > 0)
        args << QStringLiteral("--port=") + QString::number(h.port());
    if (!h.userName().isEmpty())
        args << QStringLiteral("--username=") + h.userName();
    // --no-password stops any prompt, because the password reaches the program through PGPASSWORD
    // instead.
    args << QStringLiteral("--no-password") << QStringLiteral("--dbname=") + h.databaseName();
    return args;
}

QString RunPostgresProgram(const QString& program, const QStringList& args, const QSqlDatabase& db)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A failure is a run past 30 minutes, a crash or a nonzero exit code. Standard error is read
    // before the kill so its text is kept.
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        p.kill();
        p.waitForFinished(5000);
        return err.isEmpty() ? (p.errorString().isEmpty() ? QStringLiteral("失败") : p.errorString()) : err;
    }
    return {};
}

}  // namespace qf
