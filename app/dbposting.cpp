/*
 * Installs the database-side rules for documents with a status and for stock. Posting a stock
 * document writes its lines into the StockMove journal, and an AFTER INSERT trigger on the journal
 * keeps GoodsStock equal to the running sum of its rows. Reversing or un-posting writes the
 * negation of what the document has put in the journal. Posted documents and their lines refuse
 * changes except to the status and to renamed-name copies. The journal refuses changes except
 * through the goods and warehouse cascades. Words builds the same SQL fragments for either engine,
 * which become plpgsql trigger functions on PostgreSQL and WHEN-guarded triggers on SQLite. kRules
 * and statusDocuments() drive both builders, and CreatePostingRules is the entry point.
 */
#include "app/dbposting.h"

#include "app/dbroles.h"
#include "app/schema.h"

#include <QStringList>

namespace qf {

namespace {

// One entry per stock document kind. Each entry holds the number written to StockMove.Kind, the
// header and line tables, the line column holding the quantity, the sign applied when posting, and
// the flags read as reversible, unpostable, goodsById and setsCounted. Two entries count NewStock
// with sign 0, and the rest count GCount with sign +1 or -1. stockPostingRules() and
// stockPostingRule() serve this same vector, so an entry added here gets both its triggers and its
// lookup.
const std::vector<StockPostingRule> kRules = {
    {1, "InOrderC", "InOrderCSub", "GCount", false, false, +1, true, true},
    {2, "OutOrderC", "OutOrderCSub", "GCount", true, false, -1, true, false},
    {3, "BackOrderC", "BackOrderCSub", "GCount", false, false, -1, true, true},
    {4, "InvOrderC", "InvOrderCSub", "NewStock", true, true, 0, false, false},
    {6, "OutOrder", "OutOrderSub", "GCount", false, false, -1, true, true},
    {7, "BackOrder", "BackOrderSub", "GCount", false, false, +1, true, true},
    {8, "InvOrder", "InvOrderSub", "NewStock", false, true, 0, false, false},
};

// Every document with a status: what it is called, which columns keep its
// number and status, its lines, and the names it copies that may follow a
// rename after it is posted.
struct StatusDocument {
    // The table name. It is also the suffix of the trigger and function names, so each header may
    // appear only once in the list.
    const char* header;
    const char* number;
    // The status column: Tag for the stock documents and Flag for Receipt. legalChange compares it
    // with 0, 1 and 2.
    const char* status;
    // The line table, whose rows find their header through OrderNo. When it is null, no line
    // guards are created.
    const char* lines;  // nullptr: none
    // legalChange reads only these three flags. Each true flag adds one allowed transition, and
    // with all three false any change of the status is refused.
    bool reversible;    // 1 -> 2
    bool unpostable;    // 1 -> 0
    bool postable;      // 0 -> 1
};
// Builds the list anew on each call. The stock documents come first, taken from kRules, all keyed
// by OrderNo and Tag and all postable. Then come three documents that move no stock. pgRules and
// sqliteRules both walk the list, and a header that also appears in kRules additionally gets the
// posting statements.
std::vector<StatusDocument> statusDocuments()
{
    std::vector<StatusDocument> d;
    // reversible and unpostable are copied from the rule, so the legality test and the SQLite
    // reverse and unpost triggers agree on which transitions exist.
    for (const StockPostingRule& r : kRules)
        d.push_back({r.header, "OrderNo", "Tag", r.lines, r.reversible, r.unpostable, true});
    // ZCOrder has lines but no posting rule, so its status change only has to pass the legality
    // test and moves no stock.
    d.push_back({"ZCOrder", "OrderNo", "Tag", "ZCOrderSub", true, false, true});  // posted, then voided
    d.push_back({"Receipt", "ThOrderNo", "Flag", nullptr, true, false, true});    // audited, then voided
    // With every flag false, legalChange yields false, so InOrder's status can never change, while
    // the insert, delete and update guards still apply to it.
    d.push_back({"InOrder", "OrderNo", "Tag", "InOrderSub", false, false, false}); // an earlier edition's, kept as it is
    return d;
}

// Columns a posted document may still change: copies of names that follow
// a rename of the company, the goods or the expense subject.
const char* const kRenamed[] = {"Company", "Customer", "GNo", "GName", "GUnit", "GColor", "GSpec", "KeMu"};

// Lists the columns an UPDATE OF guard watches: every column of the named table in schemaTables()
// except the status column and the kRenamed copies. Line tables pass a null status, so only the
// renamed columns stay free for them. Example: columns OrderNo, Tag, Company and Memo with status
// Tag yield OrderNo and Memo.
QStringList guardedColumns(const char* table, const char* status)
{
    QStringList cols;
    for (const TableDef& t : schemaTables()) {
        if (qstrcmp(t.name, table) != 0)
            continue;
        for (const ColumnDef& c : t.columns) {
            // A column starts free only if it is the status column, and the loop below also frees
            // it when it matches any kRenamed name.
            bool free = status && qstrcmp(c.name, status) == 0;
            for (const char* r : kRenamed)
                free = free || qstrcmp(c.name, r) == 0;
            if (!free)
                cols << QLatin1String(c.name);
        }
    }
    return cols;
}

// These messages are spliced into trigger text through Words::literal. PostgreSQL raises them as
// the exception message and SQLite as the RAISE(ABORT) text.
const QString kPostedChange = QStringLiteral("单据已入帐（或已审核、已冲销、已作废），不能修改。");
const QString kPostedDelete = QStringLiteral("单据已入帐（或已审核、已冲销、已作废），不能删除。");
const QString kPostedLines = QStringLiteral("单据已入帐（或已审核、已冲销、已作废），明细不能增删改。");
const QString kInsertPosted = QStringLiteral("新单据只能以未入帐（未审核）的状态保存。");
// postStatements raises this one before it writes any journal row.
const QString kGoodsMissing = QStringLiteral("单据明细中的货物不存在，不能入帐。");
// The journal delete and update guards raise this message and the next.
const QString kJournalDelete = QStringLiteral("出入库流水只能增加，不能删除。");
const QString kJournalChange = QStringLiteral("出入库流水只能增加，不能修改。");
// The BEFORE DELETE guards on Goods and on Stock raise this message and the next.
const QString kGoodsMoved = QStringLiteral("货物已有单据的出入库记录，不能删除。");
const QString kWarehouseStocked = QStringLiteral("此仓库还有库存，不能删除！");

// A message per document that names the header table and its status column. It is raised when
// legalChange refuses a transition.
QString statusText(const StatusDocument& d)
{
    return QStringLiteral("%1 的状态不能这样改变（%2）。").arg(QLatin1String(d.header), QLatin1String(d.status));
}

// The engine's words for what the statements below need.
struct Words {
    // Chosen once per builder. Every method switches on it, so the statement builders below stay
    // shared between the engines.
    Engine engine;
    QString now() const
    {
        // The posting time written to StockMove.MoveDate: local time without fractions of a second
        // on PostgreSQL, and local time on SQLite.
        return engine == Engine::PostgreSQL ? QStringLiteral("localtimestamp(0)")
                                            : QStringLiteral("datetime('now','localtime')");
    }
    QString who() const
    {
        // The operator written to StockMove.Operator. On PostgreSQL it is the employee name of the
        // number qf_session_operator() returns for the connection's session. On SQLite it is
        // qf_session('name'). Both fall back to an empty string when nothing matches.
        return engine == Engine::PostgreSQL
                   ? QStringLiteral("coalesce((select e.EName from Employee e where e.ENo = qf_session_operator() limit 1), '')")
                   : QStringLiteral("coalesce(qf_session('name'), '')");
    }
    QString round(const QString& e) const
    {
        // Rounds to four decimals. PostgreSQL's two-argument round takes only numeric, hence the
        // cast.
        return engine == Engine::PostgreSQL ? QStringLiteral("round(CAST(%1 AS numeric), 4)").arg(e)
                                            : QStringLiteral("round(%1, 4)").arg(e);
    }
    // Quotes text as an SQL string literal by doubling each single quote, so it's becomes 'it''s'.
    static QString literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }
    // A statement that refuses when the query finds a row.
    QString refuseIfAny(const QString& query, const QString& message) const
    {
        // The PostgreSQL form is a plpgsql statement, usable only inside a trigger function body.
        // It raises the same check_violation code as qf_refuse.
        if (engine == Engine::PostgreSQL)
            return QStringLiteral("IF EXISTS (%1) THEN RAISE EXCEPTION %2 USING ERRCODE = 'check_violation'; END IF")
                .arg(query, literal(message));
        // The SQLite form is a trigger-body SELECT. RAISE(ABORT) ends the statement and backs out
        // what the statement and its triggers have already changed.
        return QStringLiteral("SELECT RAISE(ABORT, %2) WHERE EXISTS (%1)").arg(query, literal(message));
    }
};

QString goodsJoin(const StockPostingRule& r)
{
    // Lines point at goods either by internal id or by goods number, as the rule says. Every join
    // from a line table to Goods is built here.
    return r.goodsById ? QStringLiteral("g.GID = l.GID") : QStringLiteral("g.GNo = l.GNo");
}

// The statements of a posting (0 -> 1).
QStringList postStatements(const StockPostingRule& r, const Words& w)
{
    // Builds the statements that run inside the header's status trigger. NEW is the header row
    // being posted, so every query picks its lines by NEW.OrderNo.
    const QString lines = QLatin1String(r.lines), join = goodsJoin(r), count = QLatin1String(r.countColumn);
    // Every posting and every undo moves stock in the single warehouse kBookingStock, not in a
    // warehouse chosen per line.
    const QString stockNo = Words::literal(QLatin1String(kBookingStock));
    QStringList s;
    // Comes first so that a line whose goods are gone refuses the whole posting before any journal
    // row exists. The inner joins below would otherwise skip such a line without a word.
    s << w.refuseIfAny(QStringLiteral("SELECT 1 FROM %1 l LEFT JOIN Goods g ON %2 WHERE l.OrderNo = NEW.OrderNo "
                                      "AND g.GID IS NULL")
                           .arg(lines, join),
                       kGoodsMissing);
    // Each journal insert fires the AFTER INSERT stock trigger, so GoodsStock changes row by row
    // along with the journal.
    const QString journal = QStringLiteral("INSERT INTO StockMove(GID, StockNo, Kind, OrderNo, Action, Qty, MoveDate, Operator) ");
    if (!r.setsCounted) {
        // Plain documents write one journal row per line, with Qty equal to the sign times the
        // rounded quantity, action 1, in line rid order. A line that rounds to zero writes no row.
        // Example: an outbound line of 2.5 with sign -1 writes Qty -2.5 and lowers the stock by
        // 2.5.
        const QString qty = w.round(QStringLiteral("l.%1").arg(count));
        s << journal + QStringLiteral("SELECT g.GID, %1, %2, NEW.OrderNo, 1, %3 * %4, %5, %6 FROM %7 l JOIN Goods g ON %8 "
                                      "WHERE l.OrderNo = NEW.OrderNo AND %4 <> 0 ORDER BY l.rid")
                           .arg(stockNo)
                           .arg(r.kind)
                           .arg(r.postSign)
                           .arg(qty, w.now(), w.who(), lines, join);
        return s;
    }
    // A stocktake: each counted line replaces the stock, in line order; the
    // stock it replaced is kept as the line's book stock.
    const QString counted = w.round(QStringLiteral("l.%1").arg(count));
    // Creates a zero stock row for each counted goods that has none. The next statement joins
    // GoodsStock, and without this row such a line would get no OldStock and therefore no journal
    // row.
    s << QStringLiteral("INSERT INTO GoodsStock(GID, StockNo, Stock) SELECT DISTINCT g.GID, %1, 0 FROM %2 l JOIN Goods g ON %3 "
                        "WHERE l.OrderNo = NEW.OrderNo AND l.%4 IS NOT NULL AND NOT EXISTS "
                        "(SELECT 1 FROM GoodsStock s WHERE s.GID = g.GID AND s.StockNo = %1)")
             .arg(stockNo, lines, join, count);
    // The book stock of each counted line is the previous counted line of the same goods in rid
    // order, or the current stock for the first such line. Example: with stock 10, two lines
    // counting 7 and then 9 get OldStock 10 and 7.
    s << QStringLiteral("UPDATE %1 SET OldStock = b.Before FROM (SELECT l.rid, COALESCE(LAG(%2) OVER "
                        "(PARTITION BY g.GID ORDER BY l.rid), s.Stock) AS Before FROM %1 l JOIN Goods g ON %3 "
                        "JOIN GoodsStock s ON s.GID = g.GID AND s.StockNo = %4 "
                        "WHERE l.OrderNo = NEW.OrderNo AND l.%5 IS NOT NULL) AS b WHERE %1.rid = b.rid")
             .arg(lines, counted, join, stockNo, count);
    // Moves the difference between the count and OldStock, skipping zeros. In the example that is
    // -3 and then +2, which leaves stock 9, the last count. It reads the OldStock written just
    // above, so the three statements must keep their order.
    const QString change = w.round(counted + QStringLiteral(" - l.OldStock"));
    s << journal + QStringLiteral("SELECT g.GID, %1, %2, NEW.OrderNo, 1, %3, %4, %5 FROM %6 l JOIN Goods g ON %7 "
                                  "WHERE l.OrderNo = NEW.OrderNo AND l.%8 IS NOT NULL AND %3 <> 0 ORDER BY l.rid")
                       .arg(stockNo)
                       .arg(r.kind)
                       .arg(change, w.now(), w.who(), lines, join, count);
    return s;
}

// The statement of a reversal (action 2) or un-posting (action 0): the
// document's movements taken back; a document posted before the journal
// began takes back its lines.
QString undoStatement(const StockPostingRule& r, const QString& action, const Words& w)
{
    // The first branch writes, per goods and warehouse, the negation of everything this kind and
    // number has put in the journal so far, and skips nets of zero. A post, un-post, post cycle
    // therefore still nets out. Example: lines of -2 and -3 for one goods sum to -5, and the
    // reversal writes +5.
    const QString net = w.round(QStringLiteral("sum(Qty)"));
    const QString lineQty = w.round(QStringLiteral("l.%1").arg(QLatin1String(r.countColumn)));
    // The second branch runs only when the journal holds no row at all for the document. It writes
    // each line's quantity with the opposite of the posting sign. The action is spliced in as SQL
    // text, either a constant or a CASE expression.
    return QStringLiteral(
               "INSERT INTO StockMove(GID, StockNo, Kind, OrderNo, Action, Qty, MoveDate, Operator) "
               "SELECT GID, StockNo, %1, NEW.OrderNo, %2, -%3, %4, %5 FROM StockMove WHERE Kind = %1 AND OrderNo = NEW.OrderNo "
               "GROUP BY GID, StockNo HAVING %3 <> 0 "
               "UNION ALL SELECT g.GID, %6, %1, NEW.OrderNo, %2, %7 * %8, %4, %5 FROM %9 l JOIN Goods g ON %10 "
               "WHERE l.OrderNo = NEW.OrderNo AND %8 <> 0 AND NOT EXISTS "
               "(SELECT 1 FROM StockMove m WHERE m.Kind = %1 AND m.OrderNo = NEW.OrderNo)")
        .arg(r.kind)
        .arg(action, net, w.now(), w.who(), Words::literal(QLatin1String(kBookingStock)))
        .arg(-r.postSign)
        .arg(lineQty, QLatin1String(r.lines), goodsJoin(r));
}

// Builds the SQL condition of the allowed transitions between two row aliases. Example for
// ZCOrder, which is postable and reversible: (OLD.Tag = 0 AND NEW.Tag = 1) OR (OLD.Tag = 1 AND
// NEW.Tag = 2). A NULL status makes every branch NULL, which the callers' coalesce turns into a
// refusal.
QString legalChange(const StatusDocument& d, const QString& oldRow, const QString& newRow)
{
    const QString s = QLatin1String(d.status);
    QStringList legal;
    if (d.postable)
        legal << QStringLiteral("(%1.%3 = 0 AND %2.%3 = 1)").arg(oldRow, newRow, s);
    if (d.reversible)
        legal << QStringLiteral("(%1.%3 = 1 AND %2.%3 = 2)").arg(oldRow, newRow, s);
    if (d.unpostable)
        legal << QStringLiteral("(%1.%3 = 1 AND %2.%3 = 0)").arg(oldRow, newRow, s);
    return legal.isEmpty() ? QStringLiteral("false") : legal.join(QStringLiteral(" OR "));
}

// ---------------------------------------------------------------- PostgreSQL

QString pgFunction(const QString& schema, const QString& name, const QString& body, bool definer)
{
    // Wraps a plpgsql trigger body with the schema first and pg_temp last on its path. The bodies
    // that write stock or journal rows are created SECURITY DEFINER, so they run as the owner.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql%2 "
                          "SET search_path = %3, pg_temp AS $f$\n%4\n$f$")
        .arg(name, definer ? QStringLiteral(" SECURITY DEFINER") : QString(), schema, body);
}

