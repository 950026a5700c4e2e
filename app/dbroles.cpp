#include "app/dbroles.h"

#include "app/passwordhash.h"

#include <QSqlQuery>

namespace qf {

namespace {

// What the application role may do where it may not simply read and write
// rows.  A table not listed gets SELECT, INSERT, UPDATE and DELETE, also a
// table a later version adds (the owner's default privileges).
struct TableRight {
    const char* table;
    const char* privileges;
};
const TableRight kRestricted[] = {
    // Password hashes stay in the database: operators are read without them
    // and written only by the operator functions.
    {"TUser", "SELECT (rid, UNo, ULevel, Remark)"},
    {"UserRight", "SELECT"},
    {"RightKind", "SELECT"},
    // Session tokens are secrets: the login functions write and check them.
    {"LoginUser", "SELECT (UNo, LoginTime)"},
    {"SchemaInfo", "SELECT"},
    {"DbRoles", "SELECT"},
    // Stock moves only with its journal, which the database writes itself
    // when a document's status changes (app/dbposting.h).
    {"GoodsStock", "SELECT"},
    {"StockMove", "SELECT"},
    // The audit trail is written by the database's triggers only.
    {"AuditLog", "SELECT"},
};

bool exists(const Db& db, const QString& relation)
{
    return db.scalar(QStringLiteral("select to_regclass(?) is not null"), {relation}).toBool();
}

bool roleExists(const Db& db, const QString& role)
{
    return db.exists(QStringLiteral("select 1 from pg_roles where rolname=?"), {role});
}

bool isMember(const Db& db, const QString& role)
{
    return db.scalar(QStringLiteral("select pg_has_role(current_user, ?, 'MEMBER')"), {role}).toBool();
}

struct SessionPowers {
    bool superuser = false;
    bool createRole = false;
};

SessionPowers powers(const Db& db)
{
    QSqlQuery q = db.exec(QStringLiteral("select rolsuper, rolcreaterole from pg_roles where rolname=current_user"));
    SessionPowers p;
    if (q.next()) {
        p.superuser = q.value(0).toBool();
        p.createRole = q.value(1).toBool();
    }
    return p;
}

// Lends the session membership of the owner (so it may act as it) when it
// has none; StopActingAsOwner takes it back.
const char* const kLentSetting = "qf.owner_lent";

void setPassword(const Db& db, const QString& role, const QString& password)
{
    if (password.isEmpty())
        return;
    // The server builds the statement from bound values; it receives the
    // SCRAM verifier, never the clear password.
    const QString sql = db.scalar(QStringLiteral("select format('ALTER ROLE %I PASSWORD %L', ?::text, ?::text)"),
                                  {role, ScramSha256Verifier(password)})
                            .toString();
    db.exec(sql);
}

}  // namespace

QString QuoteIdentifier(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

DbRoles DefaultRoles(const QString& database)
{
    return {database + QStringLiteral("_owner"), database + QStringLiteral("_app")};
}

DbRoles RolesOf(const Db& db)
{
    if (db.engine() != Engine::PostgreSQL)
        return {};
    // An older database has no roles recorded yet.  (A failed statement
    // would end the caller's transaction: look before reading.)
    if (exists(db, QStringLiteral("DbRoles")) &&
        db.scalar(QStringLiteral("select has_table_privilege('dbroles', 'SELECT')")).toBool()) {
        QSqlQuery q = db.exec(QStringLiteral("select OwnerRole, AppRole from DbRoles"));
        if (q.next()) {
            DbRoles r{q.value(0).toString(), q.value(1).toString()};
            if (r.valid())
                return r;
        }
    }
    return DefaultRoles(db.scalar(QStringLiteral("select current_database()")).toString());
}

QString SessionRole(const Db& db)
{
    if (db.engine() != Engine::PostgreSQL)
        return {};
    return db.scalar(QStringLiteral("select session_user")).toString();
}

bool MayChangeSchema(const Db& db)
{
    if (db.engine() != Engine::PostgreSQL)
        return true;
    const DbRoles roles = RolesOf(db);
    return powers(db).superuser || (roleExists(db, roles.owner) && isMember(db, roles.owner));
}

QString UpgradeCommand(const Db& db)
{
    const QSqlDatabase h = db.handle();
    const QString host = h.hostName().isEmpty() ? QStringLiteral("localhost") : h.hostName();
    return QStringLiteral("qingfeng --upgrade-db postgresql://%1@%2:%3/%4")
        .arg(RolesOf(db).owner, host)
        .arg(h.port() > 0 ? h.port() : 5432)
        .arg(h.databaseName());
}

void PrepareRoles(const Db& db, const DbRoles& roles, const RolePasswords& passwords)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    const SessionPowers p = powers(db);
    const QString self = db.scalar(QStringLiteral("select current_user")).toString();
    for (const QString& role : {roles.owner, roles.app}) {
        if (roleExists(db, role))
            continue;
        if (!p.superuser && !p.createRole)
            throw SqlError(QString(), QStringLiteral("数据库角色“%1”不存在，当前账号（%2）不能建立角色。\n"
                                         "请用 PostgreSQL 的管理员账号（如 postgres）运行此命令。")
                              .arg(role, self));
        db.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE").arg(QuoteIdentifier(role)));
    }
    if (!passwords.owner.isEmpty() || !passwords.app.isEmpty()) {
        if (!p.superuser && !p.createRole)
            throw SqlError(QString(), QStringLiteral("当前账号（%1）不能设置角色的密码，请用 PostgreSQL 的管理员账号运行。").arg(self));
        setPassword(db, roles.owner, passwords.owner);
        setPassword(db, roles.app, passwords.app);
    }
    // The application role must be nothing more than itself.
    if (db.scalar(QStringLiteral("select rolsuper or rolcreaterole or rolcreatedb or rolbypassrls from pg_roles "
                                 "where rolname=?"),
                  {roles.app})
            .toBool())
        throw SqlError(QString(), QStringLiteral("数据库角色“%1”有管理员的权力，不能作为工作站的账号。").arg(roles.app));
    if (!p.superuser && !isMember(db, roles.owner)) {
        if (!p.createRole)
            throw SqlError(QString(), QStringLiteral("当前账号（%1）既不是数据库的所有者“%2”，也不能代它操作。\n"
                                         "请以所有者或 PostgreSQL 的管理员账号运行此命令。")
                              .arg(self, roles.owner));
        db.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(QuoteIdentifier(roles.owner)));
        db.exec(QStringLiteral("select set_config(?, 'on', true)"), {QLatin1String(kLentSetting)});
    }
    const QString owner = QuoteIdentifier(roles.owner);
    const QString app = QuoteIdentifier(roles.app);
    const QString database = QuoteIdentifier(db.scalar(QStringLiteral("select current_database()")).toString());
    const bool ownsDatabase =
        p.superuser || db.scalar(QStringLiteral("select pg_has_role(current_user, datdba, 'MEMBER') from pg_database "
                                                "where datname=current_database()"))
                           .toBool();
    if (ownsDatabase) {
        // Only the two roles connect; the owner creates in the schema.
        db.exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(database));
        db.exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2, %3").arg(database, owner, app));
        db.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        db.exec(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(owner));
        db.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(app));
    }
    // What an older version made belongs to the role that made it.
    const std::vector<QSqlRecord> foreign = db.records(QStringLiteral(
        "select c.relname, c.relkind from pg_class c join pg_namespace n on n.oid=c.relnamespace "
        "where n.nspname=current_schema() and c.relkind in ('r','v','S') "
        "and pg_get_userbyid(c.relowner)<>? "
        "and not (c.relkind='S' and exists (select 1 from pg_depend d where d.objid=c.oid and d.deptype='a'))"),
        {roles.owner});
    for (const QSqlRecord& r : foreign)
        db.exec(QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(QuoteIdentifier(r.value(0).toString()), owner));
    const std::vector<QSqlRecord> functions = db.records(QStringLiteral(
        "select p.oid::regprocedure::text from pg_proc p join pg_namespace n on n.oid=p.pronamespace "
        "where n.nspname=current_schema() and pg_get_userbyid(p.proowner)<>?"),
        {roles.owner});
    for (const QSqlRecord& r : functions)  // the catalogue's own text of the signature
        db.exec(QStringLiteral("ALTER FUNCTION %1 OWNER TO %2").arg(r.value(0).toString(), owner));
}

