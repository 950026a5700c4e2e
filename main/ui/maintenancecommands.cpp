#include "main/ui/maintenancecommands.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "common/ui/busycursor.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "main/maintenance.h"
#include "main/ui/frmsqlupdate.h"
#include "session/currentoperator.h"

#include <QPointer>

namespace qf {

namespace {
BackupFileChooser& backupFileChooser()
{
    static BackupFileChooser chooser;
    return chooser;
}
}  // namespace

void setBackupFileChooser(BackupFileChooser chooser)
{
    backupFileChooser() = std::move(chooser);
}

bool RequireFullRights(QWidget* parent)
{
    if (currentOperator().ULevel == 0)
        return true;
    ShowInfo(QStringLiteral("对不起，你没有权限操作此项！"), parent);
    return false;
}

void CompactDatabaseCommand(QWidget* mainWindow)
{
    if (!RequireFullRights(mainWindow))
        return;
    QString failure;
    {
        BusyCursor busy;
        try {
            CompactDatabase(DM().AdoConn);
        } catch (const Refusal& r) {
            failure = r.message();
        } catch (const SqlError& e) {
            failure = e.engineMessage();
        }
    }
    if (failure.isEmpty()) {
        qCInfo(lcApp) << "database compacted";
        ShowInfo(QStringLiteral("压缩数据库成功！"), mainWindow);
    } else {
        ShowError(QStringLiteral("压缩数据库失败！\n") + failure, mainWindow);
    }
}

void BackupDatabaseCommand(QWidget* mainWindow)
{
    if (!RequireFullRights(mainWindow))
        return;
    const QString chosen = backupFileChooser()
                               ? backupFileChooser()(mainWindow)
                               : AskSaveFileName(mainWindow, QStringLiteral("数据库备份"), QString(), QStringLiteral("*.bak"));
    if (chosen.isEmpty())
        return;
    const QString target = BackupFileName(chosen);
    QString failure;
    {
        BusyCursor busy;
        try {
            BackupDatabase(DM().AdoConn, target);
        } catch (const Refusal& r) {
            failure = r.message();
        } catch (const SqlError& e) {
            failure = e.engineMessage();
        }
    }
    if (failure.isEmpty()) {
        qCInfo(lcApp).noquote() << "database backed up to" << target;
        ShowInfo(QStringLiteral("服务器数据库备份成功！文件位置：") + target, mainWindow);
    } else {
        ShowError(QStringLiteral("数据库备份失败！\n") + failure, mainWindow);
    }
}

void SqlUpdateCommand(QWidget* mainWindow)
{
    if (!RequireFullRights(mainWindow))
        return;
    static QPointer<TfrmSqlUpdate> console;
    if (!console) {
        console = new TfrmSqlUpdate(mainWindow);
        console->setWindowFlag(Qt::Window);
    }
    console->show();
    console->raise();
    console->activateWindow();
}

}  // namespace qf
