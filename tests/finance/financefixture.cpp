/*
 * Prepares the finance tests: SetUp opens a test database on the engine named by the test
 * parameter, logs in an operator and inserts supplier S1, customer C1 and the subjects 运费 and 办公费.
 * The save helpers build a document dated March 5 2026 and save it through the stores under that
 * operator, so they need SetUp to have run first. race opens two more connections and runs one
 * action on both at once, counting how many got through.
 */
#include "financefixture.h"

#include "common/numbering.h"
#include "common/refusal.h"

#include <atomic>
#include <latch>
#include <thread>

using namespace qf;

namespace fintest {

// The customer is given by name, C1's 城南商店, and the amount is taken as passed.
Receipt sampleReceipt(double amount)
{
    Receipt r;
    r.orderDate = QDate(2026, 3, 5);
    r.customer = QStringLiteral("城南商店");
    r.handleMan = QStringLiteral("张三");
    r.summary1 = QStringLiteral("货款");
    r.summary2 = QStringLiteral("三月份");
    r.allMoney = amount;
    r.remark = QStringLiteral("现金");
    return r;
}

void FinanceTest::SetUp()
{
    // The parameter is the engine name; the ASSERT_TRUE below ends SetUp on a failed open, leaving
    // the operator, companies and subjects unset.
    t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(t->ok());
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = 0;
    op.loggedIn = true;
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S1','华东供应',1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1','城南商店',0)"));
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','运费')"));
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('02','办公费')"));
}

QString FinanceTest::saveReceipt(double amount)
{
    Receipt r = sampleReceipt(amount);
    return ReceiptStore(db()).save(r, op);
}

QString FinanceTest::saveVoucher(const std::vector<std::pair<QString, double>>& lines)
{
    ExpenseVoucher v;
    // The number is taken from the ZCOrder numbering before saving; when none is given, the
    // voucher goes to save with an empty number.
    v.orderNo = GetOrderNo(db(), Kind::ZCOrder).value_or(QString());
    v.orderDate = QDate(2026, 3, 5);
    v.company = QStringLiteral("S1");
    v.handleMan = op.EName;
    for (const auto& [subject, amount] : lines)
        v.lines.push_back({subject, QStringLiteral("说明") + subject, amount});
    return VoucherStore(db()).save(v, op);
}

int FinanceTest::race(const std::function<void(const Db&, int)>& act)
{
    // Each thread counts the latch down exactly once; a thread whose connection failed does so
    // without waiting, so the other thread is not left blocked.
    std::latch start(2);
    std::atomic<int> passed = 0;
    std::atomic<int> failed = 0;
    auto run = [&](int i) {
        Db other = t->openSecond(QStringLiteral("finance-race-%1").arg(i));
        if (!other.isOpen()) {
            ++failed;
            start.count_down();
            return;
        }
        // Both actions start only after both connections are open, so they overlap.
        start.arrive_and_wait();
        try {
            // A Refusal counts neither as passed nor as failed; an SqlError is reported and counts
            // as failed.
            act(other, i);
            ++passed;
        } catch (const Refusal&) {
        } catch (const SqlError& e) {
            ADD_FAILURE() << e.text().toStdString();
            ++failed;
        }
        other.close();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(failed.load(), 0);
    // Returns 0, 1 or 2.
    return passed;
}

}  // namespace fintest
