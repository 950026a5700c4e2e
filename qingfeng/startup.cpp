#include "qingfeng/startup.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "app/programfolders.h"
#include "app/settings.h"
#include "common/ui/messages.h"
#include "demo/demodatabase.h"
#include "common/ui/background.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "session/endprogram.h"
#include "session/ui/frmlogin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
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

namespace {

// The demo data's progress while it is made; 取消 stops it.
class DemoProgressDialog : public DemoFeedback {
public:
    DemoProgressDialog() : m_dialog(QStringLiteral("正在生成演示数据…"), QStringLiteral("取消"), 0, 1)
    {
        m_dialog.setWindowTitle(QStringLiteral("晴枫进销存系统 - 演示数据"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(360);
    }
    bool progress(int done, int total, const QString& what) override
    {
        m_dialog.setMaximum(total);
        m_dialog.setLabelText(QStringLiteral("正在生成演示数据：") + what);
        m_dialog.setValue(done);  // a modal dialog lets the 取消 button work here
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

// The demo database, made when absent.  False when the program should end
// (cancelled, or failed: the error is shown and logged).
bool PrepareDemoDatabase(const DemoOptions& options, int* exitCode)
{
    const QString path = DemoDatabasePath(DM().programDir);
    if (QFileInfo(path).size() <= 0) {
        DemoBuild made;
        {
            DemoProgressDialog progress;
            made = CreateDemoDatabase(path, options, &progress);
        }
        if (made.result == DemoBuild::Cancelled) {
            *exitCode = 0;
            return false;
        }
        if (made.result != DemoBuild::Made) {
            ShowError(made.message);
            *exitCode = 1;
            return false;
        }
        qCInfo(lcApp).noquote() << made.message;
    }
    DM().demoDatabase = path;
    return true;
}

}  // namespace

void ReportFirstWindow(QApplication& app)
{
    auto* timer = new QTimer(&app);
    timer->setInterval(5);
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
    if (!dm.demoDatabase.isEmpty())
        iniSettings() = DemoSettings(iniSettings(), dm.demoDatabase);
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

int RunApplication(QApplication& app, const std::optional<DemoOptions>& demo)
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
    int exitCode = 0;
    if (demo && !PrepareDemoDatabase(*demo, &exitCode))
        return exitCode;
    TfrmMain main(screenRegistry());
    if (!RunLogin(folders.iniPath()))
        return 0;  // the login dialog has ended the program already
    // Without a window manager a maximised window keeps its size: fill the screen first.
    if (QScreen* screen = main.screen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    main.offerFirstRun();
    return app.exec();
}

}  // namespace qf
