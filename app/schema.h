#pragma once
// The database catalogue: every table of the system, created by
// `qingfeng --init-db` for SQLite or PostgreSQL from one description.

#include "app/db.h"
#include "app/dbroles.h"

#include <QString>
#include <QStringList>

namespace qf {

// The catalogue version this program writes and reads (app/schemaupgrade.h
// holds the steps from one version to the next).
constexpr int kSchemaVersion = 11;
// From this version on a PostgreSQL database has an owner and an
// application role (app/dbroles.h).
constexpr int kRolesVersion = 6;
// Initial password of the built-in operator t01 (one character; the login
// dialog shows a note while it is unchanged).
constexpr const char* kInitialOperator = "t01";
constexpr const char* kInitialPassword = "1";

// Column kinds of the catalogue.
enum class Col { Id, Int, Int0, Num, Num0, Date, Text, Blob };

struct ColumnDef {
    const char* name;
    Col kind;
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
};

// Permanent tables in creation order.
const std::vector<TableDef>& schemaTables();
// The stock movement journal (from version 2).
const TableDef& stockJournalTable();
// The report work tables; each run creates its own private copy.
const std::vector<TableDef>& workTables();

// Creates every table, key, index, the view vGoods and the seed rows in one
// transaction, at version 1 and then through every upgrade step up to
// `version` (tests create older databases with a smaller one).  Throws
// SqlError.  Refuses (returns false with a message) when the database
// already holds tables.
//
// PostgreSQL, from the version with roles on: the session is an
// administrator or the owner (app/dbroles.h); the roles (by default named
// after the database) are made when missing, with the passwords given, and
// everything created belongs to the owner.
bool CreateSchema(const Db& db, QString* message, int version = kSchemaVersion, const DbRoles& roles = {},
                  const RolePasswords& passwords = {});
// True when the database holds any table.
bool DatabaseHasTables(const Db& db);
// The schema version stored in the database, 0 when absent.
int SchemaVersion(const Db& db);

// Creates (or empties) the private copy of a work table for this connection:
// a temporary table that no other workstation sees.
void PrepareWorkTable(const Db& db, const QString& name);

QString createTableSql(const Dialect& d, const TableDef& t, bool temporary = false);
// "CREATE VIEW vGoods AS ..." (a column type change drops and makes it again).
QString goodsViewSql();

}  // namespace qf
