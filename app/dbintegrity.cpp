/*
 * Puts rules on document status, required values, numeric ranges, document lines and non-negative
 * stock into the database itself, and reports rows that already break them. rowRules() builds row
 * conditions from the document and required-column tables and from every numeric column of the
 * schema. pgRules installs them as CHECK and FOREIGN KEY constraints plus a trigger; sqliteRules
 * installs them as triggers. Each rule first goes through Findings, so offending rows are kept and
 * listed instead of failing the upgrade, and only new and changed rows must obey.
 * IntegrityFindings runs the same checks alone, changing nothing.
 */
#include "app/dbintegrity.h"

#include "app/dbroles.h"
#include "app/schema.h"
#include "app/schemaupgrade.h"

#include <QSqlQuery>

namespace qf {

namespace {

// A rule on the values of one row.  In `condition`, which holds for a good
// row, '@' stands before each column: nothing for a PostgreSQL constraint,
// "NEW." in a SQLite trigger.
struct RowRule {
    QString table;
    // Suffix of the constraint or finding name: Tag_status on InOrder gives ck_inorder_tag_status
    // on PostgreSQL.
    QString name;
    QString condition;
    QString text;  // what the rule says, for refusals and findings
};

// Document headers with their number and status columns.
struct Documented {
    const char* table;
    const char* number;
    const char* status;
    const char* lines;  // nullptr: no lines
};
// Every header gets a status rule, one with a number gets a required-number rule, and one with
// lines makes its lines' OrderNo required and tied to an existing header. GongZ and GZOrder get
// only status rules.
const Documented kDocuments[] = {
    {"InOrderC", "OrderNo", "Tag", "InOrderCSub"},   {"InOrder", "OrderNo", "Tag", "InOrderSub"},
    {"OutOrder", "OrderNo", "Tag", "OutOrderSub"},   {"BackOrder", "OrderNo", "Tag", "BackOrderSub"},
    {"BackOrderC", "OrderNo", "Tag", "BackOrderCSub"}, {"OutOrderC", "OrderNo", "Tag", "OutOrderCSub"},
    {"InvOrder", "OrderNo", "Tag", "InvOrderSub"},   {"InvOrderC", "OrderNo", "Tag", "InvOrderCSub"},
    {"ZCOrder", "OrderNo", "Tag", "ZCOrderSub"},     {"Receipt", "ThOrderNo", "Flag", nullptr},
    {"JHOrder", "OrderNo", "Tag", nullptr},          {"GongZ", nullptr, "Flag", nullptr},
    {"GZOrder", nullptr, "Tag", nullptr},
};

// Values required besides the documents' numbers and status.
const char* const kRequired[][2] = {
    {"GoodsStock", "GID"}, {"GoodsStock", "StockNo"}, {"GoodsStock", "Stock"},
    {"StockMove", "GID"},  {"StockMove", "StockNo"},  {"StockMove", "Kind"},
    {"StockMove", "Action"}, {"StockMove", "Qty"},    {"Goods", "GNo"},
    {"Company", "CName"},  {"Company", "CTag"},       {"Employee", "ENo"},
    {"TUser", "UNo"},      {"TUser", "ULevel"},       {"UserRight", "UNo"},
    {"UserRight", "RNo"},  {"GoodsPrice", "GID"},     {"GoodsPrice", "PriceType"},
    {"Stock", "StockNo"},
};

// kLargestStoredValue as the rules' SQL writes it.
constexpr const char* kLimit = "1e12";

// Looks in the stock journal, then the schema tables, by exact name; returns nullptr when neither
// has the table, which keyColumn turns into rid.
const TableDef* tableDef(const QString& name)
{
    if (name == QLatin1String(stockJournalTable().name))
        return &stockJournalTable();
    for (const TableDef& t : schemaTables())
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

// A condition is true for a good row. NULL makes IN and BETWEEN unknown, which passes both a CHECK
// and a WHERE NOT (...), so a status also gets its own IS NOT NULL rule. InOrder, for example,
// gets "@Tag IN (0, 1, 2)", "@Tag IS NOT NULL" and "@OrderNo IS NOT NULL", and InOrderSub gets
// "@OrderNo IS NOT NULL".
std::vector<RowRule> rowRules()
{
    std::vector<RowRule> rules;
    for (const Documented& d : kDocuments) {
        const QString table = QLatin1String(d.table), status = QLatin1String(d.status);
        rules.push_back({table, status + QStringLiteral("_status"), QStringLiteral("@%1 IN (0, 1, 2)").arg(status),
                         QStringLiteral("%1 只能是 0、1、2").arg(status)});
        rules.push_back({table, status + QStringLiteral("_required"), QStringLiteral("@%1 IS NOT NULL").arg(status),
                         QStringLiteral("%1 不能为空").arg(status)});
        if (d.number)
            rules.push_back({table, QLatin1String(d.number) + QStringLiteral("_required"),
                             QStringLiteral("@%1 IS NOT NULL").arg(QLatin1String(d.number)),
                             QStringLiteral("%1 不能为空").arg(QLatin1String(d.number))});
        if (d.lines)
            rules.push_back({QLatin1String(d.lines), QStringLiteral("OrderNo_required"), QStringLiteral("@OrderNo IS NOT NULL"),
                             QStringLiteral("OrderNo 不能为空")});
    }
    for (const auto& r : kRequired)
        rules.push_back({QLatin1String(r[0]), QLatin1String(r[1]) + QStringLiteral("_required"),
                         QStringLiteral("@%1 IS NOT NULL").arg(QLatin1String(r[1])),
                         QStringLiteral("%1 不能为空").arg(QLatin1String(r[1]))});
    std::vector<const TableDef*> tables;
    for (const TableDef& t : schemaTables())
        tables.push_back(&t);
    tables.push_back(&stockJournalTable());
    // Every Num and Num0 column, journal included, must lie within ±1e12, e.g. "@Price BETWEEN
    // -1e12 AND 1e12"; a NULL passes.
    for (const TableDef* t : tables)
        for (const ColumnDef& c : t->columns)
            if (c.kind == Col::Num || c.kind == Col::Num0)
                rules.push_back({QLatin1String(t->name), QLatin1String(c.name) + QStringLiteral("_range"),
                                 QStringLiteral("@%1 BETWEEN -%2 AND %2").arg(QLatin1String(c.name), QLatin1String(kLimit)),
                                 QStringLiteral("%1 须在 ±%2 之内").arg(QLatin1String(c.name), QLatin1String(kLimit))});
    return rules;
}

// Turns "@Tag IN (0, 1, 2)" into "Tag IN (0, 1, 2)" for a constraint or a finding's WHERE.
QString plain(const QString& condition)
{
    return QString(condition).remove(u'@');
}

// The column that names a row of the table in a finding.
QString keyColumn(const QString& table)
{
    const TableDef* t = tableDef(table);
    // The first listed column the table has wins, so a table with both GID and StockNo is named by
    // GID. An unknown table, or one with none of these columns, falls back to rid.
    for (const char* k : {"OrderNo", "ThOrderNo", "GNo", "CName", "ENo", "UNo", "GID", "StockNo", "rid"})
        if (t)
            for (const ColumnDef& c : t->columns)
                if (qstrcmp(c.name, k) == 0)
                    return QLatin1String(k);
    return QStringLiteral("rid");
}

// "表 T 有 n 行…（key：a、b、c…）" for the rows `where` selects, or nothing.
QString finding(const Db& db, const QString& table, const QString& where, const QString& what)
{
    const QString key = keyColumn(table);
    // The count covers every offending row, but at most five keys are listed, in key order, with a
    // NULL key shown as （空）. With 8 rows, five keys and "…" appear. table and where are spliced in
    // and come only from this file's rules.
    const int n = db.scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    if (n == 0)
        return {};
    QStringList named;
    QSqlQuery q = db.exec(QStringLiteral("select %1 from %2 where %3 order by %1").arg(key, table, where) +
                          db.dialect().limit(5));
    while (q.next())
        named << (q.value(0).isNull() ? QStringLiteral("（空）") : q.value(0).toString());
    return QStringLiteral("表 %1 有 %2 行不合规则“%3”（%4：%5%6）")
        .arg(table)
        .arg(n)
        .arg(what, key, named.join(QStringLiteral("、")), n > named.size() ? QStringLiteral("…") : QString());
}

QString orphanCondition(const QString& lines, const QString& header)
{
    // Selects lines whose OrderNo matches no header; a NULL OrderNo matches nothing, so it counts
    // too.
    return QStringLiteral("not exists (select 1 from %1 h where h.OrderNo = %2.OrderNo)").arg(header, lines);
}

QString orphanText(const QString& header)
{
    return QStringLiteral("明细须属于 %1 中存在的单据").arg(header);
}

const QString kStockFloor = QStringLiteral("库存不能小于零");

// Keeps finding texts in the order the checks run.
struct Findings {
    QStringList all;
    // Notes the rows that break a rule; true when there are any.
    bool note(const Db& db, const QString& table, const QString& where, const QString& what)
    {
        const QString f = finding(db, table, where, what);
        if (f.isEmpty())
            return false;
        all << f;
        return true;
    }
};

// ---------------------------------------------------------------- PostgreSQL

void pgRules(const Db& db, Findings& found)
{
    // Exact decimals for every amount, price and quantity; the view over
    // them is made again afterwards.
    db.exec(QStringLiteral("DROP VIEW IF EXISTS vGoods"));
    // PostgreSQL refuses to change the type of a column a view uses, hence vGoods is dropped
    // before and rebuilt by goodsViewSql() after. A table's numeric columns all change in one
    // ALTER TABLE.
    std::vector<const TableDef*> tables;
    for (const TableDef& t : schemaTables())
        tables.push_back(&t);
    tables.push_back(&stockJournalTable());
    for (const TableDef* t : tables) {
        QStringList alter;
        for (const ColumnDef& c : t->columns)
            if (c.kind == Col::Num || c.kind == Col::Num0)
                alter << QStringLiteral("ALTER COLUMN %1 TYPE numeric USING CAST(%1 AS numeric)").arg(QLatin1String(c.name));
        if (!alter.isEmpty())
            db.exec(QStringLiteral("ALTER TABLE %1 %2").arg(QLatin1String(t->name), alter.join(QStringLiteral(", "))));
    }
    db.exec(goodsViewSql());

    for (const RowRule& r : rowRules()) {
        // Offending rows are noted before the constraint exists. When there are any, NOT VALID
        // makes PostgreSQL leave stored rows unchecked while checking every inserted or updated
        // row in full, even when an update leaves the offending column alone.
        const bool broken = found.note(db, r.table, QStringLiteral("not (%1)").arg(plain(r.condition)), r.text);
        const QString name = QStringLiteral("ck_%1_%2").arg(r.table, r.name).toLower();
        db.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3)%4")
                    .arg(r.table, name, plain(r.condition), broken ? QStringLiteral(" NOT VALID") : QString()));
    }
    for (const Documented& d : kDocuments) {
        if (!d.lines)
            continue;
        const QString lines = QLatin1String(d.lines), header = QLatin1String(d.table);
        // Existing orphan lines likewise stay under NOT VALID. The cascades delete a header's
        // lines with it and carry a renumbered OrderNo to them. PostgreSQL accepts the key only
        // when the header's OrderNo is unique or a primary key.
        const bool broken = found.note(db, lines, orphanCondition(lines, header), orphanText(header));
        db.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT fk_%2_orderno FOREIGN KEY (OrderNo) REFERENCES %3 (OrderNo) "
                               "ON DELETE CASCADE ON UPDATE CASCADE%4")
                    .arg(lines, lines.toLower(), header, broken ? QStringLiteral(" NOT VALID") : QString()));
    }
    // Negative stock already stored is only reported; the trigger below never looks at it.
    found.note(db, QStringLiteral("GoodsStock"), QStringLiteral("Stock < 0"), kStockFloor);
    const QString schema = QuoteIdentifier(db.scalar(QStringLiteral("select current_schema()")).toString());
    // Qt fills %1 and %2; each bare % is left for RAISE, which fills in NEW.GID and NEW.StockNo.
    // check_violation gives the refusal the SQLSTATE of a broken CHECK. A new row may not be
    // negative, and an update may keep or raise a negative stock but not lower it: -3 to -1
    // passes, while -3 to -5 and 2 to -1 are refused.
    db.exec(QStringLiteral(R"(CREATE OR REPLACE FUNCTION qf_stock_floor() RETURNS trigger
LANGUAGE plpgsql SET search_path = %1, pg_temp AS $f$
BEGIN
    IF NEW.Stock < 0 AND (TG_OP = 'INSERT' OR NEW.Stock < OLD.Stock) THEN
        RAISE EXCEPTION '%2（货物 %, 仓库 %）', NEW.GID, NEW.StockNo USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$f$)")
                .arg(schema, kStockFloor));
    // Fires only for updates that set Stock, before the row is written, so the exception stops the
    // statement.
    db.exec(QStringLiteral("CREATE TRIGGER trg_goodsstock_floor BEFORE INSERT OR UPDATE OF Stock ON GoodsStock "
                           "FOR EACH ROW EXECUTE FUNCTION qf_stock_floor()"));
}

