// Scanning into a sales order: 100 barcodes, each its keys as fast as a
// scanner sends them and Enter, into the sales order form (offscreen) of a
// shop of 20,000 goods, every goods with its EAN-13 code.  Each scan finds
// its goods, fills a line with price and unit and moves on to the next
// line; between two scans the form repaints.  Beside it, the plainest
// indexed look-up of the same 100 codes.  The time is that of the 100 scans
// without the repaints; the counter ms_per_scan is the program time of one
// scan (the CPU time of the program's thread from the code's first key to
// its Enter handled, so a loaded machine does not count) and repaint_ms the
// CPU time of the repaint after it (Qt painting the form).
#include "app/datamodule.h"
#include "common/barcode.h"
#include "common/insertrows.h"
#include "documents/documentkind.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "session/currentoperator.h"
#include "support/benchdb.h"
#include "support/measure.h"
#include "support/pairs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlQuery>
#include <ctime>

using namespace qf;

namespace {

constexpr int kGoods = 20000;
constexpr int kScans = 100;

constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

struct Shop {
    std::unique_ptr<qftest::TestDb> t;
    QStringList codes;  // the 100 scanned, spread over the goods
};

Shop makeShop(const char* engine)
{
    Shop s;
    s.t = qfbench::FreshDb(engine);
    const Db& db = s.t->db();
    Transaction tx(db);
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    std::vector<QVariantList> rows;
    for (int i = 1; i <= kGoods; ++i)
        rows.push_back({QStringLiteral("B%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("商品%1").arg(i), QStringLiteral("个"),
                        QStringLiteral("B"), 1.0 + i % 50, 2.0 + i % 70, *InStoreBarcode(i)});
    InsertRows(db, QStringLiteral("Goods"),
               {QStringLiteral("GNo"), QStringLiteral("GName"), QStringLiteral("GUnit"), QStringLiteral("TypeNo"),
                QStringLiteral("InPrice"), QStringLiteral("Price"), QStringLiteral("BarCode")},
               rows);
    tx.commit();
    for (int i = 0; i < kScans; ++i)
        s.codes << *InStoreBarcode(1 + (i * 7919) % kGoods);
    return s;
}

// Made on first use, closed at the program's end.
template <const char* Engine>
Shop& shop()
{
    static Shop s = makeShop(Engine);
    [[maybe_unused]] static const bool closed = (qfbench::AtEnd([] { s.t.reset(); }), true);
    return s;
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void key(QWidget* w, int k, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// What a USB scanner sends: the code's keys, then Enter, where the focus is.
void scan(const QString& code)
{
    for (QChar c : code)
        key(QApplication::focusWidget(), Qt::Key_0 + (c.unicode() - u'0'), QString(c));
    key(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r"));
}

template <const char* Engine>
void ScanOurs(benchmark::State& state)
{
    Shop& s = shop<Engine>();
    DM().AdoConn = s.t->db();
    currentOperator().ULevel = 0;
    currentOperator().loggedIn = true;
    DocumentFormSession session;
    session.database = [&s]() -> const Db& { return s.t->db(); };
    TDocumentForm form(Kind::OutOrder, session);
    form.resize(1200, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    auto* grid = form.findChild<TLineGrid*>(QStringLiteral("sGrid"));
    // A first order, not timed: the form as a shop uses it all day.
    form.btnAddClick();
    grid->focusCell(0, DocumentLineModel::GNo);
    for (const QString& code : s.codes)
        scan(code);
    QApplication::processEvents();
    int lines = 0;
    qint64 scanning = 0;   // ns of CPU time
    qint64 repainting = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.btnAddClick();
        grid->focusCell(0, DocumentLineModel::GNo);
        QApplication::processEvents();
        state.ResumeTiming();
        for (const QString& code : s.codes) {
            const qint64 start = threadCpuNs();
            scan(code);
            const qint64 scanned = threadCpuNs();
            // The form repainted, as between two scans: counted apart.
            state.PauseTiming();
            QApplication::processEvents();
            repainting += threadCpuNs() - scanned;
            state.ResumeTiming();
            scanning += scanned - start;
        }
        lines = form.lines()->rowCount() - 1;
    }
    state.counters["lines"] = lines;
    state.counters["ms_per_scan"] = double(scanning) / 1e6 / double(state.iterations() * kScans);
    state.counters["repaint_ms"] = double(repainting) / 1e6 / double(state.iterations() * kScans);
    form.close();
    DM().AdoConn = Db();
}

template <const char* Engine>
void ScanReference(benchmark::State& state)
{
    Shop& s = shop<Engine>();
    const Db& db = s.t->db();
    qfbench::TimeRows(state, "lines", [&] {
        QSqlQuery q(db.handle());
        q.prepare(QStringLiteral("select GID, GNo, GName, GUnit, Price from Goods where BarCode = ?"));
        size_t found = 0;
        for (const QString& code : s.codes) {
            q.addBindValue(code);
            q.exec();
            while (q.next()) {
                for (int c = 0; c < 5; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++found;
            }
        }
        return found;
    });
}

const bool registered = [] {
    qfbench::RegisterPair("Scan100IntoSalesOrder/sqlite", ScanOurs<kSqlite>, ScanReference<kSqlite>);
    qfbench::RegisterPair("Scan100IntoSalesOrder/pg", ScanOurs<kPg>, ScanReference<kPg>);
    return true;
}();

}  // namespace
