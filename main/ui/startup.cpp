#include "main/ui/startup.h"

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "app/settings.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace qf {

void SetupApplicationLook(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("晴枫进销存系统"));
    QApplication::setApplicationDisplayName(QStringLiteral("晴枫进销存系统"));
    QFont f(QStringLiteral("WenQuanYi Micro Hei"), 10);
    app.setFont(f);
    auto* tr = new QTranslator(&app);
    if (tr->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(tr);
}

int RunApplication(QApplication& app)
{
    SetupApplicationLook(app);
    TDM& dm = DM();
    dm.programDir = QCoreApplication::applicationDirPath();
    iniSettings() = ReadIniSettings(QDir(dm.programDir).absoluteFilePath(QLatin1String(kIniFileName)));

    QString error;
    if (!dm.ConnectDatabase(&error)) {
        ShowInfo(QStringLiteral("不能连接数据库，请检查！") + (error.isEmpty() ? QString() : u'\n' + error));
        return 1;
    }
    LoadCompanyInfo(dm.AdoConn);
    // The login dialog and the main window come here.
    return 0;
}

}  // namespace qf
