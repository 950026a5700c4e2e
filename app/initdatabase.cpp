#include "app/initdatabase.h"

#include "app/datamodule.h"
#include "app/programfolders.h"
#include "app/schema.h"
#include "app/settings.h"

#include <QDir>
#include <QFileInfo>

namespace qf {

int InitDatabase(const QString& target, QString* message, const QString& login, const RolePasswords& roles)
{
    const bool isPg = target.startsWith(QLatin1String("postgres"));
    if (!isPg && QFileInfo::exists(target) && QFileInfo(target).size() > 0) {
        *message = QStringLiteral("拒绝初始化：%1 已存在。").arg(target);
        return 2;
    }
    if (!isPg && !QDir().mkpath(QFileInfo(target).absolutePath())) {
        *message = QStringLiteral("不能建立文件夹 ") + QFileInfo(target).absolutePath();
        return 1;
    }
    QString error;
    Db db = openTarget(target, QStringLiteral("init-db"), &error, login);
    if (!db.isOpen()) {
        *message = QStringLiteral("不能连接数据库：") + error;
        return 1;
    }
    int rc = 0;
    try {
        if (!CreateSchema(db, message, kSchemaVersion, {}, roles))
            rc = 2;
    } catch (const SqlError& e) {
        *message = e.text();
        rc = 1;
    }
    db.close();
    return rc;
}

int InitConfiguredDatabase(const ProgramFolders& folders, QString* message)
{
    const QString ini = folders.iniPath();
    const IniSettings s = ReadIniSettings(ini);
    if (!s.found) {
        *message = QStringLiteral("找不到 ") + ini;
        return 2;
    }
    if (!s.Server.trimmed().isEmpty())
        return 0;
    const QString path = databaseFilePath(s, folders.dataDir);
    if (path.isEmpty()) {
        *message = QStringLiteral("SystemSet.INI 中没有设置数据库文件（Logo）。");
        return 2;
    }
    if (QFileInfo(path).size() > 0)
        return 0;
    return InitDatabase(path, message);
}

}  // namespace qf