void ActAsOwner(const Db& db, const DbRoles& roles)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    db.exec(QStringLiteral("SET LOCAL ROLE %1").arg(QuoteIdentifier(roles.owner)));
}

void StopActingAsOwner(const Db& db, const DbRoles& roles)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    db.exec(QStringLiteral("RESET ROLE"));
    if (db.scalar(QStringLiteral("select current_setting(?, true)"), {QLatin1String(kLentSetting)}).toString() ==
        QLatin1String("on")) {
        db.exec(QStringLiteral("REVOKE %1 FROM CURRENT_USER").arg(QuoteIdentifier(roles.owner)));
        db.exec(QStringLiteral("select set_config(?, '', true)"), {QLatin1String(kLentSetting)});
    }
}

void GrantApplicationRights(const Db& db, const DbRoles& roles)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    const QString owner = QuoteIdentifier(roles.owner);
    const QString app = QuoteIdentifier(roles.app);
    const QString schema = QuoteIdentifier(db.scalar(QStringLiteral("select current_schema()")).toString());
    for (const char* kind : {"TABLES", "SEQUENCES", "FUNCTIONS"})
        db.exec(QStringLiteral("REVOKE ALL ON ALL %1 IN SCHEMA %2 FROM PUBLIC, %3")
                    .arg(QLatin1String(kind), schema, app));
    db.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, app));
    db.exec(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, app));
    // Trigger functions cannot be called directly; the others check the
    // caller's session themselves.
    db.exec(QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %1 TO %2").arg(schema, app));
    for (const TableRight& t : kRestricted) {
        const QString table = QLatin1String(t.table);
        if (!exists(db, table))
            continue;
        db.exec(QStringLiteral("REVOKE ALL ON %1 FROM %2").arg(table, app));
        db.exec(QStringLiteral("GRANT %1 ON %2 TO %3").arg(QLatin1String(t.privileges), table, app));
    }
    // What a later version adds gets the same rights.
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC").arg(owner));
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT SELECT, INSERT, UPDATE, DELETE "
                           "ON TABLES TO %3")
                .arg(owner, schema, app));
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT USAGE, SELECT ON SEQUENCES TO %3")
                .arg(owner, schema, app));
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT EXECUTE ON FUNCTIONS TO %3")
                .arg(owner, schema, app));
    if (exists(db, QStringLiteral("DbRoles"))) {
        db.exec(QStringLiteral("Delete from DbRoles"));
        db.execute(QStringLiteral("Insert into DbRoles(OwnerRole, AppRole) values(?, ?)"), {roles.owner, roles.app});
    }
}

}  // namespace qf
