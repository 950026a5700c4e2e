/*
 * Seeds a shared test database, runs workstation client programs against it, and checks the
 * database afterwards. CheckDatabase takes one read snapshot and runs the stock, numbering,
 * per-document history, ledger and, when given, count checks in order; each check records its
 * outcome in the same CheckResult. checkHistories tallies the posts, reversals and un-postings it
 * replays into a Counts, and checkCounts compares that tally with what the clients reported.
 * Quantities and money are turned into whole ten-thousandths and cents first, so every comparison
 * is exact. ClientProcess starts the helper client; finish or killWhilePosting ends it and
 * collects its report and standard error.
 */
#include "workstations.h"

#include "common/documenttables.h"
#include "documents/documentkind.h"
#include "finance/ledger.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QSet>
#include <cmath>
#include <unistd.h>

using namespace qf;

namespace reliability {

namespace {

// The stock kinds the clients post, and the sign a posting gives a line.
struct StockKind {
    // Document kind from Kind, used to find its header and line tables and to filter StockMove
    // rows.
    int code;
    // Multiplies a line's GCount into the quantity the journal should show, e.g. an OutOrder line
    // of 3 is expected as -30000.
    int sign;
};
// checkNumbers, checkHistories and checkCounts all walk this table.
const StockKind kStockKinds[] = {
    {Kind::InOrderC, +1}, {Kind::OutOrder, -1}, {Kind::BackOrder, +1}, {Kind::BackOrderC, -1}, {Kind::OutOrderC, -1},
};

// Quantities in ten-thousandths, money in cents: whole numbers compare exactly.
qint64 qty(const QVariant& v)
{
    // Rounding rather than truncating absorbs binary error: 1.23456 becomes 12345.6 and then
    // 12346.
    return qRound64(v.toDouble() * 10000.0);
}
qint64 cents(const QVariant& v)
{
    // Money from a double, e.g. 10.01 gives 1001 even if the product lands at 1000.9999.
    return qRound64(v.toDouble() * 100.0);
}

QString tableOf(int kind)
{
    // Dereferences the tables entry, so only kinds documentTablesOf knows may be passed.
    return documentTablesOf(kind)->header;
}
QString linesOf(int kind)
{
    // Vouchers' lines are no goods lines.
    return kind == Kind::ZCOrder ? QStringLiteral("ZCOrderSub") : documentTablesOf(kind)->lines;
}

// Inserts one goods row under the given number and type, takes the generated GID back, and gives
// that goods an opening stock of 40 through the test database.
void addGoods(qftest::TestDb& t, const QString& gno, const QString& typeNo)
{
    const qint64 gid = t.db().insertReturningId(
        QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,?,?,?,?)"),
        QStringLiteral("GID"), {gno, QStringLiteral("货物") + gno, QStringLiteral("个"), typeNo, 1.0, 2.0});
    t.setOpeningStock(gid, 40);
}

// CNo and CName both get the name; recomputedBalances picks companies up by CTag=int(side), so the
// tag decides which ledger side the company is on.
void addCompany(const Db& db, const QString& name, int tag, double opening)
{
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag,QiChuS) values(?,?,?,?)"), {name, name, tag, opening});
}

// The journal of one document: its runs of one action, in order.
struct Run {
    // As checkHistories reads it: 1 posts, 2 reverses, any other value un-posts.
    int action = 0;
    // Summed in ten-thousandths with the journal's own signs.
    QMap<qint64, qint64> moved;  // GID -> quantity
    bool twice = false;          // a goods moved twice in one run
};

// Formats a movement map for failure messages, e.g. {3:25000, 7:-10000} gives "3:2.5 7:-1".
QString runText(const QMap<qint64, qint64>& m)
{
    QStringList parts;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        parts << QStringLiteral("%1:%2").arg(it.key()).arg(double(it.value()) / 10000.0);
    return parts.join(u' ');
}

// Takes the map by value, so the caller's map stays as it was.
QMap<qint64, qint64> negated(QMap<qint64, qint64> m)
{
    for (auto it = m.begin(); it != m.end(); ++it)
        it.value() = -it.value();
    return m;
}

