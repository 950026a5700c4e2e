// The ledgers on the five-year shop, on SQLite and PostgreSQL: the
// receivables and payables lists of the last month (every company, its
// opening from five years of documents) and the detail ledger of the
// busiest customer over the whole five years, each beside one hand-written
// statement that answers the same figures.
#include "finance/ledger.h"
#include "support/measure.h"
#include "support/pairs.h"
#include "support/shop.h"

#include <QSqlQuery>
#include <map>

using namespace qf;

namespace {

// Named arrays rather than string literals, because a literal cannot be a template argument while
// the address of a namespace-scope array can; every benchmark template below is instantiated once
// per engine through these two.
constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

// Runs from the first day of the month holding the shop's last date up to that date itself; a last
// date on the 17th of a month gives the 1st to the 17th of that month.
DateRange lastMonth()
{
    const QDate last = qfbench::FiveYearShopFacts().last;
    return {QDate(last.year(), last.month(), 1), last};
}

DateRange wholeShop()
{
    return {qfbench::FiveYearShopFacts().first, qfbench::FiveYearShopFacts().last};
}

// Times the application's own CompanyBalances for one side over the last month; the counter
// "companies" is the number of entries it returns, to set beside the reference's row count.
template <const char* Engine, LedgerSide Side>
void BalancesOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    BalanceCriteria c;
    c.side = Side;
    c.period = lastMonth();
    qfbench::TimeRows(state, "companies", [&] { return CompanyBalances(db, c).size(); });
}

// The movements of a side as one union; the amounts as the ledgers count
// them (posted, not cash-settled; receipts and vouchers by their status).
QString movements(LedgerSide side)
{
    // Customer side: sales add, customer returns subtract, receipts count as paid, with QiTa taken
    // off both sales and returns; every amount is rounded to whole cents so the sums stay exact
    // integers.
    if (side == LedgerSide::Customer)
        return QStringLiteral(
            "select Company as n, OrderDate as d, round((coalesce(AllMoney,0)-coalesce(QiTa,0))*100) as inc, 0 as dec, 0 as paid "
            "from OutOrder where Tag=1 and XJTag=0 "
            "union all select Company, OrderDate, 0, round((coalesce(AllMoney,0)-coalesce(QiTa,0))*100), 0 "
            "from BackOrder where Tag=1 and XJTag=0 "
            "union all select Customer, OrderDate, 0, 0, round(coalesce(AllMoney,0)*100) from Receipt where Flag=1");
    // Supplier side: goods receipts add AllMoney plus ShuiJin plus QiTa, supplier returns subtract
    // AllMoney plus QiTa, and ZCOrder documents count as paid.
    return QStringLiteral(
        "select Company as n, OrderDate as d, round((coalesce(AllMoney,0)+coalesce(ShuiJin,0)+coalesce(QiTa,0))*100) as inc, "
        "0 as dec, 0 as paid from InOrderC where Tag=1 and XJTag=0 "
        "union all select Company, OrderDate, 0, round((coalesce(AllMoney,0)+coalesce(QiTa,0))*100), 0 "
        "from BackOrderC where Tag=1 and XJTag=0 "
        "union all select Company, OrderDate, 0, 0, round(coalesce(AllMoney,0)*100) from ZCOrder where Tag=1 and XJTag=0");
}

template <const char* Engine, LedgerSide Side>
void BalancesReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const DateRange p = lastMonth();
    // The end is the day after the period's last day, so the comparison d < end takes in every
    // document of that last day.
    const QString from = p.from.toString(Qt::ISODate), end = p.to.addDays(1).toString(Qt::ISODate);
    // Movements before the period fold into the opening together with QiChuS times 100, while
    // those from the start split into inc, dec and paid; anything from end on is dropped. The full
    // join keeps companies without movements and movements whose name has no company of this side
    // (c.CTag null); rows of the other side's companies fail the outer where. CTag is compared
    // with int(Side), so the enum values must match the CTag codes.
    const QString sql = QStringLiteral(
                            "select c.CNo, coalesce(c.CName, m.n), coalesce(c.QiChuS,0)*100 + coalesce(m.before,0), "
                            "m.inc, m.dec, m.paid from Company c full join ("
                            "select n, sum(case when d < ? then inc-dec-paid else 0 end) as before, "
                            "sum(case when d >= ? then inc else 0 end) as inc, "
                            "sum(case when d >= ? then dec else 0 end) as dec, "
                            "sum(case when d >= ? then paid else 0 end) as paid "
                            "from (%1) x where d < ? group by n) m on m.n=c.CName and c.CTag=? "
                            "where c.CTag=? or c.CTag is null order by 2, 1")
                            .arg(movements(Side));
    // Bind order follows the placeholders: from four times (before, inc, dec, paid), then end,
    // then the side twice.
    qfbench::TimeStatement(state, "companies", db, sql, {from, from, from, from, end, int(Side), int(Side)});
}

