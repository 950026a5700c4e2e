// The statistics on the five-year shop, on SQLite and PostgreSQL, each
// beside the plainest hand-written statement for the same figures: the
// sales and goods-receipt summaries of a year and of five years, the sales
// by goods of a year, the sales documents of a year with cost, profit and
// the returns' profit, the receipt and expense lists of a year, and the
// goods in/out of a past month and of the current one.
#include "common/documenttables.h"
#include "finance/ledger.h"
#include "statistics/financecounts.h"
#include "statistics/inoutcount.h"
#include "statistics/tradecounts.h"
#include "support/measure.h"
#include "support/pairs.h"
#include "support/shop.h"

#include <QSqlQuery>
#include <map>

using namespace qf;
using qfbench::TimeRows;
using qfbench::TimeStatement;

namespace {

// Named arrays so they can be template arguments, one instantiation per engine.
constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

// The year ending on the shop's last date: a last date on the 10th of a month gives the 11th of
// that month a year earlier up to it, so 365 or 366 days.
DateRange lastYear()
{
    const QDate last = qfbench::FiveYearShopFacts().last;
    return {last.addYears(-1).addDays(1), last};
}

DateRange fiveYears()
{
    return {qfbench::FiveYearShopFacts().first, qfbench::FiveYearShopFacts().last};
}

// Half-open bounds as ISO strings for the OrderDate>=? and OrderDate<? pairs: the first day, then
// the day after the last, in that order.
QVariantList rangeParams(const DateRange& p)
{
    return {p.from.toString(Qt::ISODate), p.to.addDays(1).toString(Qt::ISODate)};
}

template <const char* Engine, int Kind, bool FiveYears>
void SummaryOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    // Kind is a template int so each document kind gets its own instantiation; the third member is
    // left value-initialised.
    const CompanyCountCriteria c{Kind, FiveYears ? fiveYears() : lastYear(), {}};
    TimeRows(state, "rows", [&] { return CompanyCount(db, c).size(); });
}

template <const char* Engine, int Kind, bool FiveYears>
void SummaryReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    // Sums per company of Tag=1 headers of the kind's header table, each document rounded to cents
    // before summing so totals stay exact integers.
    const QString sql = QStringLiteral("select Company, sum(round(AllMoney*100)) from %1 where Tag=1 and OrderDate>=? "
                                       "and OrderDate<? group by Company order by Company")
                            .arg(documentTablesOf(Kind)->header);
    TimeStatement(state, "rows", db, sql, rangeParams(FiveYears ? fiveYears() : lastYear()));
}

template <const char* Engine>
void GoodsOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    DetailCountCriteria c;
    c.kind = Kind::OutOrder;
    c.period = lastYear();
    TimeRows(state, "rows", [&] { return GoodsCount(db, c).size(); });
}

template <const char* Engine>
void GoodsReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    // Name, colour and unit come through min so each goods number yields exactly one row even if
    // its lines carry differing texts; the amount is each line's count times price in rounded
    // cents.
    const QString sql = QStringLiteral("select b.GNo, min(b.GName), min(b.GColor), min(b.GUnit), sum(b.GCount), "
                                       "sum(round(b.GCount*b.GPrice*100)) from OutOrder a join OutOrderSub b "
                                       "on a.OrderNo=b.OrderNo where a.Tag=1 and a.OrderDate>=? and a.OrderDate<? "
                                       "group by b.GNo order by b.GNo");
    TimeStatement(state, "rows", db, sql, rangeParams(lastYear()));
}

template <const char* Engine>
void DocumentsOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    DetailCountCriteria c;
    c.kind = Kind::OutOrder;
    c.period = lastYear();
    // The counter is the number of sales documents only; returns are computed but not counted.
    TimeRows(state, "documents", [&] { return SalesWithReturns(db, c).sales.size(); });
}

