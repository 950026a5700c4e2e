#include "app/programfolders.h"

#include "app/initdatabase.h"
#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qf {

QString ProgramFolders::iniPath() const
{
    return QDir(configDir).absoluteFilePath(QLatin1String(kIniFileName));
}

ProgramFolders PortableFolders(const QString& programDir)
{
    ProgramFolders f;
    f.programDir = QDir(programDir).absolutePath();
    f.configDir = f.programDir;
    f.dataDir = f.programDir;
    f.guideDir = f.programDir;
    return f;
}

ProgramFolders LocateProgramFolders(const QString& programDir)
{
    const QString name = QLatin1String(kProgramFolderName);
    // bin/qingfeng with share/qingfeng/ beside bin/: an installed program,
    // whoever runs it (root may write to /usr/bin, but SystemSet.INI does
    // not belong there).
    const QString shared = QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("../share/") + name));
    const bool installedLayout = QFileInfo(shared).isDir();
    if (!installedLayout && QFileInfo(programDir).isWritable())
        return PortableFolders(programDir);

    ProgramFolders f;
    f.programDir = QDir(programDir).absolutePath();
    f.configDir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).absoluteFilePath(name);
    f.dataDir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).absoluteFilePath(name);
    f.guideDir = installedLayout ? shared : f.programDir;
    f.installed = true;
    return f;
}

ProgramFolders CurrentProgramFolders()
{
    return LocateProgramFolders(QCoreApplication::applicationDirPath());
}

bool WriteDefaultIni(const QString& dir, QString* error)
{
    const QString path = QDir(dir).absoluteFilePath(QLatin1String(kIniFileName));
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("不能建立文件夹 ") + QDir(dir).absolutePath();
        return false;
    }
    QFile f(path);
    const QByteArray text = defaultIniText(QLatin1String(kDefaultDatabaseFile));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(text) != text.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("不能写入 ") + path + QStringLiteral("：") + f.errorString();
        return false;
    }
    return true;
}

bool PrepareFirstStart(const ProgramFolders& folders, QString* error)
{
    if (!WriteDefaultIni(folders.configDir, error))
        return false;
    const IniSettings s = ReadIniSettings(folders.iniPath());
    if (!s.found) {
        if (error)
            *error = QStringLiteral("不能读取 ") + folders.iniPath();
        return false;
    }
    if (!s.Server.trimmed().isEmpty() || s.Logo.trimmed() != QLatin1String(kDefaultDatabaseFile))
        return true;
    QString message;
    if (InitConfiguredDatabase(folders, &message) != 0) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

}  // namespace qf
