#pragma once
// The two PostgreSQL roles of a shop's database.
//
//  * The owner ("<database>_owner" unless told otherwise) owns every table,
//    view, sequence and function.  `qingfeng --init-db`, `--upgrade-db`,
//    restore, backup and compaction act as it; no workstation logs in as it.
//  * The application role ("<database>_app") is the one every workstation
//    logs in as.  It may read, add, change and delete the rows of the
//    business tables and draw numbers from their sequences, call the
//    login and operator functions, and nothing else: no CREATE, ALTER, DROP
//    or TRUNCATE, and it cannot read password hashes nor write operators,
//    rights, sessions, stock, the movement journal or the audit trail.
//
// The names chosen are kept in the table DbRoles, so a restore or an
// upgrade finds them again.  SQLite has no roles: everything here is for
// PostgreSQL only.

#include "app/db.h"

#include <QString>

namespace qf {

struct DbRoles {
    QString owner;
    QString app;
    bool valid() const { return !owner.isEmpty() && !app.isEmpty(); }
};

// Passwords to give the roles; an empty one leaves the role's password as
// it is (a new role then logs in only where the server trusts it).
struct RolePasswords {
    QString owner;
    QString app;
};

// "<database>_owner" and "<database>_app".
DbRoles DefaultRoles(const QString& database);
// The roles recorded in the database; the defaults for its name when none
// are recorded yet.
DbRoles RolesOf(const Db& db);
// "name" quoted as an SQL identifier.
QString QuoteIdentifier(const QString& name);

// As a PostgreSQL administrator (a role that may create roles) or as the
// owner itself, in the caller's transaction: creates the roles that are
// missing and sets the passwords given, lets the owner create in the
// schema, lets only the two roles connect, and gives the owner whatever in
// the schema it does not own yet (a database of an older version belongs
// to the role that made it).  Throws SqlError: with an empty statement and
// the reason for the administrator when the session may not do this.
void PrepareRoles(const Db& db, const DbRoles& roles, const RolePasswords& passwords = {});
// The rest of the transaction acts as the owner: what it creates belongs to it.
void ActAsOwner(const Db& db, const DbRoles& roles);
// Ends ActAsOwner and takes back a membership PrepareRoles had to lend the
// session, so the role that ran the command is no owner afterwards.
void StopActingAsOwner(const Db& db, const DbRoles& roles);
// As the owner: exactly the application role's rights, recorded roles
// included.  Run after every creation, upgrade and restore; running it
// again changes nothing.
void GrantApplicationRights(const Db& db, const DbRoles& roles);

// The role the session logged in as.
QString SessionRole(const Db& db);
// True when the session may change the schema: it is the owner or a member
// of it, or a superuser.
bool MayChangeSchema(const Db& db);
// The command that brings the database up to date, for messages:
// "qingfeng --upgrade-db postgresql://owner@host:port/database".
QString UpgradeCommand(const Db& db);

}  // namespace qf