// The lines of the year's posted sales and customer returns with their
// goods' average price, the profit of each document summed in one pass.
template <const char* Engine>
void DocumentsReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    // Reads one kind's lines in document order and builds a map of document number to profit in
    // cents: a document's first line subtracts its charges, then every line adds count times price
    // and subtracts count times AvePrice. Charges of 5.00 and one line of 2 at 30.00 with AvePrice
    // 20.00 give -500 + 6000 - 4000 = 1500.
    auto lines = [&](const QString& header, const QString& linesTable, const QString& charges) {
        QSqlQuery q(db.handle());
        // Rows are read once in order, so a forward-only query suffices and Qt need not keep
        // earlier rows.
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select a.OrderNo, a.AllMoney, %3, b.GCount, b.GPrice, c.AvePrice from %1 a "
                                 "join %2 b on a.OrderNo=b.OrderNo join Goods c on c.GNo=b.GNo "
                                 "where a.Tag=1 and a.OrderDate>=? and a.OrderDate<? order by a.OrderNo, b.rid")
                      .arg(header, linesTable, charges));
        for (const QVariant& v : rangeParams(lastYear()))
            q.addBindValue(v);
        q.exec();
        std::map<QString, qint64> profit;
        QString last;
        // Points into the map; std::map nodes do not move when other keys are inserted, so the
        // pointer stays valid for the document's remaining lines.
        qint64* current = nullptr;
        while (q.next()) {
            const QString no = q.value(0).toString();
            // Depends on the order by a.OrderNo keeping a document's lines together; otherwise a
            // document would be met again and its charges subtracted twice.
            if (no != last) {
                last = no;
                current = &profit[no];
                *current -= ToCents(q.value(2).toDouble());
            }
            const double count = q.value(3).toDouble();
            *current += ToCents(count * q.value(4).toDouble()) - ToCents(count * q.value(5).toDouble());
        }
        return profit;
    };
    size_t rows = 0;
    for (auto _ : state) {
        // Sales charges are YunFei, ShuiJin, HuiKou and QiTa; returns carry only QiTa.
        const auto sales = lines(QStringLiteral("OutOrder"), QStringLiteral("OutOrderSub"),
                                 QStringLiteral("coalesce(a.YunFei,0)+coalesce(a.ShuiJin,0)+coalesce(a.HuiKou,0)+coalesce(a.QiTa,0)"));
        const auto returns = lines(QStringLiteral("BackOrder"), QStringLiteral("BackOrderSub"), QStringLiteral("coalesce(a.QiTa,0)"));
        rows = sales.size();
        // Keeps the returns' pass observable so it is not optimised away, though only sales feed
        // the counter.
        benchmark::DoNotOptimize(returns.size());
    }
    state.counters["documents"] = double(rows);
}

template <const char* Engine>
void ReceiptsOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const ReceiptCountCriteria c{lastYear(), {}};
    TimeRows(state, "rows", [&] { return ReceiptCount(db, c).size(); });
}

template <const char* Engine>
void ReceiptsReference(benchmark::State& state)
{
    // Receipts with Flag=1 in the year, one row per receipt, ordered by customer and number.
    TimeStatement(state, "rows", qfbench::FiveYearShop(Engine),
                  QStringLiteral("select Customer,ThOrderNo,OrderDate,HandleMan,Summary1,Summary2,round(AllMoney*100) "
                                 "from Receipt where Flag=1 and OrderDate>=? and OrderDate<? order by Customer,ThOrderNo"),
                  rangeParams(lastYear()));
}

template <const char* Engine>
void ExpensesOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    ExpenseCountCriteria c;
    c.period = lastYear();
    TimeRows(state, "rows", [&] { return ExpenseCount(db, c).size(); });
}

template <const char* Engine>
void ExpensesReference(benchmark::State& state)
{
    // One row per expense line joined to its Tag=1 header, ordered by company, document and line
    // rid.
    TimeStatement(state, "rows", qfbench::FiveYearShop(Engine),
                  QStringLiteral("select a.Company,a.OrderNo,a.OrderDate,b.KeMu,b.Summary,round(b.KMoney*100) "
                                 "from ZCOrder a join ZCOrderSub b on a.OrderNo=b.OrderNo where a.Tag=1 "
                                 "and a.OrderDate>=? and a.OrderDate<? order by a.Company,a.OrderNo,b.rid"),
                  rangeParams(lastYear()));
}

// A past month (its closing from the journal) or the shop's last month.
template <const char* Engine, bool Current>
void InOutOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const QDate last = qfbench::FiveYearShopFacts().last;
    // The past month is six months before the shop's last date; the current one is the month of
    // that date, with today set to it.
    const QDate month = Current ? last : last.addMonths(-6);
    InOutCriteria c;
    c.year = month.year();
    c.month = month.month();
    c.today = last;
    TimeRows(state, "goods", [&] { return InOutCount(db, c).size(); });
}

