// The expense voucher's rules: the total is the saved lines', the checks,
// and the guarded post, void, edit and delete.
#include "financefixture.h"

#include "common/refusal.h"
#include "support/refusalof.h"

using namespace qf;
using namespace fintest;
using qftest::RefusalText;

// Instantiated over every engine. db, op, saveVoucher, race and t come from FinanceTest.
class Vouchers : public FinanceTest {};

TEST_P(Vouchers, TheTotalIsTheSumOfTheSavedLines)
{
    VoucherStore store(db());
    ExpenseVoucher v;
    v.orderNo = QStringLiteral("00000001");
    v.orderDate = QDate(2026, 3, 5);
    v.company = QStringLiteral("华东供应");
    v.allMoney = 999;  // whatever the screen showed
    // The lines are 10.005 and -2.5 with a blank line between. The saved total of 7.51 shows the
    // lines are rounded before summing (10.01 - 2.5) and that the 999 typed in the header is
    // ignored. The blank line has no subject, summary or amount, so it is dropped.
    v.lines = {{QStringLiteral("运费"), QStringLiteral("三月"), 10.005},
               {QStringLiteral(" "), QString(), std::nullopt},  // a blank line: dropped
               {QStringLiteral("办公费"), QStringLiteral("纸"), -2.5}};
    EXPECT_EQ(store.save(v, op), "00000001");
    const ExpenseVoucher saved = *store.load("00000001");
    ASSERT_EQ(saved.lines.size(), 2u);
    EXPECT_TRUE(sameMoney(saved.allMoney, 7.51)) << saved.allMoney;
    const double lineSum =
        db().scalar(QStringLiteral("Select sum(KMoney) from ZCOrderSub where OrderNo='00000001'")).toDouble();
    EXPECT_TRUE(sameMoney(saved.allMoney, lineSum));
    EXPECT_EQ(saved.maker, op.EName);

    // An edit replaces the lines and the total with them.
    ExpenseVoucher edit = saved;
    edit.lines.pop_back();
    // Passing the existing number edits the voucher in place. The count covers the whole table, so
    // the old second line must be gone, not left behind.
    store.save(edit, op, saved.orderNo);
    EXPECT_TRUE(sameMoney(store.load("00000001")->allMoney, 10.01));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from ZCOrderSub")).toInt(), 1);
}

TEST_P(Vouchers, SaveRefusesInTheFormsOrderAndWritesNothing)
{
    struct Case {
        void (*spoil)(ExpenseVoucher&);
        const char* message;
        const char* field;
        int row;
        const char* column;
    } cases[] = {
        {[](ExpenseVoucher& v) { v.orderNo = QStringLiteral(" "); }, "单号不能为空！", "edOrderNo", -1, ""},
        {[](ExpenseVoucher& v) { v.company = QStringLiteral("C1"); },  // a customer, not a supplier
         "请输入正确的供应商编号或名称！", "cboCompany", -1, ""},
        {[](ExpenseVoucher& v) { v.lines[1].subject.clear(); }, "科目不能为空！", "sGrid", 1, "KeMu"},
        {[](ExpenseVoucher& v) { v.lines[1].summary.clear(); }, "摘要不能为空！", "sGrid", 1, "Summary"},
        {[](ExpenseVoucher& v) {  // an amount alone is no blank line: never dropped with it
             v.lines[1].subject.clear();
             v.lines[1].summary.clear();
         },
         "科目不能为空！", "sGrid", 1, "KeMu"},
        {[](ExpenseVoucher& v) { v.lines[0].amount.reset(); }, "金额不能为空！", "sGrid", 0, "KMoney"},
        {[](ExpenseVoucher& v) { v.lines[1].amount = 10000000; }, "金额太大，请重输！", "sGrid", 1, "KMoney"},
        {[](ExpenseVoucher& v) { v.lines.clear(); }, "科目不能为空！", "sGrid", 0, "KeMu"},
    };
    // The cases follow the form's order. Header refusals carry row -1 and no column, and line
    // refusals name the grid row and column. C1 is a customer, so it is not accepted as a
    // supplier. An empty line list is refused at row 0 as a missing subject.
    for (const Case& c : cases) {
        ExpenseVoucher v;
        v.orderNo = QStringLiteral("00000001");
        v.company = QStringLiteral("S1");
        // Baseline: two valid lines, the second at the line limit of 9999999.
        v.lines = {{QStringLiteral("运费"), QStringLiteral("a"), 1}, {QStringLiteral("办公费"), QStringLiteral("b"), 9999999}};
        c.spoil(v);
        const auto r = qftest::RefusalOf([&] { VoucherStore(db()).save(v, op); });
        ASSERT_TRUE(r) << c.message;
        EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r->field(), QLatin1String(c.field));
        EXPECT_EQ(r->row(), c.row) << c.message;
        EXPECT_EQ(r->column(), QLatin1String(c.column)) << c.message;
    }
    // Neither the header table nor the line table holds a row, so no refused save writes either
    // part.
    EXPECT_FALSE(db().exists(QStringLiteral("Select 1 from ZCOrder")));
    EXPECT_FALSE(db().exists(QStringLiteral("Select 1 from ZCOrderSub")));
}