// Sums the journal per (GID, StockNo), then checks each GoodsStock row against its sum; e.g. moves
// of +40 and -15 must leave a stock of 25.
void checkStock(const Db& db, CheckResult& r)
{
    QMap<QPair<qint64, QString>, qint64> journal;
    QSqlQuery j = db.exec(QStringLiteral("Select GID,StockNo,sum(Qty) from StockMove group by GID,StockNo"));
    while (j.next())
        journal[{j.value(0).toLongLong(), j.value(1).toString()}] = qty(j.value(2));
    QSqlQuery s = db.exec(QStringLiteral("Select GID,StockNo,Stock from GoodsStock"));
    while (s.next()) {
        const QPair<qint64, QString> key{s.value(0).toLongLong(), s.value(1).toString()};
        const qint64 stock = qty(s.value(2));
        r.expect(stock >= 0, QStringLiteral("goods %1: stock %2 below zero").arg(key.first).arg(stock / 10000.0));
        // A key with no movements reads as 0 here, so such a stock row passes only when it is
        // zero.
        r.expect(journal.value(key) == stock, QStringLiteral("goods %1: stock %2, journal %3")
                                                  .arg(key.first)
                                                  .arg(stock / 10000.0)
                                                  .arg(journal.value(key) / 10000.0));
        // Removing matched keys leaves only journal sums that have no stock row for the loop
        // below.
        journal.remove(key);
    }
    // A journal sum without a stock row is accepted only when its movements cancel to zero.
    for (auto it = journal.cbegin(); it != journal.cend(); ++it)
        r.expect(it.value() == 0, QStringLiteral("goods %1: journal %2 without a stock row")
                                      .arg(it.key().first)
                                      .arg(it.value() / 10000.0));
}

// Checks number uniqueness, that lines and headers come in pairs, that stored totals match their
// lines, and that status columns hold only 0, 1 or 2.
void checkNumbers(const Db& db, CheckResult& r)
{
    QList<QPair<QString, QString>> tables{{QStringLiteral("Receipt"), QStringLiteral("ThOrderNo")},
                                          {tableOf(Kind::ZCOrder), QStringLiteral("OrderNo")}};
    for (const StockKind& k : kStockKinds)
        tables.append({tableOf(k.code), QStringLiteral("OrderNo")});
    for (const auto& [table, column] : tables) {
        // Any duplicated number yields a row; the check expects no valid value and otherwise
        // reports the first duplicate.
        const QVariant twice =
            db.scalar(QStringLiteral("Select %1 from %2 group by %1 having count(*)>1").arg(column, table));
        r.expect(!twice.isValid(), QStringLiteral("%1: number %2 twice").arg(table, twice.toString()));
    }
    // The voucher header is paired with ZCOrderSub through linesOf's special case.
    QList<QPair<QString, QString>> lined{{tableOf(Kind::ZCOrder), linesOf(Kind::ZCOrder)}};
    for (const StockKind& k : kStockKinds)
        lined.append({tableOf(k.code), linesOf(k.code)});
    for (const auto& [header, lines] : lined) {
        const QVariant orphan = db.scalar(
            QStringLiteral("Select l.OrderNo from %1 l where not exists (Select 1 from %2 h where h.OrderNo=l.OrderNo)")
                .arg(lines, header));
        r.expect(!orphan.isValid(), QStringLiteral("%1: lines of %2 without their document").arg(lines, orphan.toString()));
        const QVariant empty = db.scalar(
            QStringLiteral("Select h.OrderNo from %1 h where not exists (Select 1 from %2 l where h.OrderNo=l.OrderNo)")
                .arg(header, lines));
        r.expect(!empty.isValid(), QStringLiteral("%1: document %2 without lines").arg(header, empty.toString()));
        // The stored total is the sum of the lines, in cents.
        const QString amount = header == tableOf(Kind::ZCOrder) ? QStringLiteral("l.KMoney")
                                                                : QStringLiteral("l.GCount*l.GPrice");
        // OutOrderC headers still pass the orphan and empty checks above, but their AllMoney is
        // not compared.
        if (header == tableOf(Kind::OutOrderC))
            continue;
        QSqlQuery q = db.exec(QStringLiteral("Select h.OrderNo,h.AllMoney,sum(%1) from %2 h join %3 l on l.OrderNo=h.OrderNo "
                                             "group by h.OrderNo,h.AllMoney")
                                  .arg(amount, header, lines));
        while (q.next())
            r.expect(cents(q.value(1)) == cents(q.value(2)), QStringLiteral("%1 %2: total %3, lines %4")
                                                                  .arg(header, q.value(0).toString())
                                                                  .arg(q.value(1).toDouble())
                                                                  .arg(q.value(2).toDouble()));
    }
    // These status ranges match checkCounts, which counts values above 0 as posted or audited and
    // 2 as voided.
    const QList<QPair<QString, QString>> statuses{{QStringLiteral("Receipt"), QStringLiteral("Flag")},
                                                  {tableOf(Kind::ZCOrder), QStringLiteral("Tag")}};
    for (const auto& [table, column] : statuses) {
        const QVariant odd = db.scalar(QStringLiteral("Select %1 from %2 where %1 not in (0,1,2)").arg(column, table));
        r.expect(!odd.isValid(), QStringLiteral("%1: status %2").arg(table, odd.toString()));
    }
}