// Every source's quantities per goods number in one union: the opening
// snapshot, the five kinds of lines, and the closing (the journal up to the
// month's end, or the present stock).
template <const char* Engine, bool Current>
void InOutReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const QDate last = qfbench::FiveYearShopFacts().last;
    const QDate month = Current ? last : last.addMonths(-6);
    const QDate first(month.year(), month.month(), 1);
    const QString from = first.toString(Qt::ISODate), to = first.addMonths(1).toString(Qt::ISODate);
    // The opening is LMStock of the MonthRep rows dated in the month before, hence the first pair
    // of parameters spans that previous month.
    QString sql = QStringLiteral("select g, sum(o), sum(i), sum(x), sum(c), sum(t) from ("
                                 "select GNo as g, LMStock as o, 0 as i, 0 as x, 0 as c, 0 as t from MonthRep "
                                 "where RepDate>=? and RepDate<?");
    QVariantList params{first.addMonths(-1).toString(Qt::ISODate), from};
    // Columns after the goods number are in, out and counted change: goods receipts and customer
    // returns add to in, sales and supplier returns to out, and inventory checks give NewStock
    // minus OldStock.
    const char* const sources[][3] = {{"InOrderC", "InOrderCSub", "b.GCount, 0, 0, 0"},
                                      {"BackOrder", "BackOrderSub", "b.GCount, 0, 0, 0"},
                                      {"OutOrder", "OutOrderSub", "0, b.GCount, 0, 0"},
                                      {"BackOrderC", "BackOrderCSub", "0, b.GCount, 0, 0"},
                                      {"InvOrder", "InvOrderSub", "0, 0, b.NewStock-b.OldStock, 0"}};
    for (const auto& src : sources) {
        sql += QStringLiteral(" union all select b.GNo, 0, %3 from %1 a join %2 b on a.OrderNo=b.OrderNo "
                              "where a.Tag=1 and a.OrderDate>=? and a.OrderDate<?")
                   .arg(QLatin1String(src[0]), QLatin1String(src[1]), QLatin1String(src[2]));
        // Each source adds one from/to pair, ten parameters for the five sources.
        params << from << to;
    }
    // The current month closes on the present GoodsStock; a past month sums StockMove quantities
    // before the month's end, which needs one more parameter: 2 + 10 + 1 = 13 against 12 for the
    // current month.
    if (Current) {
        sql += QStringLiteral(" union all select g.GNo, 0, 0, 0, 0, s.Stock from Goods g join GoodsStock s on s.GID=g.GID");
    } else {
        sql += QStringLiteral(" union all select g.GNo, 0, 0, 0, 0, m.Qty from StockMove m join Goods g on g.GID=m.GID "
                              "where m.MoveDate<?");
        params << to;
    }
    // Grouping by goods number adds up each column over every source, so a goods appears once even
    // if only one source has it.
    sql += QStringLiteral(") x group by g order by g");
    TimeStatement(state, "goods", db, sql, params);
}

// Registers the nine pairs of one engine, each name suffixed with the engine so both engines
// appear side by side.
template <const char* Engine>
void registerEngine(const std::string& e)
{
    qfbench::RegisterPair("SalesSummaryYear/" + e, SummaryOurs<Engine, Kind::OutOrder, false>,
                          SummaryReference<Engine, Kind::OutOrder, false>);
    qfbench::RegisterPair("SalesSummary5y/" + e, SummaryOurs<Engine, Kind::OutOrder, true>,
                          SummaryReference<Engine, Kind::OutOrder, true>);
    qfbench::RegisterPair("GoodsReceiptSummaryYear/" + e, SummaryOurs<Engine, Kind::InOrderC, false>,
                          SummaryReference<Engine, Kind::InOrderC, false>);
    qfbench::RegisterPair("SalesByGoodsYear/" + e, GoodsOurs<Engine>, GoodsReference<Engine>);
    qfbench::RegisterPair("SalesDocumentsWithReturnsYear/" + e, DocumentsOurs<Engine>, DocumentsReference<Engine>);
    qfbench::RegisterPair("ReceiptListYear/" + e, ReceiptsOurs<Engine>, ReceiptsReference<Engine>);
    qfbench::RegisterPair("ExpenseListYear/" + e, ExpensesOurs<Engine>, ExpensesReference<Engine>);
    qfbench::RegisterPair("GoodsInOutPastMonth/" + e, InOutOurs<Engine, false>, InOutReference<Engine, false>);
    qfbench::RegisterPair("GoodsInOutCurrentMonth/" + e, InOutOurs<Engine, true>, InOutReference<Engine, true>);
}

// The comma operator registers SQLite then PostgreSQL during static initialisation and leaves true
// in the constant.
const bool registered = (registerEngine<kSqlite>("sqlite"), registerEngine<kPg>("pg"), true);

}  // namespace
