/*
 * Builds the audit trail inside the database. For each table in audited(), it generates SQL that
 * turns a row's insert, update or delete into one AuditLog row, installed as PL/pgSQL trigger
 * functions on PostgreSQL or as plain triggers on SQLite. Dialectal writes each piece in the
 * engine's spelling, changes() assembles the per-column text from those pieces, and pgTrail /
 * sqliteTrail wrap everything into trigger statements. CreateAuditTrail creates AuditLog, its
 * indexes and every trigger without IF NOT EXISTS, so it runs once, after the audited tables
 * exist. Both engines end by guarding AuditLog itself against update and delete.
 */
#include "app/dbaudit.h"

#include "app/dbposting.h"
#include "app/dbroles.h"
#include "app/schema.h"

#include <QStringList>

namespace qf {

namespace {

// The `number` column fills AuditLog.OrderNo and the `key` columns, joined with '/', fill RowKey.
// A non-empty `only` limits the recorded columns and, for updates, the columns that fire the
// trigger.
struct Audited {
    const char* table;
    const char* number;                      // the document number column, or nullptr
    std::vector<const char*> key;            // what names the row
    std::vector<const char*> only;           // empty: every column
};

// Built once on first call and shared by AuditedTables and both trigger builders, so the covered
// list and the triggers agree. Lines are keyed by rid but still record OrderNo, so a search by
// document number finds its lines too.
const std::vector<Audited>& audited()
{
    static const std::vector<Audited> a = [] {
        std::vector<Audited> v;
        for (const char* h : {"InOrderC", "OutOrder", "BackOrder", "BackOrderC", "OutOrderC", "InvOrder", "InvOrderC",
                              "InOrder", "ZCOrder", "JHOrder"})
            v.push_back({h, "OrderNo", {"OrderNo"}, {}});
        for (const char* l : {"InOrderCSub", "OutOrderSub", "BackOrderSub", "BackOrderCSub", "OutOrderCSub",
                              "InvOrderSub", "InvOrderCSub", "InOrderSub", "ZCOrderSub"})
            v.push_back({l, "OrderNo", {"rid"}, {}});
        v.push_back({"Receipt", "ThOrderNo", {"ThOrderNo"}, {}});
        v.push_back({"GoodsStock", nullptr, {"GID", "StockNo"}, {}});
        v.push_back({"GoodsPrice", nullptr, {"GID", "PriceType"}, {}});
        v.push_back({"Goods", nullptr, {"GNo"}, {"GNo", "InPrice", "Price", "OutPrice", "AvePrice"}});
        v.push_back({"TUser", nullptr, {"UNo"}, {}});
        v.push_back({"UserRight", nullptr, {"UNo", "RNo"}, {}});
        return v;
    }();
    return a;
}

// A password hash is never copied into the trail.
bool secret(const QString& column)
{
    // Matched by exact column name; such a column shows only kChanged, never its value.
    return column == QLatin1String("UPassword");
}

// Returns the table's non-blob schema columns in schema order. When `only` is set, it returns
// those of `only` the schema has, in the order of `only`. A table missing from the schema gives an
// empty list.
QStringList columnsOf(const Audited& a)
{
    QStringList cols;
    for (const TableDef& t : schemaTables())
        if (qstrcmp(t.name, a.table) == 0)
            for (const ColumnDef& c : t.columns)
                if (c.kind != Col::Blob)
                    cols << QLatin1String(c.name);
    if (!a.only.empty()) {
        QStringList kept;
        for (const char* c : a.only)
            if (cols.contains(QLatin1String(c)))
                kept << QLatin1String(c);
        return kept;
    }
    return cols;
}

// The right of 操作日志 and 数据检查 (session/rightnumbers.h).
constexpr int kAuditRight = 112;

const QString kNull = QStringLiteral("空");
const QString kChanged = QStringLiteral("（已更改）");
const QString kKept = QStringLiteral("操作日志只能增加，不能修改或删除。");

// Quotes text as an SQL literal by doubling single quotes, e.g. O'Neil becomes 'O''Neil'. Trigger
// text has no place for bound values.
QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The engine's way of writing the pieces of a trail row.
struct Dialectal {
    Engine engine;
    bool pg() const { return engine == Engine::PostgreSQL; }
    // The PostgreSQL cast lets || and concat_ws take numbers and dates; SQLite converts to text
    // when concatenating.
    QString text(const QString& row, const QString& column) const
    {
        return pg() ? QStringLiteral("%1.%2::text").arg(row, column) : QStringLiteral("%1.%2").arg(row, column);
    }
    QString differs(const QString& column) const
    {
        // Both forms treat two NULLs as equal and NULL against a value as a change, which a plain
        // <> would not.
        return pg() ? QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(column)
                    : QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(column);
    }
    // "col: old → new" when the column changed, else nothing (NULL on
    // PostgreSQL, '' on SQLite).
    QString change(const QString& column) const
    {
        // Example: Price going from 5 to NULL gives "Price: 5 → 空".
        const QString shown = secret(column)
                                  ? literal(QStringLiteral("%1: %2").arg(column, kChanged))
                                  : QStringLiteral("%1 || coalesce(%2, %3) || ' → ' || coalesce(%4, %3)")
                                        .arg(literal(column + QStringLiteral(": ")), text(QStringLiteral("OLD"), column),
                                             literal(kNull), text(QStringLiteral("NEW"), column));
        // An unchanged column is NULL on PostgreSQL, which concat_ws skips. SQLite has no
        // concat_ws, so each changed part carries a leading "; " that joined() cuts off.
        if (pg())
            return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(differs(column), shown);
        return QStringLiteral("CASE WHEN %1 THEN '; ' || %2 ELSE '' END").arg(differs(column), shown);
    }
    // "col=value" of a new or deleted row; nothing for an empty value.
    QString value(const QString& row, const QString& column) const
    {
        // On PostgreSQL, 'col=' || NULL is NULL and so drops out, but a secret column always
        // appears because its literal is never NULL. SQLite tests the stored value for NULL
        // instead.
        const QString shown = secret(column) ? literal(kChanged) : text(row, column);
        if (pg())
            return QStringLiteral("%1 || %2").arg(literal(column + u'='), shown);
        return QStringLiteral("CASE WHEN %1.%2 IS NULL THEN '' ELSE '; ' || %3 || %4 END")
            .arg(row, column, literal(column + u'='), shown);
    }
    // SQLite example: parts '; Price: 5 → 6' and '' give 'Price: 5 → 6'. With no part present the
    // result is '', which the trigger bodies test for.
    QString joined(const QStringList& parts) const
    {
        if (pg())
            return QStringLiteral("concat_ws('; ', %1)").arg(parts.join(QStringLiteral(", ")));
        return QStringLiteral("substr(%1, 3)").arg(parts.join(QStringLiteral(" || ")));
    }
    // NULL becomes '' and parts join with '/': GID 7 and StockNo A give '7/A'.
    QString key(const Audited& a, const QString& row) const
    {
        QStringList parts;
        for (const char* k : a.key)
            parts << (pg() ? QStringLiteral("coalesce(%1.%2::text, '')") : QStringLiteral("coalesce(%1.%2, '')"))
                             .arg(row, QLatin1String(k));
        return parts.join(QStringLiteral(" || '/' || "));
    }
    QString number(const Audited& a, const QString& row) const
    {
        return a.number ? QStringLiteral("%1.%2").arg(row, QLatin1String(a.number)) : QStringLiteral("NULL");
    }
    // The columns of who, when and where.
    QString context() const
    {
        // Gives the values for At, DbRole, ClientAddr and Operator, in kInsert's order.
        // localtimestamp(0) drops fractions of a second. inet_client_addr() is NULL over a local
        // socket, hence 'local'.
        return pg() ? QStringLiteral("localtimestamp(0), session_user, coalesce(host(inet_client_addr()), 'local'), "
                                     "qf_session_operator()")
                    : QStringLiteral("datetime('now','localtime'), qf_session('user'), qf_session('host'), "
                                     "qf_session('operator')");
    }
};

const char* const kInsert =
    "INSERT INTO AuditLog(At, DbRole, ClientAddr, Operator, TableName, Action, OrderNo, RowKey, Changes) ";

// "U" lists changed columns as old → new, "I" the new row's values, and any other code the old
// row's values.
QString changes(const Dialectal& d, const QStringList& cols, const QString& action)
{
    QStringList parts;
    for (const QString& c : cols)
        parts << (action == QLatin1String("U") ? d.change(c)
                                               : d.value(action == QLatin1String("I") ? QStringLiteral("NEW")
                                                                                      : QStringLiteral("OLD"),
                                                         c));
    return d.joined(parts);
}

const QString kAdded = QStringLiteral("新增");
const QString kAltered = QStringLiteral("修改");
const QString kRemoved = QStringLiteral("删除");

void pgTrail(const Db& db)
{
    const Dialectal d{Engine::PostgreSQL};
    // The function runs with its owner's rights (SECURITY DEFINER). Its search_path is pinned to
    // the quoted current schema with pg_temp last, so temporary objects cannot shadow the schema's
    // tables.
    const QString schema = QuoteIdentifier(db.scalar(QStringLiteral("select current_schema()")).toString());
    for (const Audited& a : audited()) {
        const QString table = QLatin1String(a.table), lower = table.toLower();
        const QStringList cols = columnsOf(a);
        auto row = [&](const QString& r, const QString& action) {
            return QStringLiteral("%1VALUES (%2, %3, %4, %5, %6, c);")
                .arg(QLatin1String(kInsert), d.context(), literal(table), literal(action), d.number(a, r), d.key(a, r));
        };
        // Only the UPDATE branch stops when c is empty (no recorded column changed); an insert or
        // delete is always written. An AFTER trigger's return value is ignored, so RETURN NULL
        // cancels nothing.
        const QString body =
            QStringLiteral("DECLARE\n    c text;\nBEGIN\n"
                           "    IF TG_OP = 'UPDATE' THEN\n        c := %1;\n        IF c = '' THEN RETURN NULL; END IF;\n        %2\n"
                           "    ELSIF TG_OP = 'INSERT' THEN\n        c := %3;\n        %4\n"
                           "    ELSE\n        c := %5;\n        %6\n    END IF;\n    RETURN NULL;\nEND")
                .arg(changes(d, cols, QStringLiteral("U")), row(QStringLiteral("NEW"), kAltered),
                     changes(d, cols, QStringLiteral("I")), row(QStringLiteral("NEW"), kAdded),
                     changes(d, cols, QStringLiteral("D")), row(QStringLiteral("OLD"), kRemoved));
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION qf_audit_%1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                               "SET search_path = %2, pg_temp AS $f$\n%3\n$f$")
                    .arg(lower, schema, body));
        // With `only` set, an update of Goods that sets none of GNo and its four prices does not
        // fire.
        const QString update = a.only.empty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + cols.join(QStringLiteral(", "));
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_audit AFTER INSERT OR DELETE OR %2 ON %3 FOR EACH ROW "
                               "EXECUTE FUNCTION qf_audit_%1()")
                    .arg(lower, update, table));
    }
    // Must precede the AuditLog trigger below, which calls qf_refuse with kKept as its argument.
    CreateRefuseFunction(db);
    db.exec(QStringLiteral("CREATE TRIGGER trg_auditlog_kept BEFORE UPDATE OR DELETE ON AuditLog FOR EACH ROW "
                           "EXECUTE FUNCTION qf_refuse(%1)")
                .arg(literal(kKept)));
}