template <const char* Engine>
void DetailOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const QString customer = qfbench::FiveYearShopFacts().busiestCustomer;
    qfbench::TimeRows(state, "lines",
                      [&] { return CompanyDetail(db, LedgerSide::Customer, customer, wholeShop()).lines.size(); });
}

// Reads the same figures as CompanyDetail in one statement, then walks the rows to keep a running
// balance.
template <const char* Engine>
void DetailReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const QString customer = qfbench::FiveYearShopFacts().busiestCustomer;
    const DateRange p = wholeShop();
    // Grouping by date and document number makes each document one line; the customer is bound
    // once per union branch, three times in all.
    const QString sql = QStringLiteral("select d, no, sum(inc), sum(dec), sum(paid) from ("
                                       "select OrderDate as d, OrderNo as no, round((coalesce(AllMoney,0)-coalesce(QiTa,0))*100) as inc, "
                                       "0 as dec, 0 as paid from OutOrder where Company=? and Tag=1 and XJTag=0 "
                                       "union all select OrderDate, OrderNo, 0, round((coalesce(AllMoney,0)-coalesce(QiTa,0))*100), 0 "
                                       "from BackOrder where Company=? and Tag=1 and XJTag=0 "
                                       "union all select OrderDate, ThOrderNo, 0, 0, round(coalesce(AllMoney,0)*100) "
                                       "from Receipt where Customer=? and Flag=1) x "
                                       "where d >= ? and d < ? group by d, no order by d, no");
    // Declared outside the loop so the counter reports the line count of the last iteration.
    size_t lines = 0;
    for (auto _ : state) {
        // The query is built and prepared inside every iteration, so preparing is part of the
        // timed work.
        QSqlQuery q(db.handle());
        q.prepare(sql);
        for (const QVariant& v : QVariantList{customer, customer, customer, p.from.toString(Qt::ISODate),
                                              p.to.addDays(1).toString(Qt::ISODate)})
            q.addBindValue(v);
        q.exec();
        qint64 balance = 0;
        lines = 0;
        while (q.next()) {
            // Balance moves by inc minus dec minus paid: a sale row of 12000 cents lifts it to
            // 12000, and a following receipt row of 5000 brings it to 7000.
            balance += q.value(2).toLongLong() - q.value(3).toLongLong() - q.value(4).toLongLong();
            ++lines;
        }
        // Keeps the balance observable so the optimiser cannot drop the row loop.
        benchmark::DoNotOptimize(balance);
    }
    state.counters["lines"] = double(lines);
}

// Initialising this constant from a lambda runs the registrations during static initialisation;
// each pair puts the application's call beside its reference statement under one name per engine.
const bool registered = [] {
    qfbench::RegisterPair("Receivables/sqlite", BalancesOurs<kSqlite, LedgerSide::Customer>,
                          BalancesReference<kSqlite, LedgerSide::Customer>);
    qfbench::RegisterPair("Payables/sqlite", BalancesOurs<kSqlite, LedgerSide::Supplier>,
                          BalancesReference<kSqlite, LedgerSide::Supplier>);
    qfbench::RegisterPair("CustomerDetail5y/sqlite", DetailOurs<kSqlite>, DetailReference<kSqlite>);
    qfbench::RegisterPair("Receivables/pg", BalancesOurs<kPg, LedgerSide::Customer>,
                          BalancesReference<kPg, LedgerSide::Customer>);
    qfbench::RegisterPair("Payables/pg", BalancesOurs<kPg, LedgerSide::Supplier>,
                          BalancesReference<kPg, LedgerSide::Supplier>);
    qfbench::RegisterPair("CustomerDetail5y/pg", DetailOurs<kPg>, DetailReference<kPg>);
    return true;
}();

}  // namespace
