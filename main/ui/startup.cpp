#include "main/ui/startup.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "app/programfolders.h"
#include "app/settings.h"
#include "common/ui/messages.h"
#include "main/ui/background.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "session/endprogram.h"
#include "session/ui/frmlogin.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

namespace qf {

void SetupApplicationLook(QApplication& app)
{
    // No display name: window systems would append it to every caption,
    // which carries the title already.
    QApplication::setApplicationName(QStringLiteral("晴枫进销存系统"));
    // Qt's own dialogs, dates and numbers in Chinese.  The program's own
    // number texts do not depend on it: they are written and read in the C
    // locale ('.' decimals, no group separators; common/format.h).
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication::setWindowIcon(MakeAppIcon());
    // The screens name the classic Chinese system font; this machine's CJK
    // font stands in for it.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"));
    QFont f(QStringLiteral("WenQuanYi Micro Hei"), 10);
    app.setFont(f);
    auto* tr = new QTranslator(&app);
    if (tr->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(tr);
}

void ReportFirstWindow(QApplication& app)
{
    auto* timer = new QTimer(&app);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        QString line = w->objectName() + u'\t' + w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w))
            line += u'\t' + box->text();
        QTextStream(stdout) << line << Qt::endl;
        EndProgram(0);
    });
    timer->start();
}

bool RunLogin(const QString& iniPath)
{
    TDM& dm = DM();
    iniSettings() = ReadIniSettings(iniPath);
    const QString log = logFileLocation(iniSettings(), dm.programDir);
    if (InstallLogFile(log))
        qCInfo(lcApp).noquote() << "program started," << (iniSettings().Server.trimmed().isEmpty()
                                                           ? QStringLiteral("SQLite database")
                                                           : QStringLiteral("PostgreSQL server ") + iniSettings().Server);
    else
        qCWarning(lcApp).noquote() << "log file cannot be written:" << log;
    TfrmLogin login(TfrmLogin::Mode::Startup);
    login.exec();
    return login.loggedIn();
}

int RunApplication(QApplication& app)
{
    SetupApplicationLook(app);
    if (!qEnvironmentVariableIsEmpty(kReportFirstWindowVariable))
        ReportFirstWindow(app);
    const ProgramFolders folders = CurrentProgramFolders();
    QString error;
    if (!PrepareFirstStart(folders, &error)) {
        qCWarning(lcApp).noquote() << "first start:" << error;
        ShowInfo(error, nullptr);
    }
    DM().programDir = folders.dataDir;
    DM().guideDir = folders.guideDir;
    TfrmMain main(screenRegistry());
    if (!RunLogin(folders.iniPath()))
        return 0;  // the login dialog has ended the program already
    // Without a window manager a maximised window keeps its size: fill the screen first.
    if (QScreen* screen = main.screen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    return app.exec();
}

}  // namespace qf