void pgRules(const Db& db)
{
    const Words w{Engine::PostgreSQL};
    // The schema is the connection's current one, quoted because it is spliced into each
    // function's search_path.
    const QString schema = QuoteIdentifier(db.scalar(QStringLiteral("select current_schema()")).toString());
    // qf_refuse must exist before refuseTrigger creates the triggers that execute it.
    CreateRefuseFunction(db);
    auto refuseTrigger = [&](const QString& name, const QString& when, const QString& table, const QString& condition,
                             const QString& message) {
        // A BEFORE row trigger whose WHEN condition picks the refused rows. It passes the message
        // to qf_refuse as the trigger argument, so a single function body serves every guard.
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION qf_refuse(%5)")
                    .arg(name, when, table, condition, Words::literal(message)));
    };

    // Stock follows its journal.
    db.exec(pgFunction(schema, QStringLiteral("qf_stock_follows_journal"), QStringLiteral(R"(BEGIN
    UPDATE GoodsStock SET Stock = round(Stock + NEW.Qty, 4) WHERE GID = NEW.GID AND StockNo = NEW.StockNo;
    IF NOT FOUND THEN
        INSERT INTO GoodsStock(GID, StockNo, Stock) VALUES (NEW.GID, NEW.StockNo, round(NEW.Qty, 4));
    END IF;
    RETURN NULL;
END)"), true));
    // Each journal row adds its Qty to the stock row of its goods and warehouse, rounded to four
    // decimals, and creates that row at the first move. The NULL that an AFTER trigger returns is
    // ignored.
    db.exec(QStringLiteral("CREATE TRIGGER trg_stockmove_stock AFTER INSERT ON StockMove FOR EACH ROW "
                           "EXECUTE FUNCTION qf_stock_follows_journal()"));
    // The journal only grows; its rows go with their goods or warehouse.
    db.exec(pgFunction(schema, QStringLiteral("qf_journal_kept"), QStringLiteral(R"(BEGIN
    IF TG_OP = 'DELETE' THEN
        IF EXISTS (SELECT 1 FROM Goods WHERE GID = OLD.GID) AND EXISTS (SELECT 1 FROM Stock WHERE StockNo = OLD.StockNo) THEN
            RAISE EXCEPTION %1 USING ERRCODE = 'check_violation';
        END IF;
        RETURN OLD;
    END IF;
    IF (NEW.rid, NEW.GID, NEW.Kind, NEW.OrderNo, NEW.Action, NEW.Qty, NEW.MoveDate, NEW.Operator)
           IS DISTINCT FROM (OLD.rid, OLD.GID, OLD.Kind, OLD.OrderNo, OLD.Action, OLD.Qty, OLD.MoveDate, OLD.Operator)
       OR EXISTS (SELECT 1 FROM Stock WHERE StockNo = OLD.StockNo) THEN
        RAISE EXCEPTION %2 USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END)")
                                                                           .arg(Words::literal(kJournalDelete), Words::literal(kJournalChange)),
                       false));
    // Deleting a journal row is refused while both its goods and its warehouse exist. Changing one
    // is refused while its old warehouse exists or when any column but StockNo changes. The
    // cascades below therefore pass, because they run after the goods or warehouse row is gone or
    // renumbered.
    db.exec(QStringLiteral("CREATE TRIGGER trg_stockmove_kept BEFORE UPDATE OR DELETE ON StockMove FOR EACH ROW "
                           "EXECUTE FUNCTION qf_journal_kept()"));
    // Goods and warehouses take their stock and journal with them.
    db.exec(pgFunction(schema, QStringLiteral("qf_goods_gone"), QStringLiteral(R"(BEGIN
    IF TG_OP = 'DELETE' AND TG_WHEN = 'BEFORE' THEN
        IF EXISTS (SELECT 1 FROM StockMove WHERE GID = OLD.GID AND Kind <> 0) THEN
            RAISE EXCEPTION %1 USING ERRCODE = 'check_violation';
        END IF;
        RETURN OLD;
    END IF;
    DELETE FROM StockMove WHERE GID = OLD.GID;
    DELETE FROM GoodsStock WHERE GID = OLD.GID;
    DELETE FROM GoodsPrice WHERE GID = OLD.GID;
    RETURN NULL;
END)")
                                                                         .arg(Words::literal(kGoodsMoved)),
                       true));
    // One function serves both goods triggers and tells them apart by TG_WHEN. BEFORE DELETE
    // refuses goods with journal rows of any kind other than 0. AFTER DELETE removes their
    // journal, stock and price rows.
    db.exec(QStringLiteral("CREATE TRIGGER trg_goods_moved BEFORE DELETE ON Goods FOR EACH ROW EXECUTE FUNCTION qf_goods_gone()"));
    db.exec(QStringLiteral("CREATE TRIGGER trg_goods_gone AFTER DELETE ON Goods FOR EACH ROW EXECUTE FUNCTION qf_goods_gone()"));
    // The same split for warehouses. BEFORE DELETE refuses while any stock row there is non-zero
    // at four decimals (|Stock| ≥ 0.00005). AFTER DELETE removes its journal and stock rows, and
    // an update of StockNo carries the new number to both.
    db.exec(pgFunction(schema, QStringLiteral("qf_warehouse_changed"), QStringLiteral(R"(BEGIN
    IF TG_OP = 'DELETE' AND TG_WHEN = 'BEFORE' THEN
        IF EXISTS (SELECT 1 FROM GoodsStock WHERE StockNo = OLD.StockNo AND abs(Stock) >= 0.00005) THEN
            RAISE EXCEPTION %1 USING ERRCODE = 'check_violation';
        END IF;
        RETURN OLD;
    END IF;
    IF TG_OP = 'DELETE' THEN
        DELETE FROM StockMove WHERE StockNo = OLD.StockNo;
        DELETE FROM GoodsStock WHERE StockNo = OLD.StockNo;
    ELSIF NEW.StockNo IS DISTINCT FROM OLD.StockNo THEN
        UPDATE GoodsStock SET StockNo = NEW.StockNo WHERE StockNo = OLD.StockNo;
        UPDATE StockMove SET StockNo = NEW.StockNo WHERE StockNo = OLD.StockNo;
    END IF;
    RETURN NULL;
END)")
                                                                                .arg(Words::literal(kWarehouseStocked)),
                       true));
    db.exec(QStringLiteral("CREATE TRIGGER trg_stock_stocked BEFORE DELETE ON Stock FOR EACH ROW "
                           "EXECUTE FUNCTION qf_warehouse_changed()"));
    db.exec(QStringLiteral("CREATE TRIGGER trg_stock_changed AFTER DELETE OR UPDATE OF StockNo ON Stock FOR EACH ROW "
                           "EXECUTE FUNCTION qf_warehouse_changed()"));

    // Each status document gets one status trigger and three header guards, plus one line guard
    // when it has lines.
    for (const StatusDocument& d : statusDocuments()) {
        const QString header = QLatin1String(d.header), status = QLatin1String(d.status);
        const QString lower = header.toLower();
        // The status changes, and what a stock document's change moves.
        QString body = QStringLiteral("BEGIN\n    IF NEW.%1 IS NOT DISTINCT FROM OLD.%1 THEN\n        RETURN NEW;\n    END IF;\n"
                                     "    IF NOT coalesce(%2, false) THEN\n        RAISE EXCEPTION %3 USING ERRCODE = 'check_violation';\n"
                                     "    END IF;\n")
                           .arg(status, legalChange(d, QStringLiteral("OLD"), QStringLiteral("NEW")),
                                Words::literal(statusText(d)));
        // A stock document appends its moves after the legality test. From status 0 it posts.
        // Otherwise the old status is 1, since only 1 → 2 and 1 → 0 pass the test, and it takes
        // back with action 2 on reversal and 0 on un-posting.
        for (const StockPostingRule& r : kRules) {
            if (qstrcmp(r.header, d.header) != 0)
                continue;
            // The moves run in a BEFORE trigger, so the journal is written before the new status
            // is stored, and a refusal anywhere in them undoes the status change too.
            body += QStringLiteral("    IF OLD.Tag = 0 THEN\n        %1;\n    ELSE\n        %2;\n    END IF;\n")
                        .arg(postStatements(r, w).join(QStringLiteral(";\n        ")),
                             undoStatement(r, QStringLiteral("CASE NEW.Tag WHEN 2 THEN 2 ELSE 0 END"), w));
        }
        body += QStringLiteral("    RETURN NEW;\nEND");
        db.exec(pgFunction(schema, QStringLiteral("qf_status_%1").arg(lower), body, true));
        // Fires whenever the status column is a SET target, even when its value stays the same.
        // The function's first test returns early in that case.
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_status BEFORE UPDATE OF %2 ON %3 FOR EACH ROW "
                               "EXECUTE FUNCTION qf_status_%1()")
                    .arg(lower, status, header));
        // Posted documents stay as they are.
        refuseTrigger(QStringLiteral("trg_%1_posted_ins").arg(lower), QStringLiteral("INSERT"), header,
                      QStringLiteral("NEW.%1 <> 0").arg(status), kInsertPosted);
        // The insert guard above and the delete guard here test the status of the row itself, so a
        // posted document can be neither created nor removed.
        refuseTrigger(QStringLiteral("trg_%1_posted_del").arg(lower), QStringLiteral("DELETE"), header,
                      QStringLiteral("OLD.%1 <> 0").arg(status), kPostedDelete);
        // Lists every column except the status and the renamed copies. Posting, reversing and name
        // copies that follow a rename therefore still pass on a posted document.
        refuseTrigger(QStringLiteral("trg_%1_posted_upd").arg(lower),
                      QStringLiteral("UPDATE OF ") + guardedColumns(d.header, d.status).join(QStringLiteral(", ")), header,
                      QStringLiteral("OLD.%1 <> 0").arg(status), kPostedChange);
        // Documents without lines, such as Receipt, stop here.
        if (!d.lines)
            continue;
        const QString lines = QLatin1String(d.lines), linesLower = lines.toLower();
        // An update or delete checks the header of the old OrderNo, and an insert or update checks
        // the header of the new one. A line can therefore neither leave nor join a posted
        // document. A line whose header is missing counts as unposted.
        db.exec(pgFunction(schema, QStringLiteral("qf_lines_%1").arg(linesLower), QStringLiteral(R"(DECLARE
    st integer;
BEGIN
    IF TG_OP <> 'INSERT' THEN
        SELECT %1 INTO st FROM %2 WHERE OrderNo = OLD.OrderNo;
        IF coalesce(st, 0) <> 0 THEN
            RAISE EXCEPTION %3 USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    SELECT %1 INTO st FROM %2 WHERE OrderNo = NEW.OrderNo;
    IF coalesce(st, 0) <> 0 THEN
        RAISE EXCEPTION %3 USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END)")
                                                                                          .arg(status, header, Words::literal(kPostedLines)),
                           false));
        // Guards inserts, deletes and updates of every line column except the renamed copies.
        db.exec(QStringLiteral("CREATE TRIGGER trg_%1_posted BEFORE INSERT OR DELETE OR UPDATE OF %2 ON %3 FOR EACH ROW "
                               "EXECUTE FUNCTION qf_lines_%1()")
                    .arg(linesLower, guardedColumns(d.lines, nullptr).join(QStringLiteral(", ")), lines));
    }
}

