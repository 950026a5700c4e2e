// The demo data generator: the same seed gives the same data, the stock it
// leaves agrees with its movement journal, numbers are unique, and a cancel
// stops it; on both engines.
#include "demo/demodata.h"

#include "common/documenttables.h"
#include "documents/posting.h"
#include "finance/ledger.h"
#include "main/systemsettings.h"
#include "support/testdb.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// A fixed day, so the period and every date follow from the options alone.
DemoOptions smallDemo(std::uint32_t seed = 7)
{
    DemoOptions o;
    o.seed = seed;
    o.size = 1;
    o.months = 2;
    o.today = QDate(2026, 3, 10);
    return o;
}

// The rows a reader of the data sees, without the times the system stamps
// itself (journal and snapshot log), hashed.
QByteArray fingerprint(const Db& db)
{
    const char* const queries[] = {
        "select GNo,GName,GSpec,GUnit,GColor,InPrice,Price,AvePrice,TypeNo from Goods order by GNo",
        "select TypeNo,TypeName from GType order by TypeNo",
        "select CNo,CName,CTag,ANo,LinkMan,Phone,Mobel,Address from Company order by CTag,CName",
        "select ANo,AName from Area order by ANo",
        "select StockNo,StockName from Stock order by StockNo",
        "select ENo,EName,Sex,Birthday,DNo from Employee order by ENo",
        "select g.GNo,s.StockNo,s.Stock from GoodsStock s join Goods g on g.GID=s.GID order by g.GNo,s.StockNo",
        "select OrderNo,OrderDate,Company,Tag,AllMoney,XJTag,QiTa from InOrderC order by OrderNo",
        "select OrderNo,GNo,GCount,GPrice from InOrderCSub order by OrderNo,rid",
        "select OrderNo,OrderDate,Company,Tag,AllMoney,OrderType from OutOrder order by OrderNo",
        "select OrderNo,GNo,GCount,GPrice from OutOrderSub order by OrderNo,rid",
        "select OrderNo,OrderDate,Company,Tag,AllMoney from BackOrder order by OrderNo",
        "select OrderNo,OrderDate,Tag from InvOrder order by OrderNo",
        "select OrderNo,GNo,OldStock,NewStock,GPrice from InvOrderSub order by OrderNo,rid",
        "select ThOrderNo,OrderDate,Customer,HandleMan,Summary1,AllMoney,Flag from Receipt order by ThOrderNo",
        "select OrderNo,OrderDate,Company,HandleMan,AllMoney,Tag from ZCOrder order by OrderNo",
        "select OrderNo,KeMu,Summary,KMoney from ZCOrderSub order by OrderNo,rid",
        "select g.GNo,m.Kind,m.OrderNo,m.Action,m.Qty from StockMove m join Goods g on g.GID=m.GID order by m.rid",
        "select RepDate,GNo,LMStock from MonthRep order by RepDate,GNo",
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* sql : queries) {
        QSqlQuery q = db.exec(QString::fromLatin1(sql));
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                // Numbers as the system rounds them: engines return
                // integers and reals differently.
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                const QString text = v.typeId() != QMetaType::QString && isNumber ? QString::number(roundQty(d), 'f', 4)
                                                                                  : v.toString();
                hash.addData(text.toUtf8());
                hash.addData("|");
            }
            hash.addData("\n");
        }
        hash.addData("#");
    }
    return hash.result().toHex();
}

class DemoData : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
        QF_REQUIRE_DB(*t);
    }
    const Db& db() { return t->db(); }
    int rows(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toInt(); }
    std::unique_ptr<qftest::TestDb> t;
};

TEST_P(DemoData, StockAgreesWithItsJournalAndNothingIsNegative)
{
    const DemoSummary s = GenerateDemoData(db(), smallDemo());
    ASSERT_FALSE(s.cancelled);
    EXPECT_EQ(s.from, QDate(2026, 1, 1));
    EXPECT_EQ(s.to, QDate(2026, 3, 10));

    const std::vector<QSqlRecord> stockRows = db().records(QStringLiteral("Select GID,StockNo,Stock from GoodsStock"));
    for (const QSqlRecord& r : stockRows) {
        const double stock = roundQty(r.value(2).toDouble());
        EXPECT_GE(stock, 0.0) << "goods " << r.value(0).toLongLong();
        EXPECT_DOUBLE_EQ(JournalStock(db(), r.value(0).toLongLong(), r.value(1).toString()), stock)
            << "goods " << r.value(0).toLongLong();
    }
    EXPECT_EQ(int(stockRows.size()), s.goods);  // every goods came in on the first day
    // No movement outside the booking warehouse, none without its stock row.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from StockMove m where not exists "
                                  "(select 1 from GoodsStock s where s.GID=m.GID and s.StockNo=m.StockNo)")),
              0);
    // Every movement belongs to a posted document of its kind.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from StockMove where Kind not in (1,6,7,8) or Action<>1")), 0);
}