// Line amounts are accepted up to ±9999999. A lone "-" is refused as a non-number, not as zero.
TEST(VoucherAmount, LineAmountsUpTo9999999)
{
    struct Case {
        const char* text;
        const char* refusal;
    } cases[] = {{"9999999", ""}, {"-9999999", ""}, {"10000000", "金额太大，请重输！"},
                 {"abc", "请输入正确的金额！"}, {"-", "请输入正确的金额！"}};
    for (const Case& c : cases)
        EXPECT_EQ(RefusalText([&] { ParseVoucherAmount(QString::fromUtf8(c.text)); }), QString::fromUtf8(c.refusal))
            << c.text;
}

// Order is unposted, then posted, then voided, and void needs post first. Once posted, deletion is
// refused. After voiding, all four actions are refused, the status stays voided and the single
// line remains.
TEST_P(Vouchers, StatusMovesOnlyForwardAndAVoidedVoucherStaysVoid)
{
    VoucherStore store(db());
    const QString no = saveVoucher({{QStringLiteral("运费"), 5}});
    EXPECT_EQ(RefusalText([&] { store.voidVoucher(no); }), "此单还未入账，不能作废！");
    store.post(no);
    EXPECT_EQ(RefusalText([&] { store.post(no); }), "对不起，此单已入账！");
    EXPECT_EQ(RefusalText([&] { store.remove(no); }), "此单已入账，不能删除！");
    store.voidVoucher(no);
    // The voucher is loaded after voiding, so the edit attempt below submits the voided voucher's
    // own data.
    ExpenseVoucher v = *store.load(no);
    struct Case {
        std::function<void()> act;
        const char* refusal;
    } cases[] = {
        {[&] { store.post(no); }, "对不起，此单已入账！"},
        {[&] { store.voidVoucher(no); }, "此单已作废！"},
        {[&] { store.remove(no); }, "此单已入账，不能删除！"},
        {[&] { store.save(v, op, no); }, "此单已入账，不能修改！"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusalText(c.act), QString::fromUtf8(c.refusal));
    EXPECT_EQ(store.status(no), VoucherStatus::Voided);
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from ZCOrderSub")).toInt(), 1);
}

TEST_P(Vouchers, AStaleDeleteIsRefusedAndKeepsTheLines)
{
    VoucherStore here(db());
    const QString no = saveVoucher({{QStringLiteral("运费"), 5}, {QStringLiteral("办公费"), 6}});
    // A second connection posts the voucher, and this store's delete is then refused by the stored
    // status. Both lines survive.
    Db other = t->openSecond(QStringLiteral("elsewhere"));
    ASSERT_TRUE(other.isOpen());
    VoucherStore(other).post(no);
    other.close();
    EXPECT_EQ(RefusalText([&] { here.remove(no); }), "此单已入账，不能删除！");
    EXPECT_EQ(here.load(no)->lines.size(), 2u);

    const QString gone = saveVoucher({{QStringLiteral("运费"), 1}});
    here.remove(gone);
    // Once deleted, later actions on that number are refused with 此单已被删除！, a different wording
    // from the receipt's.
    EXPECT_EQ(RefusalText([&] { here.remove(gone); }), "此单已被删除！");
    EXPECT_EQ(RefusalText([&] { here.post(gone); }), "此单已被删除！");
}

TEST_P(Vouchers, TwoWorkstationsPostingOrVoidingOneVoucherExactlyOneWins)
{
    for (int round = 0; round < 3; ++round) {
        const QString no = saveVoucher({{QStringLiteral("运费"), 5}});
        // Each round, two posts race and then two voids race, and each race is expected to report
        // 1.
        EXPECT_EQ(race([&](const Db& d, int) { VoucherStore(d).post(no); }), 1);
        EXPECT_EQ(race([&](const Db& d, int) { VoucherStore(d).voidVoucher(no); }), 1);
        EXPECT_EQ(VoucherStore(db()).status(no), VoucherStatus::Voided);
        // Deleting and posting at once: one of them, never a posted voucher without its row.
        const QString next = saveVoucher({{QStringLiteral("运费"), 5}});
        // Connection 0 deletes while connection 1 posts, and exactly one is expected to succeed.
        EXPECT_EQ(race([&](const Db& d, int i) {
                      if (i == 0)
                          VoucherStore(d).remove(next);
                      else
                          VoucherStore(d).post(next);
                  }),
                  1);
        const int s = VoucherStore(db()).status(next);
        const int lines =
            db().scalar(QStringLiteral("Select count(*) from ZCOrderSub where OrderNo=?"), {next}).toInt();
        // The end state is either posted with its one line, or deleted with status None and no
        // lines. A posted voucher without its line would fail this check.
        EXPECT_TRUE((s == VoucherStatus::Posted && lines == 1) || (s == VoucherStatus::None && lines == 0)) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Vouchers, testing::ValuesIn(qftest::kEngines));
