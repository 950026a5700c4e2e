// The largest result a screen shows: every sales order of the five-year
// shop (about 90,000 rows of number, date, customer, cash flag and four
// amounts) read on the results window's worker and shown in its table,
// then sorted by amount, beside the plainest hand-written form: a query
// into a vector of structs behind a bare table model.  The counter rss_MB is
// the process's resident memory with the result on screen.
#include "common/feedback.h"
#include "common/ui/resultswindow.h"
#include "finance/ledger.h"
#include "support/memory.h"
#include "support/pairs.h"
#include "support/shop.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>

using namespace qf;

namespace {

// Both halves use the same eight columns in the same order. Ordering by OrderNo fixes the row
// order before any sort.
const QString kSql = QStringLiteral("select OrderNo,OrderDate,Company,XJTag,AllMoney,YunFei,ShuiJin,QiTa from OutOrder "
                                    "order by OrderNo");

// Each iteration builds, shows, fills and sorts a new window. The counters keep the row count and
// resident memory of the last iteration.
void ShowOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop("sqlite");
    size_t rows = 0;
    double rss = 0;
    for (auto _ : state) {
        TResultsWindow w;
        w.setDatabase(db);
        w.setColumns({{QStringLiteral("单号")},
                      {QStringLiteral("日期"), ResultType::Date},
                      {QStringLiteral("客户")},
                      {QStringLiteral("现结"), ResultType::Integer},
                      {QStringLiteral("金额"), ResultType::Money, 100, QStringLiteral("labSum")},
                      {QStringLiteral("运费"), ResultType::Money},
                      {QStringLiteral("税金"), ResultType::Money},
                      {QStringLiteral("其它"), ResultType::Money}});
        w.resize(1300, 700);
        w.show();
        w.run([](const Db& db, Feedback& f) {
            ResultRows r;
            QSqlQuery q = db.exec(kSql);
            while (q.next()) {
                // The size is checked before each push, so the cancel check runs at 0, 1024, 2048
                // rows and so on, not on every row.
                if ((r.rows.size() & 1023) == 0)
                    ThrowIfCanceled(&f);
                r.rows.push_back({q.value(0).toString(), toDate(q.value(1)), q.value(2).toString(), q.value(3).toInt(),
                                  ToCents(q.value(4).toDouble()), ToCents(q.value(5).toDouble()),
                                  ToCents(q.value(6).toDouble()), ToCents(q.value(7).toDouble())});
            }
            return r;
        });
        // Waits until the worker's rows are in the window, so the sort and the row count see the
        // whole result.
        w.waitForRun();
        // Column 4 holds AllMoney, the first amount, which is also the value the reference sorts
        // on.
        w.table()->sortByColumn(4, Qt::DescendingOrder);
        // Lets the view handle the sort and its layout before the row count and memory are read.
        QApplication::processEvents();
        rows = size_t(w.model()->rowCount());
        rss = qfbench::ResidentMegabytes();
    }
    state.counters["rows"] = double(rows);
    state.counters["rss_MB"] = rss;
}

// One row of the reference. The four amounts are held as cents in the order AllMoney, YunFei,
// ShuiJin, QiTa.
struct Order {
    QString no;
    QDate date;
    QString company;
    int cash;
    qint64 money[4];
};

class PlainModel : public QAbstractTableModel {
public:
    std::vector<Order> rows;
    int rowCount(const QModelIndex& = {}) const override { return int(rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 8; }
    // Serves display text only. Columns 4 to 7 index money from 0, and 123456 cents shows as
    // 1234.56.
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const Order& o = rows[size_t(i.row())];
        switch (i.column()) {
        case 0: return o.no;
        case 1: return o.date;
        case 2: return o.company;
        case 3: return o.cash;
        default: return QString::number(double(o.money[i.column() - 4]) / 100.0, 'f', 2);
        }
    }
};

void ShowReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop("sqlite");
    size_t rows = 0;
    double rss = 0;
    for (auto _ : state) {
        PlainModel model;
        {
            QSqlQuery q = db.exec(kSql);
            while (q.next())
                model.rows.push_back({q.value(0).toString(), toDate(q.value(1)), q.value(2).toString(), q.value(3).toInt(),
                                      {ToCents(q.value(4).toDouble()), ToCents(q.value(5).toDouble()),
                                       ToCents(q.value(6).toDouble()), ToCents(q.value(7).toDouble())}});
        }
        // A stable sort keeps orders with equal amounts in OrderNo order. It sorts in descending
        // order, like the window's sort.
        std::stable_sort(model.rows.begin(), model.rows.end(),
                         [](const Order& a, const Order& b) { return a.money[0] > b.money[0]; });
        QTableView view;
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(22);
        view.resize(1300, 700);
        view.show();
        QApplication::processEvents();
        // Read from the vector after the view has been shown, as ours reads its count from the
        // model.
        rows = model.rows.size();
        rss = qfbench::ResidentMegabytes();
    }
    state.counters["rows"] = double(rows);
    state.counters["rss_MB"] = rss;
}

// Registering from a namespace-scope initializer puts the pair in place before main runs the
// benchmarks.
const bool registered = (qfbench::RegisterPair("ShowAllSalesOrders5y", ShowOurs, ShowReference), true);

}  // namespace
