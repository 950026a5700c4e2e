#pragma once
// 数据恢复: the database's content replaced by a backup that 数据库备份 made.
//
// The backup is checked first: an intact database (SQLite) or archive
// (pg_dump) of this program, of a version this program knows (an older one
// is upgraded after the restore).  Then a safety copy of the current
// database is written, and the content is replaced:
//   - SQLite: the online backup API copies the backup page by page into the
//     open database, under SQLite's own locks, so a connection another
//     workstation keeps sees the restored data, never a replaced file;
//   - PostgreSQL: pg_restore --clean in one transaction.
// Only SQLite and PostgreSQL's own programs read the files.

#include "app/db.h"
#include "session/currentoperator.h"

#include <QString>
#include <QStringList>

namespace qf {

// The schema version of the backup.  Throws Refusal with the reason: not a
// backup of this program, damaged, or of a newer program.
int CheckBackup(const Db& db, const QString& backup);
// The operator numbers logged in on other workstations.  Throws SqlError.
QStringList OtherSessions(const Db& db, const CurrentOperator& op);
// The safety copy's name for a restore now: beside an embedded database,
// else in `folder`.
QString SafetyCopyPath(const Db& db, const QString& folder);
// Checks the backup, writes the safety copy to `safetyCopy`, replaces the
// content and upgrades the schema when the backup is older.  On PostgreSQL
// `db` is the owner's connection (main/maintenance.h), and the application
// role's rights are granted again afterwards.  Throws Refusal or SqlError;
// when the backup is refused nothing has changed.
void RestoreDatabase(const Db& db, const QString& backup, const QString& safetyCopy);

}  // namespace qf
