#pragma once
// Database maintenance: compaction, backup, and the SQL console's script
// runner and ad-hoc table.  All of it is for full-rights operators only;
// the commands check that before calling in here.

#include "app/db.h"
#include "common/refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace qf {

// ---------------------------------------------------------------- scripts

// The statements of a console script: lines beginning with "/*" are left
// out, the other lines are joined as they are (without a separator, so a
// statement spread over lines carries its own blanks), and a statement ends
// at each ";" outside a quoted text.  Text after the last ";" is not a
// statement.
QStringList SplitSqlScript(const QString& script);

struct ScriptResult {
    int executed = 0;     // statements run (all rolled back when failed)
    bool failed = false;
    QString statement;    // the failing statement
    QString error;        // and the engine's message
};
// Runs the statements in one transaction: all of them or none.
ScriptResult RunSqlScript(const Db& db, const QString& script);

// ---------------------------------------------------------------- ad-hoc table

// The rows of a query typed into the console.  When it reads plain columns
// of one table ("select ... from Table [where ...]"), the rows can be
// changed and deleted: a row is found again by all of its values.
struct AdHocTable {
    QStringList columns;
    std::vector<QVariantList> rows;
    QString table;  // empty: read-only
    bool editable() const { return !table.isEmpty(); }
};
// Throws SqlError.
AdHocTable RunAdHocQuery(const Db& db, const QString& sql);
// Changes one value of row `row` (found again by all the values shown) and
// keeps the stored value in the table.  Throws Refusal unless exactly one
// row changed, or SqlError; nothing changes then.
void UpdateAdHocRow(const Db& db, AdHocTable& t, int row, int column, const QVariant& value);
// Deletes row `row` the same way and drops it from the table.
void DeleteAdHocRow(const Db& db, AdHocTable& t, int row);

// ---------------------------------------------------------------- owner

// Compaction, backup and restore change or read what the application role
// a workstation logs in as may not (app/dbroles.h).  On PostgreSQL they
// act as the database's owner, whose password the administrator types for
// the command and which is never stored; SQLite has no roles and uses the
// workstation's own connection.
class MaintenanceConnection {
public:
    // Opens the owner's connection beside `db` (PostgreSQL); throws Refusal
    // with the server's reason when it cannot be opened.
    MaintenanceConnection(const Db& db, const QString& ownerPassword);
    ~MaintenanceConnection();
    MaintenanceConnection(const MaintenanceConnection&) = delete;
    MaintenanceConnection& operator=(const MaintenanceConnection&) = delete;
    const Db& db() const { return m_own.isValid() ? m_own : m_db; }

private:
    const Db& m_db;
    Db m_own;
};
// True when maintenance needs the owner's password (PostgreSQL).
bool MaintenanceNeedsOwner(const Db& db);
// The owner role to name when asking for its password.
QString MaintenanceOwner(const Db& db);

// ---------------------------------------------------------------- files

// Rewrites the database compactly in place (VACUUM).  Throws Refusal (a
// transaction is open) or SqlError.
void CompactDatabase(const Db& db);
// The backup file for a name chosen by the operator: ".bak" is added when
// the name does not end with it.
QString BackupFileName(const QString& chosen);
// The name 数据库备份 suggests: the database's name and the day, as
// "qingfeng-2026-12-13.bak" (the SQLite file's name without its suffix, or
// the PostgreSQL database's name).
QString SuggestedBackupName(const Db& db, const QDate& day);
// A consistent copy of the database while other workstations keep working:
// SQLite's VACUUM INTO, or pg_dump for PostgreSQL.  An existing file is
// replaced only when the new copy is complete.  Throws Refusal (pg_dump
// missing or failing, the file not writable) or SqlError.
void BackupDatabase(const Db& db, const QString& target);

}  // namespace qf