// ---------------------------------------------------------------- SQLite

QString raise(const QString& text)
{
    // A RAISE(ABORT, ...) in a trigger aborts the statement that fired it. The message's single
    // quotes are doubled, and callers add the WHERE or WHEN that decides.
    return QStringLiteral("SELECT RAISE(ABORT, '%1')").arg(QString(text).replace(u'\'', QStringLiteral("''")));
}

// SQLite cannot add CHECK or foreign key constraints to an existing table, so each rule becomes a
// trigger statement testing NEW. Findings here change nothing that is installed, since triggers
// never look at stored rows.
void sqliteRules(const Db& db, Findings& found)
{
    // One trigger per table and event holds all of its row rules.
    QMap<QString, QStringList> checks;
    // Groups the statements by table, e.g. SELECT RAISE(ABORT, 'InOrder：Tag 只能是 0、1、2') WHERE NOT
    // (NEW.Tag IN (0, 1, 2)). The first one that raises aborts the statement.
    for (const RowRule& r : rowRules()) {
        found.note(db, r.table, QStringLiteral("not (%1)").arg(plain(r.condition)), r.text);
        checks[r.table] << raise(QStringLiteral("%1：%2").arg(r.table, r.text)) + QStringLiteral(" WHERE NOT (%1)")
                                                                                     .arg(QString(r.condition)
                                                                                              .replace(u'@', QStringLiteral("NEW.")));
    }
    // The update trigger fires on any column, so any update of a row that already breaks a rule is
    // refused until the row is made good.
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        for (const char* event : {"INSERT", "UPDATE"})
            db.exec(QStringLiteral("CREATE TRIGGER trg_%1_rules_%2 BEFORE %3 ON %1 BEGIN %4; END")
                        .arg(it.key(), QString::fromLatin1(event).toLower(), QLatin1String(event),
                             it.value().join(QStringLiteral("; "))));

    // The lines of a document: only of one that exists, and gone with it.
    for (const Documented& d : kDocuments) {
        if (!d.lines)
            continue;
        const QString lines = QLatin1String(d.lines), header = QLatin1String(d.table);
        found.note(db, lines, orphanCondition(lines, header), orphanText(header));
        const QString refuse = raise(QStringLiteral("%1：%2").arg(lines, orphanText(header)));
        // A line may be inserted, or renumbered below, only to an OrderNo its header table holds;
        // a NULL OrderNo is refused too.
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_document_ins BEFORE INSERT ON %1 "
                               "WHEN NOT EXISTS (SELECT 1 FROM %2 WHERE OrderNo = NEW.OrderNo) BEGIN %3; END")
                    .arg(lines, header, refuse));
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_document_upd BEFORE UPDATE OF OrderNo ON %1 "
                               "WHEN NOT EXISTS (SELECT 1 FROM %2 WHERE OrderNo = NEW.OrderNo) BEGIN %3; END")
                    .arg(lines, header, refuse));
        // These two triggers cascade a header's delete and renumbering to its lines; the WHEN
        // skips updates that leave OrderNo as it was.
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_lines_del AFTER DELETE ON %1 "
                               "BEGIN DELETE FROM %2 WHERE OrderNo = OLD.OrderNo; END")
                    .arg(header, lines));
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_lines_renumber AFTER UPDATE OF OrderNo ON %1 "
                               "WHEN NEW.OrderNo IS NOT OLD.OrderNo "
                               "BEGIN UPDATE %2 SET OrderNo = NEW.OrderNo WHERE OrderNo = OLD.OrderNo; END")
                    .arg(header, lines));
    }
    found.note(db, QStringLiteral("GoodsStock"), QStringLiteral("Stock < 0"), kStockFloor);
    // The same floor as on PostgreSQL, with -3 to -1 allowed and 2 to -1 refused, but the message
    // names no goods or store.
    const QString floor = raise(kStockFloor);
    db.exec(QStringLiteral("CREATE TRIGGER trg_GoodsStock_floor_ins BEFORE INSERT ON GoodsStock "
                           "WHEN NEW.Stock < 0 BEGIN %1; END")
                .arg(floor));
    db.exec(QStringLiteral("CREATE TRIGGER trg_GoodsStock_floor_upd BEFORE UPDATE OF Stock ON GoodsStock "
                           "WHEN NEW.Stock < 0 AND NEW.Stock < OLD.Stock BEGIN %1; END")
                .arg(floor));
}

}  // namespace

void CreateIntegrityRules(const Db& db)
{
    Findings found;
    if (db.engine() == Engine::PostgreSQL)
        pgRules(db, found);
    else
        sqliteRules(db, found);
    // Each finding goes to NoteUpgradeFinding with a note that the rows were kept and that new or
    // changed rows must obey.
    for (const QString& f : std::as_const(found.all))
        NoteUpgradeFinding(f + QStringLiteral("；这些行已保留，新的和修改的行须合乎规则。"));
}

QStringList IntegrityFindings(const Db& db)
{
    // Repeats the upgrade's checks in the same order, only reading, so it can run at any time.
    Findings found;
    for (const RowRule& r : rowRules())
        found.note(db, r.table, QStringLiteral("not (%1)").arg(plain(r.condition)), r.text);
    for (const Documented& d : kDocuments)
        if (d.lines)
            found.note(db, QLatin1String(d.lines), orphanCondition(QLatin1String(d.lines), QLatin1String(d.table)),
                       orphanText(QLatin1String(d.table)));
    found.note(db, QStringLiteral("GoodsStock"), QStringLiteral("Stock < 0"), kStockFloor);
    return found.all;
}

}  // namespace qf