// SQLite triggers have no variables, so each event gets its own trigger. Its body computes the
// change text once as c in a subquery and inserts only when c is not empty. This also skips an
// insert or delete whose recorded values are all NULL.
void sqliteTrail(const Db& db)
{
    const Dialectal d{Engine::SQLite};
    for (const Audited& a : audited()) {
        const QString table = QLatin1String(a.table);
        const QStringList cols = columnsOf(a);
        struct Event {
            const char* name;
            QString on;
            QString action;
            QString row;
            QString code;
        };
        const Event events[] = {
            {"ins", QStringLiteral("INSERT"), kAdded, QStringLiteral("NEW"), QStringLiteral("I")},
            {"upd", a.only.empty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + cols.join(QStringLiteral(", ")),
             kAltered, QStringLiteral("NEW"), QStringLiteral("U")},
            {"del", QStringLiteral("DELETE"), kRemoved, QStringLiteral("OLD"), QStringLiteral("D")},
        };
        // The first arg() fills %1 to %9 in one pass; the second fills %10, the lowest marker
        // left, with the change text.
        for (const Event& e : events)
            db.exec(QStringLiteral("CREATE TRIGGER trg_%1_audit_%2 AFTER %3 ON %1 BEGIN %4SELECT %5, %6, %7, %8, %9, c "
                                   "FROM (SELECT %10 AS c) WHERE c <> ''; END")
                        .arg(table, QLatin1String(e.name), e.on, QLatin1String(kInsert), d.context(), literal(table),
                             literal(e.action), d.number(a, e.row), d.key(a, e.row))
                        .arg(changes(d, cols, e.code)));
    }
    // Aborts every update or delete of an AuditLog row with kKept as the message.
    for (const char* event : {"UPDATE", "DELETE"})
        db.exec(QStringLiteral("CREATE TRIGGER trg_AuditLog_kept_%1 BEFORE %2 ON AuditLog BEGIN SELECT RAISE(ABORT, %3); END")
                    .arg(QString::fromLatin1(event).toLower(), QLatin1String(event), literal(kKept)));
}

}  // namespace

