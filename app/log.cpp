#include "app/log.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace qf {

Q_LOGGING_CATEGORY(lcApp, "qf.app")
Q_LOGGING_CATEGORY(lcSql, "qf.sql")

namespace {

QMutex g_mutex;
QFile* g_file = nullptr;
QString g_path;
QtMessageHandler g_previous = nullptr;

const char* levelName(QtMsgType t)
{
    switch (t) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_file) {
            const QString line = QStringLiteral("%1 %2 %3: %4\n")
                                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                          QLatin1String(levelName(type)),
                                          QLatin1String(ctx.category ? ctx.category : "default"), msg);
            g_file->write(line.toUtf8());
            g_file->flush();
        }
    }
    if (g_previous)
        g_previous(type, ctx, msg);
    else
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

}  // namespace

bool InstallLogFile(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    auto* f = new QFile(path);
    if (!f->open(QIODevice::Append | QIODevice::Text)) {
        delete f;
        return false;
    }
    delete g_file;
    g_file = f;
    g_path = path;
    if (!g_previous) {
        lock.unlock();
        g_previous = qInstallMessageHandler(handler);
    }
    return true;
}

QString LogFilePath()
{
    QMutexLocker lock(&g_mutex);
    return g_path;
}

}  // namespace qf