// Per document of a stock kind: the journal's history and what it moved.
void checkHistories(const Db& db, const StockKind& k, CheckResult& r, Counts& found)
{
    // The lines' goods as posting finds them (requisitions by the stored id).
    const bool byId = documentKind(k.code)->postsByStoredId;
    // Document number to GID to signed quantity. += merges two lines of the same goods in one
    // document.
    QMap<QString, QMap<qint64, qint64>> lines;
    QSqlQuery l = db.exec(QStringLiteral("Select l.OrderNo,g.GID,l.GCount from %1 l join Goods g on %2")
                              .arg(linesOf(k.code), byId ? QStringLiteral("g.GID=l.GID") : QStringLiteral("g.GNo=l.GNo")));
    while (l.next())
        lines[l.value(0).toString()][l.value(1).toLongLong()] += k.sign * qty(l.value(2));
    // Header Tag per document; a number missing here means the document was deleted.
    QMap<QString, int> status;
    QSqlQuery h = db.exec(QStringLiteral("Select OrderNo,Tag from %1").arg(tableOf(k.code)));
    while (h.next())
        status[h.value(0).toString()] = h.value(1).toInt();

    // Consecutive journal rows with the same action form one run, in rid order, e.g. actions
    // 1,1,0,0,1 give three runs: post, un-post, post.
    QMap<QString, QList<Run>> histories;
    QSqlQuery j = db.exec(QStringLiteral("Select OrderNo,Action,GID,Qty from StockMove where Kind=? order by OrderNo,rid"),
                          {k.code});
    while (j.next()) {
        QList<Run>& runs = histories[j.value(0).toString()];
        const int action = j.value(1).toInt();
        if (runs.isEmpty() || runs.back().action != action)
            runs.append(Run{action, {}, false});
        Run& run = runs.back();
        const qint64 gid = j.value(2).toLongLong();
        // Set when the GID already appears in this run, before its quantity is added.
        run.twice = run.twice || run.moved.contains(gid);
        run.moved[gid] += qty(j.value(3));
    }

    // A document that never moved stock must still be Saved.
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        if (!histories.contains(it.key()))
            r.expect(it.value() == DocStatus::Saved,
                     QStringLiteral("%1 %2: status %3 without any movement").arg(tableOf(k.code), it.key()).arg(it.value()));
    for (auto it = histories.cbegin(); it != histories.cend(); ++it) {
        const QString doc = QStringLiteral("%1 %2").arg(tableOf(k.code), it.key());
        const QList<Run>& runs = it.value();
        // Every history is replayed from Saved.
        int state = DocStatus::Saved;
        for (int i = 0; i < runs.size(); ++i) {
            const Run& run = runs[i];
            r.expect(!run.twice, doc + QStringLiteral(": one action moved a goods twice"));
            // A post is legal only from Saved, and an un-post or reversal only from Posted, so
            // nothing may follow a reversal.
            const bool legal = run.action == 1 ? state == DocStatus::Saved
                                               : state == DocStatus::Posted && (run.action == 0 || run.action == 2);
            r.expect(legal, doc + QStringLiteral(": action %1 after status %2").arg(run.action).arg(state));
            state = run.action == 1 ? DocStatus::Posted : run.action == 2 ? DocStatus::Reversed : DocStatus::Saved;
            // Counts each run once for checkCounts, under the names the clients report.
            if (run.action == 1)
                ++found[QStringLiteral("post")];
            else
                ++found[run.action == 2 ? QStringLiteral("reverse") : QStringLiteral("unpost")];
            // The run must be the exact negation of the run before it, e.g. a post of {5:-30000}
            // is taken back by {5:30000}. The first run has nothing to compare with.
            if (run.action != 1 && i > 0)
                r.expect(run.moved == negated(runs[i - 1].moved),
                         doc + QStringLiteral(": took back %1 of %2").arg(runText(run.moved), runText(runs[i - 1].moved)));
        }
        // A deleted document must have ended in Saved.
        if (!status.contains(it.key())) {
            r.expect(state == DocStatus::Saved, doc + QStringLiteral(": deleted in status %1").arg(state));
            continue;
        }
        r.expect(status[it.key()] == state,
                 doc + QStringLiteral(": status %1, its movements end in %2").arg(status[it.key()]).arg(state));
        // Only a document that stays posted must have moved exactly its lines, with the kind's
        // sign applied.
        if (state == DocStatus::Posted)
            r.expect(runs.back().moved == lines.value(it.key()),
                     doc + QStringLiteral(": moved %1, lines %2").arg(runText(runs.back().moved), runText(lines.value(it.key()))));
    }
}

