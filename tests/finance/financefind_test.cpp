// The finders' searches: each criterion narrows the list, typed texts match
// as parts and literally, dates cover whole days.
#include "financefixture.h"

#include "finance/financefind.h"

using namespace qf;
using namespace fintest;

class FinanceFind : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // C2's name holds the LIKE wildcards % and _, so the customer cases can tell a literal
        // match from a pattern match.
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C2','百分_之%店',0)"));
        // S2 shares the part 百分 with C2 but gets no voucher, so a voucher search by 百分 has nothing
        // to find.
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S2','百分百供应',1)"));
        struct Row {
            const char* customer;
            QDate date;
            const char* summary;
        } rows[] = {{"城南商店", {2026, 3, 1}, "货款"},
                    {"百分_之%店", {2026, 3, 31}, "定金"},
                    {"城南商店", {2026, 4, 1}, "货款"}};
        // Saved in this order, the receipts get 000001 (March 1), 000002 (March 31) and 000003
        // (April 1), as the expectations below assume; April 1 lies outside every case's range.
        for (const Row& r : rows) {
            Receipt rc = sampleReceipt(10);
            rc.customer = QString::fromUtf8(r.customer);
            rc.orderDate = r.date;
            rc.summary1 = QString::fromUtf8(r.summary);
            ReceiptStore(db()).save(rc, op);
        }
        // Only the March 31 receipt of C2 is audited, which the "audited" case expects alone.
        ReceiptStore(db()).audit(QStringLiteral("000002"));
    }
};

TEST_P(FinanceFind, ReceiptsByEachCriterion)
{
    struct Case {
        const char* what;
        void (*set)(ReceiptCriteria&);
        const char* found;  // numbers joined by ','
    } cases[] = {
        {"March", [](ReceiptCriteria&) {}, "000001,000002"},
        {"one day", [](ReceiptCriteria& c) { c.range = false; }, "000001"},
        {"percent and underscore are literal", [](ReceiptCriteria& c) { c.customer = QStringLiteral("_之%"); }, "000002"},
        {"underscore is no wildcard", [](ReceiptCriteria& c) { c.customer = QStringLiteral("城_"); }, ""},
        {"summary part", [](ReceiptCriteria& c) { c.summary1 = QStringLiteral("货"); }, "000001"},
        {"audited", [](ReceiptCriteria& c) { c.flag = ReceiptFlag::Audited; }, "000002"},
        {"number", [](ReceiptCriteria& c) { c.number = QStringLiteral(" 000001 "); }, "000001"},
        {"operator exact", [](ReceiptCriteria& c) { c.operatorName = QStringLiteral("系统"); }, ""},
    };
    // Each case starts from March 1 to 31 and changes one criterion, so the result shows what that
    // criterion alone narrows; numbers are listed in the order FindReceipts returns them, and an
    // empty text means none.
    for (const Case& c : cases) {
        ReceiptCriteria k;
        k.from = QDate(2026, 3, 1);
        k.to = QDate(2026, 3, 31);
        // With range off only the from date counts, so March 1 leaves 000001; "城_" would match
        // 城南商店 if _ were a wildcard; 系统 is only part of the saving operator's name 系统管理员, so an
        // exact operator match finds nothing.
        c.set(k);
        QStringList numbers;
        for (const Receipt& r : FindReceipts(db(), k))
            numbers << r.number;
        EXPECT_EQ(numbers.join(u','), QString::fromUtf8(c.found)) << c.what;
    }
}

// Two vouchers to S1 on March 5 with one line each, 5 and 7; b is posted and a is marked cash
// directly in its row, so each filter picks a different subset.
TEST_P(FinanceFind, VouchersByStatusCashAndPayee)
{
    const QString a = saveVoucher({{QStringLiteral("运费"), 5}});
    const QString b = saveVoucher({{QStringLiteral("运费"), 7}});
    VoucherStore(db()).post(b);
    db().execute(QStringLiteral("Update ZCOrder set XJTag=1 where OrderNo=?"), {a});
    struct Case {
        std::optional<int> status;
        std::optional<int> cash;
        const char* company;
        QString found;
    } cases[] = {
        {std::nullopt, std::nullopt, "", a + u',' + b},
        {VoucherStatus::Posted, std::nullopt, "", b},
        {std::nullopt, 1, "", a},
        {std::nullopt, std::nullopt, "华东", a + u',' + b},
        {std::nullopt, std::nullopt, "百分", QString()},
    };
    // 华东 is part of S1's name 华东供应 and finds both vouchers; 百分 is part only of names of companies
    // without vouchers.
    for (const Case& c : cases) {
        VoucherCriteria k;
        k.from = QDate(2026, 3, 5);
        k.to = QDate(2026, 3, 5);
        k.status = c.status;
        k.cash = c.cash;
        k.company = QString::fromUtf8(c.company);
        QStringList numbers;
        for (const ExpenseVoucher& v : FindVouchers(db(), k)) {
            numbers << v.orderNo;
            // Each voucher's total equals its single line: 5 for a and 7 for b.
            EXPECT_TRUE(sameMoney(v.allMoney, v.orderNo == a ? 5 : 7));
        }
        EXPECT_EQ(numbers.join(u','), c.found) << c.company;
    }
}

// Runs every test above once for each engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, FinanceFind, testing::ValuesIn(qftest::kEngines));
