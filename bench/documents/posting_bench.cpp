// Saving and posting a 200-line sales order, on SQLite and PostgreSQL, each
// beside a hand-written transaction doing the same writes with prepared
// statements.
#include "common/numbering.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "session/currentoperator.h"
#include "support/benchdb.h"
#include "support/pairs.h"

#include <QSqlQuery>

using namespace qf;

namespace {

constexpr int kLines = 200;

struct Shop {
    std::unique_ptr<qftest::TestDb> t;
    CurrentOperator op;
    std::vector<qint64> gids;
};

Shop& shop(const char* engine)
{
    static std::map<std::string, Shop> shops;
    Shop& s = shops[engine];
    if (s.t)
        return s;
    s.t = qfbench::FreshDb(engine);
    const Db& db = s.t->db();
    s.op.EName = QStringLiteral("系统管理员");
    s.op.ULevel = 0;
    Transaction tx(db);
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1','城南商店',0)"));
    for (int i = 0; i < kLines; ++i) {
        const qint64 gid = db.insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,'个','B',1,2)"),
            QStringLiteral("GID"), {QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("货物%1").arg(i)});
        db.execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) values(?,'01',1e9)"), {gid});
        s.gids.push_back(gid);
    }
    tx.commit();
    return s;
}

Document order(const Shop& s)
{
    Document d;
    d.orderNo = *GetOrderNo(s.t->db(), Kind::OutOrder);
    d.orderDate = QDate(2026, 6, 1);
    d.company = QStringLiteral("C1");
    for (int i = 0; i < kLines; ++i) {
        DocumentLine l;
        l.gid = s.gids[size_t(i)];
        l.gno = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
        l.gname = QStringLiteral("货物%1").arg(i);
        l.gunit = QStringLiteral("个");
        l.count = 1 + i % 5;
        l.price = 2.5;
        d.lines.push_back(l);
    }
    return d;
}

template <const char* Engine>
void SaveOurs(benchmark::State& state)
{
    Shop& s = shop(Engine);
    const DocumentStore store(s.t->db(), *documentKind(Kind::OutOrder));
    for (auto _ : state) {
        state.PauseTiming();
        Document d = order(s);
        state.ResumeTiming();
        store.save(d, s.op);
    }
}

// The same header and lines written with one prepared statement each.
template <const char* Engine>
void SaveReference(benchmark::State& state)
{
    Shop& s = shop(Engine);
    const Db& db = s.t->db();
    for (auto _ : state) {
        state.PauseTiming();
        const Document d = order(s);
        state.ResumeTiming();
        Transaction tx(db);
        db.execute(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company,Operator,AllMoney,Remark,XJTag,OrderType) "
                                  "values(?,?,?,?,?,?,0,'')"),
                   {d.orderNo, d.orderDate, QStringLiteral("城南商店"), s.op.EName, 0.0, QString()});
        QSqlQuery q(db.handle());
        q.prepare(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GColor,GUnit,GSpec,GCount,GPrice,Remark) "
                                 "values(?,?,?,?,'',?,'',?,?,'')"));
        for (const DocumentLine& l : d.lines) {
            q.addBindValue(d.orderNo);
            q.addBindValue(l.gid);
            q.addBindValue(l.gno);
            q.addBindValue(l.gname);
            q.addBindValue(l.gunit);
            q.addBindValue(*l.count);
            q.addBindValue(*l.price);
            q.exec();
        }
        tx.commit();
    }
}

template <const char* Engine>
void PostOurs(benchmark::State& state)
{
    Shop& s = shop(Engine);
    const DocumentKind& k = *documentKind(Kind::OutOrder);
    for (auto _ : state) {
        state.PauseTiming();
        Document d = order(s);
        const QString no = DocumentStore(s.t->db(), k).save(d, s.op);
        state.ResumeTiming();
        PostDocument(s.t->db(), k, no, PostAction::Post, s.op);
    }
}

// A guarded status change, then per line a conditional stock decrease and a
// journal row, with prepared statements.
template <const char* Engine>
void PostReference(benchmark::State& state)
{
    Shop& s = shop(Engine);
    const Db& db = s.t->db();
    const DocumentKind& k = *documentKind(Kind::OutOrder);
    for (auto _ : state) {
        state.PauseTiming();
        Document d = order(s);
        const QString no = DocumentStore(db, k).save(d, s.op);
        state.ResumeTiming();
        Transaction tx(db);
        db.execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo=? and Tag=0"), {no});
        QSqlQuery lines(db.handle());
        lines.prepare(QStringLiteral("Select GID,GCount from OutOrderSub where OrderNo=? order by rid"));
        lines.addBindValue(no);
        lines.exec();
        QSqlQuery take(db.handle()), journal(db.handle());
        take.prepare(QStringLiteral("Update GoodsStock set Stock=Stock-? where GID=? and StockNo='01' and Stock>=?"));
        journal.prepare(QStringLiteral("Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty,Operator) "
                                       "values(?,'01',6,?,1,?,?)"));
        while (lines.next()) {
            const double qty = lines.value(1).toDouble();
            take.addBindValue(qty);
            take.addBindValue(lines.value(0));
            take.addBindValue(qty);
            take.exec();
            journal.addBindValue(lines.value(0));
            journal.addBindValue(no);
            journal.addBindValue(-qty);
            journal.addBindValue(s.op.EName);
            journal.exec();
        }
        tx.commit();
    }
}

constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

const bool registered = [] {
    qfbench::RegisterPair("SaveSalesOrder200/sqlite", SaveOurs<kSqlite>, SaveReference<kSqlite>);
    qfbench::RegisterPair("PostSalesOrder200/sqlite", PostOurs<kSqlite>, PostReference<kSqlite>);
    qfbench::RegisterPair("SaveSalesOrder200/pg", SaveOurs<kPg>, SaveReference<kPg>);
    qfbench::RegisterPair("PostSalesOrder200/pg", PostOurs<kPg>, PostReference<kPg>);
    return true;
}();

}  // namespace
