/*
 * Carries out the four maintenance commands of the main menu, each of which first passes
 * RequireFullRights. Compaction, backup and restore then get a MaintenanceConnection from
 * openMaintenance, which may ask for the owner's password, and they turn a Refusal or SqlError
 * into a shown message. The file and password dialogs can be replaced through the setters. Each
 * setter stores its function in a function-local static, and that function is used whenever it is
 * non-empty.
 */
#include "main/ui/maintenancecommands.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "common/ui/busycursor.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "main/maintenance.h"
#include "main/restore.h"
#include "main/ui/frmsqlupdate.h"
#include "session/currentoperator.h"
#include "session/endprogram.h"

#include <QDate>
#include <QDir>
#include <QInputDialog>
#include <QPointer>
#include <memory>

namespace qf {

namespace {
// Empty until a setter fills it; while it is empty, the real dialog is used.
BackupFileChooser& backupFileChooser()
{
    static BackupFileChooser chooser;
    return chooser;
}
BackupFileChooser& restoreFileChooser()
{
    static BackupFileChooser chooser;
    return chooser;
}
OwnerPasswordAsker& ownerPasswordAsker()
{
    static OwnerPasswordAsker asker;
    return asker;
}

// The connection a maintenance command works on: on PostgreSQL the owner's,
// after asking for its password (never kept); nothing when the operator
// cancels or it cannot be opened (the reason is shown).
std::unique_ptr<MaintenanceConnection> openMaintenance(QWidget* parent, const QString& title)
{
    const Db& db = DM().AdoConn;
    QString password;
    // When no owner is needed, the password stays empty and the connection is made with it as it
    // is.
    if (MaintenanceNeedsOwner(db)) {
        const QString owner = MaintenanceOwner(db);
        std::optional<QString> typed;
        if (ownerPasswordAsker()) {
            typed = ownerPasswordAsker()(parent, owner);
        } else {
            bool ok = false;
            const QString text = QInputDialog::getText(
                parent, title,
                QStringLiteral("此操作须以数据库所有者“%1”的身份进行。\n请输入它的密码（不会保存）：").arg(owner),
                QLineEdit::Password, QString(), &ok);
            // Cancel leaves typed empty and the command stops. OK with an empty field still goes
            // on, with an empty password.
            if (ok)
                typed = text;
        }
        if (!typed)
            return nullptr;
        password = *typed;
    }
    std::unique_ptr<MaintenanceConnection> out;
    // out is assigned only if the constructor returns, so a refused or failed connection yields
    // nullptr.
    RunRefusable(parent, [&] { out = std::make_unique<MaintenanceConnection>(db, password); });
    return out;
}

}  // namespace

void setOwnerPasswordAsker(OwnerPasswordAsker asker)
{
    ownerPasswordAsker() = std::move(asker);
}

void setRestoreFileChooser(BackupFileChooser chooser)
{
    restoreFileChooser() = std::move(chooser);
}

void setBackupFileChooser(BackupFileChooser chooser)
{
    backupFileChooser() = std::move(chooser);
}

bool RequireFullRights(QWidget* parent)
{
    // Only level 0 has full rights; every other level is refused with a message.
    if (currentOperator().ULevel == 0)
        return true;
    ShowInfo(QStringLiteral("对不起，你没有权限操作此项！"), parent);
    return false;
}

void CompactDatabaseCommand(QWidget* mainWindow)
{
    if (!RequireFullRights(mainWindow))
        return;
    const auto connection = openMaintenance(mainWindow, QStringLiteral("数据库压缩"));
    if (!connection)
        return;
    // An empty failure means success. Exceptions other than Refusal and SqlError are not caught
    // here.
    QString failure;
    {
        // The busy cursor lives in its own block so that it is gone before any message box
        // appears.
        BusyCursor busy;
        try {
            CompactDatabase(connection->db());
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
    // The database's name and today, in the documents folder.
    const QString suggested =
        QDir(FileDialogStartFolder()).filePath(SuggestedBackupName(DM().AdoConn, QDate::currentDate()));
    const QString chosen = backupFileChooser()
                               ? backupFileChooser()(mainWindow, suggested)
                               : AskSaveFileName(mainWindow, QStringLiteral("数据库备份"), suggested, QStringLiteral("*.bak"));
    if (chosen.isEmpty())
        return;
    const QString target = BackupFileName(chosen);
    // The connection, and with it the password prompt, comes only after a file has been chosen, so
    // cancelling the file dialog asks for nothing.
    const auto connection = openMaintenance(mainWindow, QStringLiteral("数据库备份"));
    if (!connection)
        return;
    QString failure;
    {
        BusyCursor busy;
        try {
            BackupDatabase(connection->db(), target);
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

void RestoreDatabaseCommand(QWidget* mainWindow)
{
    if (!RequireFullRights(mainWindow))
        return;
    const QString backup = restoreFileChooser()
                               ? restoreFileChooser()(mainWindow, QString())
                               : AskOpenFileName(mainWindow, QStringLiteral("数据恢复"),
                                                 QStringLiteral("数据库备份 (*.bak);;所有文件 (*)"));
    if (backup.isEmpty())
        return;
    const Db& db = DM().AdoConn;
    QStringList others;
    // The backup check and the list of other sessions run on the ordinary connection, before any
    // password is asked for; a refusal here stops the command.
    const bool checked = RunRefusable(mainWindow, [&] {
        CheckBackup(db, backup);
        others = OtherSessions(db, currentOperator());
    });
    if (!checked)
        return;
    // The safety copy's path is worked out before the question, so that the operator sees where
    // the current data will go.
    const QString safety = SafetyCopyPath(db, FileDialogStartFolder());
    QString question = QStringLiteral("恢复将用备份中的数据替换数据库中的全部数据：\n") + backup +
                       QStringLiteral("\n\n现在的数据会先另存为：\n") + safety + QStringLiteral("\n\n确定要恢复吗？");
    if (!others.isEmpty())
        question = QStringLiteral("以下操作员仍在其他工作站登录：") + others.join(QStringLiteral("、")) +
                   QStringLiteral("\n请他们先退出程序，否则他们未保存的工作会丢失。\n\n") + question;
    if (!Confirm(question, mainWindow))
        return;
    const auto connection = openMaintenance(mainWindow, QStringLiteral("数据恢复"));
    if (!connection)
        return;
    bool restored = false;
    {
        BusyCursor busy;
        restored = RunRefusable(mainWindow, [&] { RestoreDatabase(connection->db(), backup, safety); },
                                QStringLiteral("数据恢复失败！"));
    }
    if (!restored)
        return;
    qCInfo(lcApp).noquote() << "database restored from" << backup << "safety copy" << safety;
    ShowInfo(QStringLiteral("数据恢复成功！程序将退出，请重新启动并登录。"), mainWindow);
    EndProgram(0);
}

void SqlUpdateCommand(QWidget* mainWindow)
{
    if (!RequireFullRights(mainWindow))
        return;
    // The QPointer turns null when the console is deleted, for example along with its parent, and
    // the next call then creates a new console.
    static QPointer<TfrmSqlUpdate> console;
    if (!console) {
        console = new TfrmSqlUpdate(mainWindow);
        // Qt::Window makes this child of the main window a separate top-level window, while the
        // main window still owns it.
        console->setWindowFlag(Qt::Window);
    }
    console->show();
    console->raise();
    console->activateWindow();
}

}  // namespace qf