TEST_P(DemoData, EveryKindIsThereNumberedOnceAndDatedInThePeriod)
{
    const DemoSummary s = GenerateDemoData(db(), smallDemo());
    EXPECT_EQ(s.goods, 40);
    EXPECT_EQ(s.customers, 15);
    // The shop is named on its prints, so no first-run set-up greets it.
    EXPECT_FALSE(LoadCompanyRecord(db()).fields.CompName.isEmpty());
    EXPECT_EQ(s.suppliers, 6);
    EXPECT_GT(s.posted, 0);
    EXPECT_LE(s.posted, s.documents);

    const struct {
        const char* table;
        const char* number;
        const char* status;
    } tables[] = {
        {"InOrderC", "OrderNo", "Tag"}, {"OutOrder", "OrderNo", "Tag"}, {"BackOrder", "OrderNo", "Tag"},
        {"InvOrder", "OrderNo", "Tag"}, {"ZCOrder", "OrderNo", "Tag"},  {"Receipt", "ThOrderNo", "Flag"},
    };
    int documents = 0;
    for (const auto& tb : tables) {
        SCOPED_TRACE(tb.table);
        const QString table = QLatin1String(tb.table);
        const QString number = QLatin1String(tb.number);
        const int all = rows(QStringLiteral("Select count(*) from ") + table);
        EXPECT_GT(all, 0);
        EXPECT_EQ(rows(QStringLiteral("Select count(distinct %1) from %2").arg(number, table)), all);
        // Running numbers of full width, from the number series.
        const int width = table == u"Receipt" ? 6 : 8;
        EXPECT_EQ(rows(QStringLiteral("Select count(*) from %1 where length(%2)=%3").arg(table, number).arg(width)), all);
        EXPECT_EQ(rows(QStringLiteral("Select count(*) from %1 where OrderDate<? or OrderDate>=?").arg(table),
                       {s.from, s.to.addDays(1)}),
                  0);
        EXPECT_GT(rows(QStringLiteral("Select count(*) from %1 where %2=1").arg(table, QLatin1String(tb.status))), 0);
        if (table != u"Receipt" && table != u"ZCOrder")
            documents += all;
    }
    EXPECT_EQ(documents, s.documents);
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from Receipt")), s.receipts);
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from ZCOrder")), s.vouchers);
    // A voucher's total is the sum of its lines.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from ZCOrder z where abs(z.AllMoney - "
                                  "(select sum(KMoney) from ZCOrderSub l where l.OrderNo=z.OrderNo)) > 0.005")),
              0);
    // One stocktake at the end of each whole month, one snapshot at the
    // start of each month after the first.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from InvOrder")), 2);
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from MonthRepLog")), 2);
}

// Customers pay for what they bought and suppliers are paid for what they
// delivered: every balance stays between nothing (less a return or two) and
// what was sold on account, and most of what fell due is paid.
TEST_P(DemoData, BalancesAreThoseOfAShopWhoseCustomersPay)
{
    const DemoSummary s = GenerateDemoData(db(), smallDemo());
    for (const LedgerSide side : {LedgerSide::Customer, LedgerSide::Supplier}) {
        SCOPED_TRACE(side == LedgerSide::Customer ? "customers" : "suppliers");
        BalanceCriteria c;
        c.side = side;
        c.period = {s.from, s.to};
        qint64 sold = 0, paid = 0;
        int owing = 0;
        for (const CompanyBalance& b : CompanyBalances(db(), c)) {
            SCOPED_TRACE(b.name.toStdString());
            EXPECT_EQ(b.opening, 0);
            EXPECT_GE(b.closing(), -b.increase / 20);
            sold += b.increase - b.decrease;
            paid += b.paid;
            owing += b.closing() > 0;
        }
        EXPECT_GT(owing, 0);
        // Two months and ten days: what was sold in the first month or so
        // fell due and is mostly paid.
        EXPECT_GE(paid * 5, sold) << paid << " paid of " << sold;
        EXPECT_LT(paid, sold);
    }
}

TEST_P(DemoData, ACancelStopsBeforeTheNextStep)
{
    struct StopAt : DemoFeedback {
        int calls = 0;
        int lastTotal = 0;
        bool progress(int done, int total, const QString&) override
        {
            lastTotal = total;
            return ++calls <= 10;  // six master data steps, then four days
        }
    } stop;
    const DemoSummary s = GenerateDemoData(db(), smallDemo(), &stop);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(stop.calls, 11);
    EXPECT_EQ(stop.lastTotal, 6 + 31 + 28 + 10);
    // The days before the cancel are there, nothing after them.
    EXPECT_GT(rows(QStringLiteral("Select count(*) from InOrderC")), 0);
    for (const char* table : {"InOrderC", "OutOrder", "BackOrder", "Receipt", "ZCOrder"})
        EXPECT_EQ(rows(QStringLiteral("Select count(*) from %1 where OrderDate>=?").arg(QLatin1String(table)),
                       {QDate(2026, 1, 5)}),
                  0)
            << table;
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoData, ::testing::ValuesIn(qftest::kEngines));

TEST(DemoDataSeed, TheSameSeedGivesTheSameDataAnotherSeedOther)
{
    qftest::TestDb a, b, c;
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    GenerateDemoData(a.db(), smallDemo(7));
    GenerateDemoData(b.db(), smallDemo(7));
    GenerateDemoData(c.db(), smallDemo(8));
    EXPECT_EQ(fingerprint(a.db()), fingerprint(b.db()));
    EXPECT_NE(fingerprint(a.db()), fingerprint(c.db()));
}

TEST(DemoDataSeed, TheSizeScalesMasterDataAndDocuments)
{
    qftest::TestDb small, large;
    ASSERT_TRUE(small.ok() && large.ok());
    DemoOptions o = smallDemo();
    o.months = 1;
    const DemoSummary one = GenerateDemoData(small.db(), o);
    o.size = 2;
    const DemoSummary two = GenerateDemoData(large.db(), o);
    EXPECT_EQ(two.goods, 2 * one.goods);
    EXPECT_EQ(two.customers, 2 * one.customers);
    EXPECT_GT(two.documents, one.documents);
}

}  // namespace
