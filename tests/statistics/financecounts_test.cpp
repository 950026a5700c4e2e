// The receipt and expense statistics on each engine: what is listed and
// what is left out, the order, the conditions and the exact totals.
#include "countfixture.h"

#include "common/feedback.h"
#include "finance/receipt.h"
#include "statistics/financecounts.h"

using namespace qf;
using namespace stattest;

namespace {

using Counts = CountTest;

QStringList receiptNames(const std::vector<ReceiptCountRow>& rows)
{
    QStringList out;
    for (const ReceiptCountRow& r : rows)
        out << r.customer + QLatin1Char('/') + QString::number(r.amount);
    return out;
}

QStringList expenseLines(const std::vector<ExpenseCountRow>& rows)
{
    QStringList out;
    for (const ExpenseCountRow& r : rows)
        out << r.payee + QLatin1Char('/') + r.subject + QLatin1Char('/') + QString::number(r.amount);
    return out;
}

}  // namespace

TEST_P(Counts, ReceiptsListOnlyTheAuditedOfThePeriodByCustomerAndNumber)
{
    const std::vector<ReceiptCountRow> rows = ReceiptCount(db(), {kApril, {}});
    // O'Brien's (ASCII) before 城南商店; the shop's two by number; the
    // unaudited, the voided and those outside the period are not there.
    EXPECT_EQ(receiptNames(rows), (QStringList{kQuote + "/400", kShop + "/5005", kShop + "/10"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_LT(rows[1].orderNo, rows[2].orderNo);
    EXPECT_EQ(rows[0].date, QDate(2026, 4, 1));  // first and last day of the period count
    EXPECT_EQ(rows[2].date, QDate(2026, 4, 30));
    EXPECT_EQ(rows[1].handleMan, QStringLiteral("张三"));
    EXPECT_EQ(rows[1].summary, QStringLiteral("货款四月份"));  // the two lines joined
    EXPECT_EQ(rows[2].summary, QStringLiteral("货款"));
    EXPECT_EQ(TotalOf(rows), 5415);

    // A receipt voided after it was audited is gone; so is one no longer audited.
    ReceiptStore(db()).voidReceipt(rows[1].orderNo);
    EXPECT_EQ(receiptNames(ReceiptCount(db(), {kApril, {}})), (QStringList{kQuote + "/400", kShop + "/10"}));
}

TEST_P(Counts, ReceiptCustomerMatchesTheWholeName)
{
    struct Case {
        QString customer;
        qint64 total;
        size_t rows;
    };
    const Case cases[] = {
        {kQuote, 400, 1},              // an apostrophe is a value like any other
        {kShop, 5015, 2},
        {QStringLiteral("城南"), 0, 0},  // a part of the name finds nothing
        {QStringLiteral("O'"), 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ReceiptCountRow> rows = ReceiptCount(db(), {kApril, c.customer});
        EXPECT_EQ(rows.size(), c.rows) << c.customer.toStdString();
        EXPECT_EQ(TotalOf(rows), c.total) << c.customer.toStdString();
    }
}

TEST_P(Counts, ExpensesListEveryLineOfThePostedVouchers)
{
    const std::vector<ExpenseCountRow> rows = ExpenseCount(db(), {kApril, {}, {}, std::nullopt});
    EXPECT_EQ(expenseLines(rows), (QStringList{kQuotePayee + "/运费/100", kSupplier + "/运费/1010",
                                               kSupplier + "/办公费/2020", kSupplier + "/运费/30",
                                               kSupplier + "/办公费/500"}));
    ASSERT_EQ(rows.size(), 5u);
    // The three lines of one voucher carry its payee, number and date, in the voucher's order.
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(rows[i].orderNo, threeLines);
        EXPECT_EQ(rows[i].payee, kSupplier);
        EXPECT_EQ(rows[i].date, QDate(2026, 4, 4));
    }
    EXPECT_EQ(rows[2].summary, QStringLiteral("说明办公费"));
    EXPECT_LT(rows[3].orderNo, rows[4].orderNo);
    EXPECT_EQ(TotalOf(rows), 3660);
}

TEST_P(Counts, ExpenseConditions)
{
    struct Case {
        const char* what;
        ExpenseCountCriteria criteria;
        qint64 total;
        size_t rows;
    };
    const Case cases[] = {
        {"payee", {kApril, kSupplier, {}, std::nullopt}, 3560, 4},
        {"payee with an apostrophe", {kApril, kQuotePayee, {}, std::nullopt}, 100, 1},
        {"part of a payee's name", {kApril, QStringLiteral("华东"), {}, std::nullopt}, 0, 0},
        {"subject", {kApril, {}, QStringLiteral("运费"), std::nullopt}, 1140, 3},
        {"payee and subject", {kApril, kSupplier, QStringLiteral("办公费"), std::nullopt}, 2520, 2},
        {"on account", {kApril, {}, {}, 0}, 3160, 4},
        {"cash-settled", {kApril, {}, {}, 1}, 500, 1},
        {"one day", {{QDate(2026, 4, 4), QDate(2026, 4, 4)}, {}, {}, std::nullopt}, 3060, 3},
        {"a month without vouchers", {{QDate(2026, 2, 1), QDate(2026, 2, 28)}, {}, {}, std::nullopt}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ExpenseCountRow> rows = ExpenseCount(db(), c.criteria);
        EXPECT_EQ(rows.size(), c.rows) << c.what;
        EXPECT_EQ(TotalOf(rows), c.total) << c.what;
    }
}

TEST_P(Counts, ACanceledRunStops)
{
    Feedback f;
    f.cancel();
    EXPECT_THROW(ReceiptCount(db(), {kApril, {}}, &f), Canceled);
    EXPECT_THROW(ExpenseCount(db(), {kApril, {}, {}, std::nullopt}, &f), Canceled);
}

INSTANTIATE_TEST_SUITE_P(Engines, Counts, testing::ValuesIn(qftest::kEngines));