// ---------------------------------------------------------------- SQLite

void sqliteTrigger(const Db& db, const QString& name, const QString& event, const QString& when, const QStringList& body)
{
    // Assembles one SQLite trigger from its event, an optional WHEN condition and the statements
    // joined by semicolons. SQLite requires at least one statement in the body.
    db.exec(QStringLiteral("CREATE TRIGGER %1 %2%3 BEGIN %4; END")
                .arg(name, event, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when, body.join(QStringLiteral("; "))));
}

QString raise(const QString& message)
{
    // The statement aborts whenever the trigger fires. The condition lives in the trigger's WHEN
    // clause.
    return QStringLiteral("SELECT RAISE(ABORT, %1)").arg(Words::literal(message));
}

// The same rules as pgRules. SQLite triggers have no procedural code, so each plpgsql IF becomes a
// separate trigger guarded by WHEN.
void sqliteRules(const Db& db)
{
    const Words w{Engine::SQLite};
    // The UPDATE followed by an INSERT … WHERE NOT EXISTS matches PostgreSQL's update-or-insert:
    // the insert runs only when no stock row exists for the pair.
    sqliteTrigger(db, QStringLiteral("trg_StockMove_stock"), QStringLiteral("AFTER INSERT ON StockMove"), {},
                  {QStringLiteral("UPDATE GoodsStock SET Stock = round(Stock + NEW.Qty, 4) "
                                  "WHERE GID = NEW.GID AND StockNo = NEW.StockNo"),
                   QStringLiteral("INSERT INTO GoodsStock(GID, StockNo, Stock) SELECT NEW.GID, NEW.StockNo, round(NEW.Qty, 4) "
                                  "WHERE NOT EXISTS (SELECT 1 FROM GoodsStock WHERE GID = NEW.GID AND StockNo = NEW.StockNo)")});
    sqliteTrigger(db, QStringLiteral("trg_StockMove_kept_del"), QStringLiteral("BEFORE DELETE ON StockMove"),
                  QStringLiteral("EXISTS (SELECT 1 FROM Goods WHERE GID = OLD.GID) AND "
                                 "EXISTS (SELECT 1 FROM Stock WHERE StockNo = OLD.StockNo)"),
                  {raise(kJournalDelete)});
    // IS NOT treats NULL as equal to NULL, like IS DISTINCT FROM on PostgreSQL.
    sqliteTrigger(db, QStringLiteral("trg_StockMove_kept_upd"), QStringLiteral("BEFORE UPDATE ON StockMove"),
                  QStringLiteral("NEW.rid IS NOT OLD.rid OR NEW.GID IS NOT OLD.GID OR NEW.Kind IS NOT OLD.Kind OR "
                                 "NEW.OrderNo IS NOT OLD.OrderNo OR NEW.Action IS NOT OLD.Action OR NEW.Qty IS NOT OLD.Qty OR "
                                 "NEW.MoveDate IS NOT OLD.MoveDate OR NEW.Operator IS NOT OLD.Operator OR "
                                 "EXISTS (SELECT 1 FROM Stock WHERE StockNo = OLD.StockNo)"),
                  {raise(kJournalChange)});
    // On SQLite the BEFORE check and the AFTER cascade are separate triggers, not one function.
    sqliteTrigger(db, QStringLiteral("trg_Goods_moved"), QStringLiteral("BEFORE DELETE ON Goods"),
                  QStringLiteral("EXISTS (SELECT 1 FROM StockMove WHERE GID = OLD.GID AND Kind <> 0)"), {raise(kGoodsMoved)});
    sqliteTrigger(db, QStringLiteral("trg_Goods_gone"), QStringLiteral("AFTER DELETE ON Goods"), {},
                  {QStringLiteral("DELETE FROM StockMove WHERE GID = OLD.GID"),
                   QStringLiteral("DELETE FROM GoodsStock WHERE GID = OLD.GID"),
                   QStringLiteral("DELETE FROM GoodsPrice WHERE GID = OLD.GID")});
    sqliteTrigger(db, QStringLiteral("trg_Stock_stocked"), QStringLiteral("BEFORE DELETE ON Stock"),
                  QStringLiteral("EXISTS (SELECT 1 FROM GoodsStock WHERE StockNo = OLD.StockNo AND abs(Stock) >= 0.00005)"),
                  {raise(kWarehouseStocked)});
    sqliteTrigger(db, QStringLiteral("trg_Stock_gone"), QStringLiteral("AFTER DELETE ON Stock"), {},
                  {QStringLiteral("DELETE FROM StockMove WHERE StockNo = OLD.StockNo"),
                   QStringLiteral("DELETE FROM GoodsStock WHERE StockNo = OLD.StockNo")});
    // The WHEN clause skips updates that leave the number as it was.
    sqliteTrigger(db, QStringLiteral("trg_Stock_renumbered"), QStringLiteral("AFTER UPDATE OF StockNo ON Stock"),
                  QStringLiteral("NEW.StockNo IS NOT OLD.StockNo"),
                  {QStringLiteral("UPDATE GoodsStock SET StockNo = NEW.StockNo WHERE StockNo = OLD.StockNo"),
                   QStringLiteral("UPDATE StockMove SET StockNo = NEW.StockNo WHERE StockNo = OLD.StockNo")});

    for (const StatusDocument& d : statusDocuments()) {
        const QString header = QLatin1String(d.header), status = QLatin1String(d.status);
        // Refuses a status change that legalChange does not allow. A change to or from NULL counts
        // as a change and fails the test.
        sqliteTrigger(db, QStringLiteral("trg_%1_status").arg(header), QStringLiteral("BEFORE UPDATE OF %1 ON %2").arg(status, header),
                      QStringLiteral("NEW.%1 IS NOT OLD.%1 AND NOT coalesce(%2, 0)")
                          .arg(status, legalChange(d, QStringLiteral("OLD"), QStringLiteral("NEW"))),
                      {raise(statusText(d))});
        for (const StockPostingRule& r : kRules) {
            if (qstrcmp(r.header, d.header) != 0)
                continue;
            // The transition triggers fire only for their own change. If any trigger of the
            // statement aborts, SQLite backs out the journal rows already written.
            sqliteTrigger(db, QStringLiteral("trg_%1_post").arg(header), QStringLiteral("BEFORE UPDATE OF Tag ON %1").arg(header),
                          QStringLiteral("OLD.Tag = 0 AND NEW.Tag = 1"), postStatements(r, w));
            // The reversal and un-posting triggers exist only where the rule allows them, the same
            // flags that made the transition legal.
            if (r.reversible)
                sqliteTrigger(db, QStringLiteral("trg_%1_reverse").arg(header),
                              QStringLiteral("BEFORE UPDATE OF Tag ON %1").arg(header), QStringLiteral("OLD.Tag = 1 AND NEW.Tag = 2"),
                              {undoStatement(r, QStringLiteral("2"), w)});
            if (r.unpostable)
                sqliteTrigger(db, QStringLiteral("trg_%1_unpost").arg(header),
                              QStringLiteral("BEFORE UPDATE OF Tag ON %1").arg(header), QStringLiteral("OLD.Tag = 1 AND NEW.Tag = 0"),
                              {undoStatement(r, QStringLiteral("0"), w)});
        }
        sqliteTrigger(db, QStringLiteral("trg_%1_posted_ins").arg(header), QStringLiteral("BEFORE INSERT ON %1").arg(header),
                      QStringLiteral("NEW.%1 <> 0").arg(status), {raise(kInsertPosted)});
        sqliteTrigger(db, QStringLiteral("trg_%1_posted_del").arg(header), QStringLiteral("BEFORE DELETE ON %1").arg(header),
                      QStringLiteral("OLD.%1 <> 0").arg(status), {raise(kPostedDelete)});
        // As on PostgreSQL, the status and renamed columns stay out of the list.
        sqliteTrigger(db, QStringLiteral("trg_%1_posted_upd").arg(header),
                      QStringLiteral("BEFORE UPDATE OF %1 ON %2")
                          .arg(guardedColumns(d.header, d.status).join(QStringLiteral(", ")), header),
                      QStringLiteral("OLD.%1 <> 0").arg(status), {raise(kPostedChange)});
        if (!d.lines)
            continue;
        const QString lines = QLatin1String(d.lines);
        // True when the document named by the row's OrderNo is posted. A line with no header
        // counts as unposted.
        auto posted = [&](const QString& row) {
            return QStringLiteral("coalesce((SELECT %1 FROM %2 WHERE OrderNo = %3.OrderNo), 0) <> 0").arg(status, header, row);
        };
        sqliteTrigger(db, QStringLiteral("trg_%1_posted_ins").arg(lines), QStringLiteral("BEFORE INSERT ON %1").arg(lines),
                      posted(QStringLiteral("NEW")), {raise(kPostedLines)});
        sqliteTrigger(db, QStringLiteral("trg_%1_posted_del").arg(lines), QStringLiteral("BEFORE DELETE ON %1").arg(lines),
                      posted(QStringLiteral("OLD")), {raise(kPostedLines)});
        // The update guard checks both the old and the new document, so a line cannot be moved
        // into or out of a posted one.
        sqliteTrigger(db, QStringLiteral("trg_%1_posted_upd").arg(lines),
                      QStringLiteral("BEFORE UPDATE OF %1 ON %2").arg(guardedColumns(d.lines, nullptr).join(QStringLiteral(", ")), lines),
                      posted(QStringLiteral("OLD")) + QStringLiteral(" OR ") + posted(QStringLiteral("NEW")), {raise(kPostedLines)});
    }
}

}  // namespace

// The reference points at a namespace-scope vector and stays valid for the whole run.
const std::vector<StockPostingRule>& stockPostingRules()
{
    return kRules;
}

// A linear search by kind. It returns nullptr for a kind with no rule (5, for one); otherwise the
// pointer points into kRules.
const StockPostingRule* stockPostingRule(int kind)
{
    for (const StockPostingRule& r : kRules)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// The message arrives as the trigger's first argument and is formatted through '%'. A percent sign
// inside it is therefore printed and not read as a placeholder.
void CreateRefuseFunction(const Db& db)
{
    db.exec(QStringLiteral(R"(CREATE OR REPLACE FUNCTION qf_refuse() RETURNS trigger LANGUAGE plpgsql AS $f$
BEGIN
    RAISE EXCEPTION '%', TG_ARGV[0] USING ERRCODE = 'check_violation';
END
$f$)"));
}

// Installs every trigger above for the connection's engine. CREATE TRIGGER is issued without IF
// NOT EXISTS, so a second run on the same database fails at the first existing trigger name.
void CreatePostingRules(const Db& db)
{
    if (db.engine() == Engine::PostgreSQL)
        pgRules(db);
    else
        sqliteRules(db);
}

}  // namespace qf
