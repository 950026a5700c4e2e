#pragma once
// The maintenance commands of the main menu: "数据库压缩", "数据库备份",
// "数据恢复" and "数据库更新".  Each is for full-rights operators (level 0)
// only.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qf {

// True for a full-rights operator; otherwise the refusal is shown.
bool RequireFullRights(QWidget* parent);

void CompactDatabaseCommand(QWidget* mainWindow);
void BackupDatabaseCommand(QWidget* mainWindow);
// Asks for a backup, checks it, tells who else is logged in, asks once
// more, keeps a safety copy and restores; the program then ends so that
// every operator logs in again on the restored data.
void RestoreDatabaseCommand(QWidget* mainWindow);
// Shows the one SQL console, creating it on first use.
void SqlUpdateCommand(QWidget* mainWindow);

// Tests choose the backup file instead of the save dialog; the chooser gets
// the path the dialog would suggest (empty for the restore).
using BackupFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
void setBackupFileChooser(BackupFileChooser chooser);
// Tests choose the file to restore instead of the open dialog.
void setRestoreFileChooser(BackupFileChooser chooser);
// On PostgreSQL compaction, backup and restore ask for the password of the
// database's owner (main/maintenance.h); tests answer instead of the dialog.
// Nothing: cancelled.
using OwnerPasswordAsker = std::function<std::optional<QString>(QWidget* parent, const QString& owner)>;
void setOwnerPasswordAsker(OwnerPasswordAsker asker);

}  // namespace qf