// Closing balances by company name, from the documents' lines and charges.
QMap<QString, qint64> recomputedBalances(const Db& db, LedgerSide side)
{
    // Starts each company of this side at its opening balance in cents, with a null opening
    // counted as 0.
    QMap<QString, qint64> b;
    QSqlQuery c = db.exec(QStringLiteral("Select CName,QiChuS from Company where CTag=?"), {int(side)});
    while (c.next())
        b[c.value(0).toString()] = c.value(1).isNull() ? 0 : cents(c.value(1));
    // Posted documents on account: the lines' amount with the charges.
    auto documents = [&](int kind, int sign, const QString& charges) {
        QSqlQuery q = db.exec(QStringLiteral("Select h.Company,%1,(Select sum(l.GCount*l.GPrice) from %2 l where "
                                             "l.OrderNo=h.OrderNo) from %3 h where h.Tag=1 and h.XJTag=0")
                                  .arg(charges, linesOf(kind), tableOf(kind)));
        // A document without lines sums to NULL, which converts to 0 cents.
        while (q.next())
            b[q.value(0).toString()] += sign * (cents(q.value(2)) + cents(q.value(1)));
    };
    if (side == LedgerSide::Customer) {
        documents(Kind::OutOrder, +1, QStringLiteral("-h.QiTa"));
        documents(Kind::BackOrder, -1, QStringLiteral("-h.QiTa"));
        // Posted receipts reduce what the customer owes.
        QSqlQuery q = db.exec(QStringLiteral("Select Customer,AllMoney from Receipt where Flag=1"));
        while (q.next())
            b[q.value(0).toString()] -= cents(q.value(1));
    } else {
        // Purchase receipts add tax and other charges; supplier returns count their charges with
        // the returned lines.
        documents(Kind::InOrderC, +1, QStringLiteral("h.ShuiJin+h.QiTa"));
        documents(Kind::BackOrderC, -1, QStringLiteral("h.QiTa"));
        // Vouchers reduce the supplier's balance by the sum of their lines.
        QSqlQuery q = db.exec(QStringLiteral("Select h.Company,sum(l.KMoney) from ZCOrder h join ZCOrderSub l on "
                                             "l.OrderNo=h.OrderNo where h.Tag=1 and h.XJTag=0 group by h.OrderNo,h.Company"));
        while (q.next())
            b[q.value(0).toString()] -= cents(q.value(1));
    }
    return b;
}

