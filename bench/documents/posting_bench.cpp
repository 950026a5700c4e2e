// Saving and posting a 200-line sales order, on SQLite and PostgreSQL, each
// beside a hand-written transaction doing the same writes with prepared
// statements.  Two shops: a bare one holding just the 200 goods, and one of
// generated demo data (months of documents, a journal and a price history
// behind every goods), where the indexes and the average-cost look-ups have
// real tables to work on.
#include "common/numbering.h"
#include "demo/demodata.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "session/currentoperator.h"
#include "support/benchdb.h"
#include "support/pairs.h"

#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

using namespace qf;

namespace {

constexpr int kLines = 200;

struct Shop {
    std::unique_ptr<qftest::TestDb> t;
    CurrentOperator op;
    QString customer;
    std::vector<DocumentLine> goods;  // one line per goods, without quantity
    double quantity = 1;              // of each line
};

DocumentLine goodsLine(qint64 gid, const QString& gno, const QString& gname, const QString& gunit, double price)
{
    DocumentLine l;
    l.gid = gid;
    l.gno = gno;
    l.gname = gname;
    l.gunit = gunit;
    l.price = price;
    return l;
}

void bareShop(Shop& s)
{
    const Db& db = s.t->db();
    s.customer = QStringLiteral("城南商店");
    Transaction tx(db);
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1','城南商店',0)"));
    for (int i = 0; i < kLines; ++i) {
        const QString gno = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString gname = QStringLiteral("货物%1").arg(i);
        const qint64 gid = db.insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,'个','B',1,2)"),
            QStringLiteral("GID"), {gno, gname});
        s.t->setOpeningStock(gid, 1e9);
        s.goods.push_back(goodsLine(gid, gno, gname, QStringLiteral("个"), 2.5));
    }
    tx.commit();
}

// Demo data of size 6 (240 goods); the order takes the 200 goods with the
// most stock, a hundredth of a unit each, so the stock lasts every iteration.
void demoShop(Shop& s)
{
    const Db& db = s.t->db();
    DemoOptions o;
    o.size = 6;
    o.today = QDate(2026, 6, 1);
    GenerateDemoData(db, o);
    s.quantity = 0.01;
    s.customer = db.scalar(QStringLiteral("Select CName from Company where CTag=0 order by CNo")).toString();
    QSqlQuery q = db.exec(QStringLiteral("Select g.GID,g.GNo,g.GName,g.GUnit,g.Price from Goods g join GoodsStock s "
                                         "on s.GID=g.GID and s.StockNo='01' order by s.Stock desc, g.GNo") +
                          db.dialect().limit(kLines));
    while (q.next())
        s.goods.push_back(goodsLine(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toDouble()));
    if (int(s.goods.size()) != kLines) {
        std::fprintf(stderr, "demo data holds %d goods in stock, not %d\n", int(s.goods.size()), kLines);
        std::exit(2);
    }
}

template <const char* Engine, bool Demo>
Shop& shop()
{
    static Shop s;
    if (s.t)
        return s;
    s.t = qfbench::FreshDb(Engine);
    qfbench::AtEnd([] { s.t.reset(); });
    s.op.EName = QStringLiteral("系统管理员");
    s.op.ULevel = 0;
    if (Demo)
        demoShop(s);
    else
        bareShop(s);
    return s;
}

Document order(const Shop& s)
{
    Document d;
    d.orderNo = *GetOrderNo(s.t->db(), Kind::OutOrder);
    d.orderDate = QDate(2026, 6, 1);
    d.company = s.customer;
    for (const DocumentLine& g : s.goods) {
        DocumentLine l = g;
        l.count = s.quantity;
        d.lines.push_back(l);
    }
    return d;
}

template <const char* Engine, bool Demo>
void SaveOurs(benchmark::State& state)
{
    Shop& s = shop<Engine, Demo>();
    const DocumentStore store(s.t->db(), *documentKind(Kind::OutOrder));
    for (auto _ : state) {
        state.PauseTiming();
        Document d = order(s);
        state.ResumeTiming();
        store.save(d, s.op);
    }
}

// The same header and lines written with one prepared statement each.
template <const char* Engine, bool Demo>
void SaveReference(benchmark::State& state)
{
    Shop& s = shop<Engine, Demo>();
    const Db& db = s.t->db();
    for (auto _ : state) {
        state.PauseTiming();
        const Document d = order(s);
        state.ResumeTiming();
        Transaction tx(db);
        db.execute(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company,Operator,AllMoney,Remark,XJTag,OrderType) "
                                  "values(?,?,?,?,?,?,0,'')"),
                   {d.orderNo, d.orderDate, s.customer, s.op.EName, 0.0, QString()});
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

template <const char* Engine, bool Demo>
void PostOurs(benchmark::State& state)
{
    Shop& s = shop<Engine, Demo>();
    const DocumentKind& k = *documentKind(Kind::OutOrder);
    for (auto _ : state) {
        state.PauseTiming();
        Document d = order(s);
        const QString no = DocumentStore(s.t->db(), k).save(d, s.op);
        state.ResumeTiming();
        PostDocument(s.t->db(), k, no, PostAction::Post, s.op);
    }
}

// The guarded status change alone: the database's own triggers write the
// journal and move the stock (app/dbposting.h), so this is the least any
// posting does; ours adds the checks that name a short line.
template <const char* Engine, bool Demo>
void PostReference(benchmark::State& state)
{
    Shop& s = shop<Engine, Demo>();
    const Db& db = s.t->db();
    const DocumentKind& k = *documentKind(Kind::OutOrder);
    for (auto _ : state) {
        state.PauseTiming();
        Document d = order(s);
        const QString no = DocumentStore(db, k).save(d, s.op);
        state.ResumeTiming();
        Transaction tx(db);
        db.execute(QStringLiteral("Update OutOrder set Tag=1 where OrderNo=? and Tag=0"), {no});
        tx.commit();
    }
}

constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

const bool registered = [] {
    qfbench::RegisterPair("SaveSalesOrder200/sqlite", SaveOurs<kSqlite, false>, SaveReference<kSqlite, false>);
    qfbench::RegisterPair("PostSalesOrder200/sqlite", PostOurs<kSqlite, false>, PostReference<kSqlite, false>);
    qfbench::RegisterPair("SaveSalesOrder200/pg", SaveOurs<kPg, false>, SaveReference<kPg, false>);
    qfbench::RegisterPair("PostSalesOrder200/pg", PostOurs<kPg, false>, PostReference<kPg, false>);
    qfbench::RegisterPair("SaveSalesOrder200OnDemoData/sqlite", SaveOurs<kSqlite, true>, SaveReference<kSqlite, true>);
    qfbench::RegisterPair("PostSalesOrder200OnDemoData/sqlite", PostOurs<kSqlite, true>, PostReference<kSqlite, true>);
    qfbench::RegisterPair("SaveSalesOrder200OnDemoData/pg", SaveOurs<kPg, true>, SaveReference<kPg, true>);
    qfbench::RegisterPair("PostSalesOrder200OnDemoData/pg", PostOurs<kPg, true>, PostReference<kPg, true>);
    return true;
}();

}  // namespace
