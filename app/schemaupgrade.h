#pragma once
// Schema upgrades: every change to the catalogue after version 1 is a
// numbered step.  A new database is created at version 1 and then taken
// through every step, so new and upgraded databases are alike; a database of
// an older version is upgraded when it is opened, before the login.

#include "app/db.h"
#include "app/dbroles.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

struct UpgradeStep {
    int version;        // the version the database has after the step
    const char* what;   // one line for the log
    void (*apply)(const Db& db);
};

// The steps in order; the last one's version is kSchemaVersion.
const std::vector<UpgradeStep>& upgradeSteps();

// The columns documents and receipts are numbered in, each kept in an
// index in numeric order (version 4) that the next number is read from.
struct NumberedColumn {
    const char* table;
    const char* column;
};
const std::vector<NumberedColumn>& numberedColumns();
// "length(ltrim(c,'0')), ltrim(c,'0')": the index's key, which the next
// number's ORDER BY repeats term for term so the engine reads the index.
QString numberOrderExpression(const NumberedColumn& n);
QString numberOrderIndexName(const NumberedColumn& n);

// The tables whose rows keep the pinyin initials of their name in column
// PinYin (version 11): the table, its identity and its name column.
struct PinyinColumn {
    const char* table;
    const char* id;
    const char* name;
};
const std::vector<PinyinColumn>& pinyinColumns();

enum class UpgradeOutcome { Current, Upgraded, TooNew, NotOurs, NeedsAdministrator };

// A workstation opening the database.  SQLite: brings it to kSchemaVersion
// in one transaction (all steps or none).  PostgreSQL: a workstation logs
// in as the application role, which may not change the schema, so an older
// database (or one this role may not read) is refused with the command the
// administrator must run.  A database newer than this program, or one
// without the catalogue, is refused with a message for the operator.
// Throws SqlError when a step fails (nothing is changed then).
UpgradeOutcome UpgradeSchema(const Db& db, QString* message = nullptr);
// `qingfeng --upgrade-db` and a restore: the same, on PostgreSQL as an
// administrator or the owner (app/dbroles.h): the roles are made when
// missing, the steps run as the owner, and the application role's rights
// are granted again, also when the version is current.
// `roles`: the roles to keep (a restore keeps those of the database it
// replaced); by default those the database records.
UpgradeOutcome UpgradeSchemaAsAdministrator(const Db& db, QString* message = nullptr,
                                            const RolePasswords& passwords = {}, const DbRoles& roles = {});

// What a step found in the data on its way, such as the rows of an older
// database that break a rule the step adds (it keeps them).  The upgrade
// reports them with its message and writes them to the log.
void NoteUpgradeFinding(const QString& text);
// The findings noted since the last call.
QStringList TakeUpgradeFindings();

// Runs the steps above `fromVersion` inside the caller's transaction and
// records the new version.
void ApplyUpgradeSteps(const Db& db, int fromVersion);

}  // namespace qf