// Compares each company's listed closing balance with the recomputation, on both ledger sides.
void checkLedgers(const Db& db, CheckResult& r)
{
    for (LedgerSide side : {LedgerSide::Customer, LedgerSide::Supplier}) {
        const QMap<QString, qint64> expected = recomputedBalances(db, side);
        BalanceCriteria c;
        c.side = side;
        c.period = {QDate(2000, 1, 1), QDate(2100, 12, 31)};
        QMap<QString, qint64> listed;
        for (const CompanyBalance& b : CompanyBalances(db, c))
            listed[b.name] = b.closing();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            r.expect(listed.value(it.key(), -1) == it.value(), QStringLiteral("ledger of %1: %2, recomputed %3")
                                                                   .arg(it.key())
                                                                   .arg(listed.value(it.key(), -1))
                                                                   .arg(it.value()));
        r.expect(listed.size() == expected.size(), QStringLiteral("ledger lists %1 companies, recomputed %2")
                                                       .arg(listed.size())
                                                       .arg(expected.size()));
    }
}

// Everything the clients reported done is in the database, once.
void checkCounts(const Db& db, const Counts& done, Counts found, CheckResult& r)
{
    // found is taken by value, so the totals added here stay local.
    qint64 documents = 0;
    for (const StockKind& k : kStockKinds)
        documents += db.scalar(QStringLiteral("Select count(*) from %1").arg(tableOf(k.code))).toLongLong();
    found[QStringLiteral("documents")] = documents;
    found[QStringLiteral("vouchers")] = db.scalar(QStringLiteral("Select count(*) from ZCOrder")).toLongLong();
    found[QStringLiteral("vposted")] = db.scalar(QStringLiteral("Select count(*) from ZCOrder where Tag>0")).toLongLong();
    found[QStringLiteral("vvoided")] = db.scalar(QStringLiteral("Select count(*) from ZCOrder where Tag=2")).toLongLong();
    found[QStringLiteral("audited")] = db.scalar(QStringLiteral("Select count(*) from Receipt where Flag>0")).toLongLong();
    found[QStringLiteral("voided")] = db.scalar(QStringLiteral("Select count(*) from Receipt where Flag=2")).toLongLong();
    auto n = [&](const char* what) { return done.count(QLatin1String(what)) ? done.at(QLatin1String(what)) : 0; };
    // Documents still present should equal saves minus deletes, e.g. 10 saves and 3 deletes give 7
    // rows.
    const Counts wanted{
        {QStringLiteral("post"), n("post")},         {QStringLiteral("reverse"), n("reverse")},
        {QStringLiteral("unpost"), n("unpost")},     {QStringLiteral("documents"), n("save") - n("delete")},
        {QStringLiteral("vouchers"), n("voucher")},  {QStringLiteral("vposted"), n("vpost")},
        {QStringLiteral("vvoided"), n("vvoid")},     {QStringLiteral("audited"), n("audit")},
        {QStringLiteral("voided"), n("void")},
    };
    for (const auto& [what, count] : wanted)
        r.expect(found[what] == count, QStringLiteral("%1: the clients reported %2, the database holds %3")
                                           .arg(what)
                                           .arg(count)
                                           .arg(found[what]));
}

}  // namespace

// Creates two goods types, three shared goods of each type, customers C1–C2 and suppliers S1–S2,
// and for each workstation number up to kMaxClients two goods of each type plus one customer and
// one supplier. With 9 workstations that makes 42 goods.
void Seed(qftest::TestDb& t)
{
    const Db& db = t.db();
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','材料',0,1)"));
    for (int i = 1; i <= 3; ++i) {
        addGoods(t, QStringLiteral("G%1").arg(i), QStringLiteral("B"));
        addGoods(t, QStringLiteral("M%1").arg(i), QStringLiteral("A"));
    }
    for (int i = 1; i <= 2; ++i) {
        // Customer openings are 1000.25 and 2000.5; supplier openings are -500.5 and -1001.
        addCompany(db, QStringLiteral("C%1").arg(i), 0, 1000.25 * i);
        addCompany(db, QStringLiteral("S%1").arg(i), 1, -500.5 * i);
    }
    for (int id = 1; id <= kMaxClients; ++id) {
        for (int i = 1; i <= 2; ++i) {
            addGoods(t, QStringLiteral("G%1-%2").arg(id).arg(i), QStringLiteral("B"));
            addGoods(t, QStringLiteral("M%1-%2").arg(id).arg(i), QStringLiteral("A"));
        }
        addCompany(db, QStringLiteral("C-%1").arg(id), 0, 10.01 * id);
        addCompany(db, QStringLiteral("S-%1").arg(id), 1, 20.02 * id);
    }
}

