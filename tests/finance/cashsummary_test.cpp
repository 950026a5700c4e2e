// The financial summary over the ledger fixture, on both engines: the daily
// columns of posted documents, the cash from the initial amount and the
// earlier receipts and vouchers, the carry-over from month to month, the
// initial cash setting, and the month ledger print read back from its PDF.
#include "ledgerfixture.h"

#include "common/refusal.h"
#include "finance/cashsummary.h"
#include "finance/ledgerprint.h"
#include "report/pdftext.h"

#include <QTemporaryDir>

using namespace qf;
using namespace fintest;

namespace {

class CashSummary : public LedgerTest {
protected:
    CashMonth month(int m, int year = 2026) { return MonthCashSummary(db(), year, m); }
    static const CashDay* day(const CashMonth& m, int d)
    {
        for (const CashDay& x : m.days)
            if (x.date.day() == d)
                return &x;
        return nullptr;
    }
    // An audited receipt / posted voucher of the day, then its amount made negative.
    void negativeReceipt(std::pair<int, int> monthDay, double amount)
    {
        receipt(kShop, monthDay, -amount, ReceiptFlag::Audited);
        t->withoutRules(QStringLiteral("Update Receipt set AllMoney=? where OrderDate=?"),
                     {amount, QDate(2026, monthDay.first, monthDay.second).toString(QStringLiteral("yyyy-MM-dd"))});
    }
    void negativeVoucher(std::pair<int, int> monthDay, double amount)
    {
        voucher("S1", monthDay, 1, VoucherStatus::Posted);
        t->withoutRules(QStringLiteral("Update ZCOrder set AllMoney=? where OrderDate=?"),
                     {amount, QDate(2026, monthDay.first, monthDay.second).toString(QStringLiteral("yyyy-MM-dd"))});
    }
};

TEST_P(CashSummary, DailyColumnsCountPostedDocumentsCashSettledIncluded)
{
    const CashMonth april = month(4);
    EXPECT_EQ(april.first, QDate(2026, 4, 1));
    QList<int> days;
    for (const CashDay& d : april.days)
        days << d.date.day();
    // Unposted (4/9, 4/12, 4/21, 4/5 S1), reversed (4/13) and voided (4/7 voucher, 4/22) documents make no day
    // of their own; 4/5 is there for S2's voucher.
    EXPECT_EQ(days, (QList<int>{2, 3, 4, 5, 6, 7, 8, 10, 11, 15, 16, 20}));
    using C = CashAmounts;
    const struct {
        int day;
        C amounts;
        qint64 cash;
    } cases[] = {
        {2, C{1000, 0, 0, 0, 0, 0}, 0},
        {3, C{0, 0, 400, 0, 555, 0}, 400},
        {4, C{0, 0, 0, 0, 0, 2000}, -1600},
        {5, C{0, 0, 0, 0, 0, 300}, -1900},
        {6, C{20, 0, 0, 0, 0, 700}, -2600},  // the cash-settled voucher is paid money too
        {7, C{0, 0, 30, 0, 0, 0}, -2570},
        {8, C{0, 0, 0, 7000, 0, 0}, -2570},   // a cash-settled goods receipt: no cash moves
        {11, C{10000, 0, 0, 0, 0, 0}, -2570}, // a cash-settled sale is delivered, the cash stays
        {16, C{0, 4000, 0, 0, 0, 0}, -2570},
        {20, C{0, 0, 5005, 0, 0, 0}, 2435},
    };
    for (const auto& c : cases) {
        const CashDay* d = day(april, c.day);
        ASSERT_NE(d, nullptr) << c.day;
        EXPECT_EQ(d->amounts, c.amounts) << c.day;
        EXPECT_EQ(d->cash, c.cash) << c.day;
    }
    EXPECT_EQ(april.totals, (C{11510, 6468, 5435, 7000, 555, 3000}));
    EXPECT_EQ(april.opening, 0);
    EXPECT_EQ(april.closing, 2435);

    // March: the goods receipt and the sale at their AllMoney (no tax, no charges).
    const CashMonth march = month(3);
    ASSERT_EQ(march.days.size(), 2u);
    EXPECT_EQ(march.days[0].amounts[CashColumn::GoodsIn], 5550);
    EXPECT_EQ(march.days[1].amounts[CashColumn::Delivered], 12340);
}

// Every signed amount moves the cash: a refund (a negative receipt) takes
// cash out and a negative voucher brings it back, before the month as in
// it.  So every row adds up (the row before + 已收款 - 已付款) and each month
// opens with the cash the previous one closed with.
TEST_P(CashSummary, EachMonthOpensWithTheCashThePreviousClosedWith)
{
    db().execute(QStringLiteral("Update CSJieCun set CSJieCun=1000"));
    receipt(kQuote, {3, 20}, 12.34, ReceiptFlag::Audited);
    voucher("S1", {3, 21}, 2.5, VoucherStatus::Posted, true);
    negativeReceipt({3, 25}, -7);
    negativeReceipt({4, 25}, -5);
    negativeVoucher({4, 26}, -2);
    receipt(kQuote, {5, 2}, 1, ReceiptFlag::Audited);

    CashMonth previous = month(2);
    EXPECT_TRUE(previous.days.empty());
    EXPECT_EQ(previous.opening, 100000);
    EXPECT_EQ(previous.closing, previous.opening);
    for (int m = 3; m <= 6; ++m) {
        SCOPED_TRACE(m);
        const CashMonth current = month(m);
        EXPECT_EQ(current.opening, previous.closing);
        qint64 cash = current.opening;
        for (const CashDay& d : current.days) {
            cash += d.amounts[CashColumn::Received] - d.amounts[CashColumn::Paid];
            EXPECT_EQ(d.cash, cash) << d.date.toString().toStdString();
        }
        EXPECT_EQ(current.closing, cash);
        EXPECT_EQ(current.closing,
                  current.opening + current.totals[CashColumn::Received] - current.totals[CashColumn::Paid]);
        previous = current;
    }
    const CashMonth march = month(3);
    EXPECT_EQ(day(march, 25)->amounts[CashColumn::Received], -700);
    EXPECT_EQ(day(march, 25)->cash, 100000 + 1234 - 250 - 700);
    EXPECT_EQ(march.closing, 100000 + 1234 - 250 - 700);
    const CashMonth april = month(4);
    EXPECT_EQ(april.opening, march.closing);
    EXPECT_EQ(april.totals[CashColumn::Received], 5435 - 500);
    EXPECT_EQ(april.totals[CashColumn::Paid], 3000 - 200);
    EXPECT_EQ(day(april, 25)->cash - day(april, 20)->cash, -500);  // the refund takes cash out
    EXPECT_EQ(day(april, 26)->cash - day(april, 25)->cash, 200);   // the negative voucher brings it back
    EXPECT_EQ(april.closing, march.closing + 2435 - 500 + 200);
    EXPECT_EQ(month(5).opening, april.closing);
    EXPECT_EQ(month(5).closing, april.closing + 100);

    // A month without documents still has its opening; a year boundary carries over too.
    const CashMonth next = month(1, 2027);
    EXPECT_TRUE(next.days.empty());
    EXPECT_EQ(next.opening, month(12).closing);
    EXPECT_THROW(MonthCashSummary(db(), 2026, 13), Refusal);
}

TEST_P(CashSummary, TheInitialCashRaisesEveryFigure)
{
    const CashMonth before = month(4);
    EXPECT_EQ(InitialCash(db()), 0);
    EXPECT_TRUE(SetInitialCash(db(), 100000));
    EXPECT_EQ(InitialCash(db()), 100000);
    const CashMonth after = month(4);
    EXPECT_EQ(after.opening, before.opening + 100000);
    ASSERT_EQ(after.days.size(), before.days.size());
    for (size_t i = 0; i < after.days.size(); ++i) {
        EXPECT_EQ(after.days[i].cash, before.days[i].cash + 100000);
        EXPECT_EQ(after.days[i].amounts, before.days[i].amounts);
    }
    EXPECT_EQ(after.totals, before.totals);
}

TEST_P(CashSummary, TheSettingStoresOneRowOrSaysItDidNot)
{
    // The row is added when it is missing.
    db().execute(QStringLiteral("Delete from CSJieCun"));
    EXPECT_EQ(InitialCash(db()), 0);
    EXPECT_TRUE(SetInitialCash(db(), 1250));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from CSJieCun")).toInt(), 1);
    EXPECT_EQ(InitialCash(db()), 1250);
    EXPECT_TRUE(SetInitialCash(db(), 0));
    EXPECT_EQ(InitialCash(db()), 0);
    EXPECT_THROW(SetInitialCash(db(), -1), Refusal);
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from CSJieCun")).toInt(), 1);

    // An update the database silently skips is no success, and nothing is kept.
    // (Only the owner may add a trigger.)
    db().execute(QStringLiteral("Update CSJieCun set CSJieCun=3"));
    const Db& owner = t->owner();
    if (db().engine() == Engine::SQLite) {
        owner.execute(QStringLiteral("Create trigger KeepCash before update on CSJieCun begin select raise(ignore); end"));
    } else {
        owner.execute(QStringLiteral("Create function keep_cash() returns trigger as 'begin return null; end' language plpgsql"));
        owner.execute(QStringLiteral("Create trigger KeepCash before update on CSJieCun for each row execute function keep_cash()"));
    }
    EXPECT_FALSE(SetInitialCash(db(), 99900));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from CSJieCun")).toInt(), 1);
    EXPECT_EQ(InitialCash(db()), 300);

    // A failing statement is an error, not a success.
    owner.execute(QStringLiteral("Drop table CSJieCun"));
    EXPECT_THROW(SetInitialCash(db(), 100), SqlError);
}

TEST(MonthLedgerPrint, PrintsTheMonthWithItsTotalsAndLeavesZeroTotalsEmpty)
{
    MonthLedgerPrint p;
    p.title = QStringLiteral("供应商明细表");
    p.year = 2026;
    p.month = 4;
    p.party = QStringLiteral("供应商:城南商店");
    p.openingCaption = QStringLiteral("上月欠款：");
    p.opening = QStringLiteral("12.00");
    p.columns = {{QStringLiteral("日期"), 60}, {QStringLiteral("单号"), 129},
                 {QStringLiteral("进仓金额"), 110, true}, {QStringLiteral("退货金额"), 110, true},
                 {QStringLiteral("已付款"), 110, true}, {QStringLiteral("欠款"), 110, true}};
    p.rows = {{"5", "ZC0001", "0.00", "0.00", "3.00", "9.00"}, {"9", "JC0002", "1.50", "0.00", "0.00", "10.50"}};
    p.totals = {QString(), QString(), QStringLiteral("1.50"), QStringLiteral("0.00"), QStringLiteral("3.00"),
                QStringLiteral("10.50")};
    const DocumentPrint print = BuildMonthLedgerPrint(p);
    EXPECT_EQ(print.layout.page.marginsMm, QMarginsF(10, 5, 5, 10));
    EXPECT_EQ(print.layout.page.sizeMm, QSizeF(210, 297));
    report::Report layout = print.layout;
    EXPECT_EQ(layout.element(QStringLiteral("qrlSum2"))->text, "1.50");
    EXPECT_EQ(layout.element(QStringLiteral("qrlSum3"))->text, "");  // 0.00 prints empty
    EXPECT_EQ(layout.element(QStringLiteral("qrlSum5"))->text, "10.50");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
    ASSERT_TRUE(report::WritePdf(RenderPrint(print), pdf));
    const QString text = reporttest::pdfText(pdf);
    for (const char* s : {"供应商明细表", "2026 年 4 月", "供应商:城南商店", "上月欠款：12.00", "进仓金额", "已付款",
                          "ZC0001", "JC0002", "10.50", "合计", "第 1 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("ZC0001")), text.indexOf(QStringLiteral("JC0002")));
    EXPECT_LT(text.indexOf(QStringLiteral("JC0002")), text.indexOf(QStringLiteral("合计")));
}

INSTANTIATE_TEST_SUITE_P(Engines, CashSummary, testing::ValuesIn(qftest::kEngines));

}  // namespace
