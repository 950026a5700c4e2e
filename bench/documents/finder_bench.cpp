// The sales finder over 100,000 sales orders (three lines each, five years,
// 200 customers, 500 goods) on SQLite: the searches an operator makes, each
// beside a hand-written query answering the same question with EXISTS
// instead of a distinct join.  The answer must come within a second.
#include "documents/finder.h"
#include "support/benchdb.h"
#include "support/pairs.h"

#include <QSqlQuery>

using namespace qf;

namespace {

constexpr int kDocuments = 100000;
constexpr int kLinesPerDocument = 3;
constexpr int kCompanies = 200;
constexpr int kGoods = 500;
const QDate kFirstDay(2021, 1, 1);

// Zero-padded to three digits: companyName(42) is 客户042商行, so the search text 客户042 matches only
// customer 42.
QString companyName(int i) { return QStringLiteral("客户%1商行").arg(i, 3, 10, QLatin1Char('0')); }
QString goodsName(int i) { return QStringLiteral("货物%1号").arg(i, 3, 10, QLatin1Char('0')); }

// Built on first call and shared by all eight benchmarks; AtEnd releases it when the run ends.
const Db& shop()
{
    static std::unique_ptr<qftest::TestDb> t;
    if (t)
        return t->db();
    t = qfbench::FreshDb("sqlite");
    qfbench::AtEnd([] { t.reset(); });
    const Db& db = t->db();
    // All 400,000 rows go in one transaction, and ANALYZE then gives the planner statistics on the
    // filled tables.
    Transaction tx(db);
    QSqlQuery head(db.handle()), line(db.handle());
    head.prepare(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company,Operator,AllMoney,Remark,XJTag,OrderType,Tag) "
                                "values(?,?,?,'系统管理员',?,'',?,'',?)"));
    line.prepare(QStringLiteral("Insert into OutOrderSub(OrderNo,GID,GNo,GName,GColor,GUnit,GSpec,GCount,GPrice,Remark) "
                                "values(?,?,?,?,'','个','',?,2.5,'')"));
    for (int i = 0; i < kDocuments; ++i) {
        // About 55 orders a day over five years.
        const QDate day = kFirstDay.addDays(i / 55);
        const QString no = QStringLiteral("XS%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        head.addBindValue(no);
        head.addBindValue(day.toString(Qt::ISODate));
        head.addBindValue(companyName(i % kCompanies));
        head.addBindValue(7.5 * kLinesPerDocument);
        // XJTag is 1 on every seventh order, and Tag is 0 on every third and 1 on the rest; for
        // example, i = 21 gets XJTag 1 and Tag 0.
        head.addBindValue(i % 7 == 0 ? 1 : 0);
        head.addBindValue(i % 3 == 0 ? 0 : 1);
        head.exec();
        for (int j = 0; j < kLinesPerDocument; ++j) {
            // Goods cycle through all 500, so each one appears on 600 of the 300,000 lines; GID is
            // g + 1 and GNo is G0123 for g = 123.
            const int g = (i * kLinesPerDocument + j) % kGoods;
            line.addBindValue(no);
            line.addBindValue(g + 1);
            line.addBindValue(QStringLiteral("G%1").arg(g, 4, 10, QLatin1Char('0')));
            line.addBindValue(goodsName(g));
            line.addBindValue(1 + j);
            line.exec();
        }
    }
    tx.commit();
    db.execute(QStringLiteral("ANALYZE"));
    return db;
}

struct Search {
    const char* name;
    FinderCriteria criteria;
};

// The operator's searches: the default month, a customer over five years, a
// goods name over a year, one number.
const std::vector<Search>& searches()
{
    static const std::vector<Search> all = [] {
        std::vector<Search> s;
        FinderCriteria month;
        month.from = QDate(2024, 3, 1);
        month.to = QDate(2024, 3, 31);
        s.push_back({"Month", month});
        FinderCriteria customer;
        customer.from = kFirstDay;
        customer.to = QDate(2025, 12, 31);
        customer.company = QStringLiteral("客户042");
        s.push_back({"CustomerFiveYears", customer});
        FinderCriteria goods;
        goods.from = QDate(2023, 1, 1);
        goods.to = QDate(2023, 12, 31);
        // goodsName pads to three digits (货物123号), so this matches goods 123 only.
        goods.goodsName = QStringLiteral("货物123");
        // Status 1 keeps only orders with Tag 1.
        goods.status = 1;
        s.push_back({"GoodsYearPosted", goods});
        FinderCriteria number;
        number.from = kFirstDay;
        number.to = QDate(2025, 12, 31);
        // XS00054321 is the number given to i = 54320.
        number.orderNo = QStringLiteral("XS00054321");
        s.push_back({"Number", number});
        return s;
    }();
    return all;
}

template <int I>
void FindOurs(benchmark::State& state)
{
    const Db& db = shop();
    const DocumentKind& k = *documentKind(Kind::OutOrder);
    const FinderCriteria& c = searches()[I].criteria;
    size_t found = 0;
    for (auto _ : state)
        found = FindDocuments(db, k, c).size();
    state.counters["documents"] = double(found);
}

// The same question written by hand: headers filtered on their own columns,
// the goods name through EXISTS over the lines.
template <int I>
void FindReference(benchmark::State& state)
{
    const Db& db = shop();
    const FinderCriteria& c = searches()[I].criteria;
    QString sql = QStringLiteral("Select a.OrderNo,a.OrderDate,a.Operator,a.Remark,a.Tag,a.Company,a.AllMoney,a.XJTag,"
                                 "a.YunFei,a.ShuiJin,a.HuiKou,a.QiTa,a.OrderType from OutOrder a "
                                 "where a.OrderDate>=? and a.OrderDate<?");
    // The upper bound is the day after to, with a strict less-than, so orders on the last day
    // itself are included.
    QVariantList params{c.from.toString(Qt::ISODate), c.to.addDays(1).toString(Qt::ISODate)};
    if (!c.orderNo.isEmpty()) {
        sql += QStringLiteral(" and a.OrderNo=?");
        params << c.orderNo;
    }
    if (!c.company.isEmpty()) {
        sql += QStringLiteral(" and a.Company like ?");
        // Substring match on the company name, as the percent signs on both sides show.
        params << QStringLiteral("%") + c.company + QStringLiteral("%");
    }
    if (c.status) {
        sql += QStringLiteral(" and a.Tag=?");
        params << *c.status;
    }
    // EXISTS is added even without a goods filter, so orders with no lines are left out of the
    // count.
    sql += QStringLiteral(" and exists(select 1 from OutOrderSub b where b.OrderNo=a.OrderNo");
    if (!c.goodsName.isEmpty()) {
        sql += QStringLiteral(" and b.GName like ?");
        params << QStringLiteral("%") + c.goodsName + QStringLiteral("%");
    }
    sql += QStringLiteral(") order by a.OrderNo");
    size_t found = 0;
    for (auto _ : state) {
        QSqlQuery q(db.handle());
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        q.exec();
        found = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0).toString());
            ++found;
        }
    }
    state.counters["documents"] = double(found);
}

// Each index becomes a template argument, giving every search its own pair of benchmark functions;
// the fold registers pairs 0 to 3.
template <int... I>
bool registerAll(std::integer_sequence<int, I...>)
{
    (qfbench::RegisterPair(std::string("FindSalesOrders100k/") + searches()[I].name, FindOurs<I>, FindReference<I>),
     ...);
    return true;
}

const bool registered = registerAll(std::make_integer_sequence<int, 4>{});

}  // namespace