// Splits on spaces and keeps key=value tokens. A token without '=' or with an empty key is
// skipped, and a later duplicate key overwrites an earlier one. For example, "done=3 refused=1"
// gives {done:3, refused:1}.
Counts ParseCounts(const QString& line)
{
    Counts c;
    for (const QString& part : line.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            c[part.left(eq)] = part.mid(eq + 1).toLongLong();
    }
    return c;
}

// Builds the engine arguments (--pg host:port:database:user, or --sqlite with the file path), then
// id, seed and extra, and starts the client at once; failures surface in finish.
ClientProcess::ClientProcess(qftest::TestDb& db, const QString& engine, int id, quint32 seed, const QStringList& extra)
{
    QStringList args;
    if (engine == QLatin1String("pg"))
        args << QStringLiteral("--pg")
             << QStringLiteral("%1:%2:%3:%4")
                    .arg(qftest::PgServer::host())
                    .arg(qftest::PgServer::port())
                    .arg(db.pgDatabase(), db.db().handle().userName());
    else
        args << QStringLiteral("--sqlite") << db.sqlitePath();
    args << QStringLiteral("--id") << QString::number(id) << QStringLiteral("--seed") << QString::number(seed) << extra;
    // QF_RELIABILITY_VERBOSE=1: the clients' refusals go to standard error.
    if (qEnvironmentVariableIntValue("QF_RELIABILITY_VERBOSE") != 0)
        args << QStringLiteral("--verbose");
    // In verbose mode standard error goes to the console; otherwise it is kept apart for finish
    // and killWhilePosting to read.
    m_p.setProcessChannelMode(qEnvironmentVariableIntValue("QF_RELIABILITY_VERBOSE") != 0 ? QProcess::ForwardedErrorChannel
                                                                                             : QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The client runs under a UTF-8 C locale, matching the fromUtf8 decoding of its output.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    m_p.setProcessEnvironment(env);
    m_p.start(QStringLiteral(QF_HELPER_CLIENT), args);
}

// A client still running is killed and given up to 10 s to end.
ClientProcess::~ClientProcess()
{
    if (m_p.state() != QProcess::NotRunning) {
        m_p.kill();
        m_p.waitForFinished(10000);
    }
}

// On timeout, m_errors is replaced and neither output is read.
bool ClientProcess::finish(int timeoutMs)
{
    if (!m_p.waitForFinished(timeoutMs)) {
        m_errors = QStringLiteral("client did not end in time");
        return false;
    }
    m_errors += QString::fromUtf8(m_p.readAllStandardError());
    // Only the last non-empty output line carries the counts.
    const QStringList out = QString::fromUtf8(m_p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (!out.isEmpty())
        m_counts = ParseCounts(out.back());
    // Success needs a normal exit, exit code 0 and a "done" key in that last line.
    return m_p.exitStatus() == QProcess::NormalExit && m_p.exitCode() == 0 && m_counts.count(QStringLiteral("done"));
}

// Reads whole lines until the n-th line starting with "post ", waiting up to 30 s each time more
// output is needed, then sleeps delayUs microseconds and kills the process. m_counts is left
// untouched.
bool ClientProcess::killWhilePosting(int n, int delayUs)
{
    int seen = 0;
    while (seen < n) {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(30000))
                return false;
        if (m_p.readLine().startsWith("post "))
            ++seen;
    }
    if (delayUs > 0)
        ::usleep(useconds_t(delayUs));
    m_p.kill();
    m_p.waitForFinished(10000);
    m_errors += QString::fromUtf8(m_p.readAllStandardError());
    return true;
}

CheckResult CheckDatabase(const Db& db, const Counts* expected)
{
    CheckResult r;
    // One snapshot for all checks keeps stock, journal and ledger consistent with each other;
    // found must be filled by checkHistories before checkCounts reads it.
    ReadTransaction snapshot(db);
    checkStock(db, r);
    checkNumbers(db, r);
    Counts found;
    for (const StockKind& k : kStockKinds)
        checkHistories(db, k, r, found);
    checkLedgers(db, r);
    if (expected)
        checkCounts(db, *expected, found, r);
    return r;
}

bool IntegrityOk(const Db& db, QString* answer)
{
    *answer = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    return *answer == QLatin1String("ok");
}

}  // namespace reliability