QStringList AuditedTables()
{
    QStringList t;
    for (const Audited& a : audited())
        t << QLatin1String(a.table);
    return t;
}

// Also adds right kAuditRight only when RightKind lacks that number, so an existing entry keeps
// its name; the number is bound both as the value and in the test.
void CreateAuditTrail(const Db& db)
{
    const Dialect& dl = db.dialect();
    db.exec(QStringLiteral("CREATE TABLE AuditLog (rid %1, At %2, DbRole %3, ClientAddr %3, Operator %3, TableName %3, "
                           "Action %3, OrderNo %3, RowKey %3, Changes %3)")
                .arg(dl.autoId(), dl.dateTime(), Dialect::text()));
    db.exec(QStringLiteral("CREATE INDEX ix_AuditLog_At ON AuditLog (At)"));
    db.exec(QStringLiteral("CREATE INDEX ix_AuditLog_OrderNo ON AuditLog (OrderNo)"));
    if (db.engine() == Engine::PostgreSQL)
        pgTrail(db);
    else
        sqliteTrail(db);
    // Reading the trail and checking the data: a right of its own at the end
    // of the system group (full-rights operators have every right).
    db.execute(QStringLiteral("Insert into RightKind(RNo, RName) Select ?, ? where not exists "
                              "(Select 1 from RightKind where RNo = ?)"),
               {kAuditRight, QStringLiteral("操作日志、数据检查"), kAuditRight});
}

}  // namespace qf
