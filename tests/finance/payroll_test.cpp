// The monthly pay sheet: net pay, the month written whole, posting as the
// end of changes, the copy into the next month, two workstations at once.
#include "financefixture.h"

#include "finance/payroll.h"
#include "support/refusalof.h"

using namespace qf;
using namespace fintest;
using qftest::RefusalOf;
using qftest::RefusalText;

namespace {

// Every required cell is filled. Net pay here is 3000 payable + 500 + 200 + overtime 100 +
// allowance 50 + training 0, less 300 social insurance and 100 other deduction, giving 3450; a
// payable of 2000 gives 2450. The base amounts JBGongZ, XYGongZ and QQGongZ take no part in that
// sum.
PayRow payRow(const char* eno, const char* name, double payable)
{
    PayRow r;
    r.ENo = QString::fromUtf8(eno);
    r.EName = QString::fromUtf8(name);
    r.JBGongZ = 3000;
    r.XYGongZ = 500;
    r.QQGongZ = 200;
    r.EmpChuQDay = 26;
    r.YFJBGongZ = payable;
    r.YFXYGongZ = 500;
    r.YFQQGongZ = 200;
    r.JBFei = 100;
    r.BuZ = 50;
    r.PeiXFei = 0;
    r.SheBFei = 300;
    r.ChuBFei = 100;
    // A remark that differs per employee lets the tests see which row a loaded remark belongs to.
    r.Remark = QStringLiteral("备注") + r.ENo;
    return r;
}

PaySheet sheetOf(const QDate& month, std::vector<PayRow> rows)
{
    PaySheet s;
    s.month = month;
    s.payDate = month.addDays(9);
    s.fullDays = 26;
    s.rows = std::move(rows);
    return s;
}

}  // namespace

class Payroll : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // E10's name starts with the same 张 as E01's, which lets the lookup test check both a
        // shared name prefix and a unique one. The t01 employee that later tests read is not added
        // here.
        for (auto [no, name] : {std::pair{"E01", "张三"}, {"E02", "李四"}, {"E10", "张小明"}})
            db().execute(QStringLiteral("Insert into Employee(ENo,EName) values(?,?)"),
                         {QString::fromUtf8(no), QString::fromUtf8(name)});
    }
    // March 2026 with E01 and E02, saved as a new month.
    PaySheet saveMarch()
    {
        PaySheet s = sheetOf(kMarch, {payRow("E01", "张三", 3000), payRow("E02", "李四", 2000)});
        // Passing false saves the sheet as a month that did not exist before. Passing true
        // replaces a month that was loaded earlier.
        PayrollStore(db()).save(s, false);
        return s;
    }
    int rowsOf(const QDate& m)
    {
        // The rows are counted by a date range over GZMonth, built through Dialect, so the same
        // query runs on every engine.
        const DateRange r = Dialect::monthRange(m.year(), m.month());
        return db().scalar(QStringLiteral("Select count(*) from GongZ where ") + Dialect::dateRangeCondition("GZMonth"),
                           Dialect::dateRangeParams(r))
            .toInt();
    }
    const QDate kMarch{2026, 3, 1};
};

TEST(PayNetPay, PayableAndAllowancesLessDeductionsEmptyCountingAsNothing)
{
    // An all-empty row counts as zero.
    EXPECT_DOUBLE_EQ(PayNetPay(payRow("E01", "张三", 3000)), 3450.0);
    PayRow empty;
    empty.ENo = QStringLiteral("E01");
    EXPECT_DOUBLE_EQ(PayNetPay(empty), 0.0);
    PayRow cents;
    cents.YFJBGongZ = 0.1;
    cents.BuZ = 0.2;
    cents.ChuBFei = 0.3;
    // In plain doubles, 0.1 + 0.2 − 0.3 leaves about 5.5e-17, which is not within four ULPs of
    // zero. PayNetPay must therefore round.
    EXPECT_DOUBLE_EQ(PayNetPay(cents), 0.0);  // no binary remainder
    cents.SheBFei = 100;
    EXPECT_DOUBLE_EQ(PayNetPay(cents), -100.0);
}

TEST_P(Payroll, SavedMonthLoadsBackWithNetPayComputedAtSave)
{
    PaySheet s = sheetOf(kMarch, {payRow("E02", "李四", 2000), payRow("E01", "张三", 3000)});
    // This value is ignored, because save works out LastMoney again.
    s.rows[0].LastMoney = 99999;  // whatever the screen showed
    s.rows[1].XYGongZ.reset();
    PayrollStore store(db());
    store.save(s, false);
    // Any day inside the month finds that month's sheet.
    const auto loaded = store.load(QDate(2026, 3, 17));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->month, kMarch);
    EXPECT_EQ(loaded->payDate, QDate(2026, 3, 10));
    EXPECT_DOUBLE_EQ(loaded->fullDays, 26);
    EXPECT_FALSE(loaded->posted);
    ASSERT_EQ(loaded->rows.size(), 2u);
    // Rows come back in employee-number order, even though E02 was saved first.
    EXPECT_EQ(loaded->rows[0].ENo, "E01");  // by number
    EXPECT_DOUBLE_EQ(loaded->rows[0].LastMoney, 3450);
    EXPECT_DOUBLE_EQ(*loaded->rows[0].XYGongZ, 0);  // an empty amount is stored as 0
    EXPECT_EQ(loaded->rows[1].ENo, "E02");
    EXPECT_DOUBLE_EQ(loaded->rows[1].LastMoney, 2450);
    EXPECT_EQ(loaded->rows[1].Remark, "备注E02");
    EXPECT_FALSE(store.load(QDate(2026, 4, 1)));
}

TEST_P(Payroll, SavingReplacesTheMonthWholeAndLeavesOtherMonthsAlone)
{
    saveMarch();
    // April is saved so the test can show that replacing March leaves it alone.
    PaySheet april = sheetOf(kMarch.addMonths(1), {payRow("E01", "张三", 1)});
    PayrollStore store(db());
    store.save(april, false);
    PaySheet march = *store.load(kMarch);
    march.rows.pop_back();
    march.rows[0].YFJBGongZ = 1000;
    // Dropping E02 and saving with true replaces March as a whole. E01's new net pay is 1000 + 500
    // + 200 + 100 + 50 − 400 = 1450.
    store.save(march, true);
    EXPECT_EQ(rowsOf(kMarch), 1);
    EXPECT_DOUBLE_EQ(store.load(kMarch)->rows[0].LastMoney, 1450);
    EXPECT_EQ(rowsOf(kMarch.addMonths(1)), 1);
}

TEST_P(Payroll, SaveStopsAtTheFirstEmptyRequiredCell)
{
    struct Case {
        void (*clear)(PayRow&);
        const char* message;
        const char* column;
    } cases[] = {
        {[](PayRow& r) { r.ENo = QStringLiteral(" "); }, "员工编号不能为空！", "ENo"},
        {[](PayRow& r) { r.EName.clear(); }, "员工姓名不能为空！", "EName"},
        {[](PayRow& r) { r.JBGongZ.reset(); }, "基本工资不能为空！", "JBGongZ"},
        {[](PayRow& r) { r.EmpChuQDay.reset(); }, "出勤天数不能为空！", "EmpChuQDay"},
        {[](PayRow& r) { r.YFJBGongZ.reset(); }, "应发的基本工资不能为空！", "YFJBGongZ"},
    };
    // Case k clears its cell and every later one: the first is named.
    for (size_t k = 0; k < std::size(cases); ++k) {
        // Row 0 stays valid, so the first bad cell is always in row 1.
        PaySheet s = sheetOf(kMarch, {payRow("E01", "张三", 1), payRow("E02", "李四", 2)});
        // Case k clears its own cell and every later one. The refusal must name cell k, which
        // proves the check order ENo, EName, JBGongZ, EmpChuQDay, YFJBGongZ. A number that is only
        // a space counts as empty.
        for (size_t j = k; j < std::size(cases); ++j)
            cases[j].clear(s.rows[1]);
        const auto refusal = RefusalOf([&] { PayrollStore(db()).save(s, false); });
        ASSERT_TRUE(refusal) << cases[k].message;
        EXPECT_EQ(refusal->message(), QString::fromUtf8(cases[k].message));
        EXPECT_EQ(refusal->row(), 1);
        EXPECT_EQ(refusal->column(), QLatin1String(cases[k].column));
    }
    // No rows at all would empty the month.
    PaySheet none = sheetOf(kMarch, {});
    EXPECT_EQ(RefusalText([&] { PayrollStore(db()).save(none, false); }), "员工编号不能为空！");
    PaySheet noMonth = sheetOf(QDate(), {payRow("E01", "张三", 1)});
    EXPECT_EQ(RefusalText([&] { PayrollStore(db()).save(noMonth, false); }), "请输入正确的年月！");
    // No refused save wrote any rows.
    EXPECT_EQ(rowsOf(kMarch), 0);
}

// A row's 工号 and 姓名 are those of one employee: a 工号 nobody has (or
// t01's) is refused, and a 姓名 that is not the 工号's names the right one.
TEST_P(Payroll, EachRowIsOneEmployeesNumberAndName)
{
    // t01's name is read from the table, so the case uses whatever name t01 has there.
    const QString t01Name = db().scalar(QStringLiteral("Select EName from Employee where ENo='t01'")).toString();
    const struct {
        QString eno, name;
        QString message;
        const char* column;
    } cases[] = {
        {QStringLiteral("E01"), QStringLiteral("李四"), QStringLiteral("工号“E01”是“张三”的，请输入正确的姓名！"), "EName"},
        {QStringLiteral("E99"), QStringLiteral("张三"), QStringLiteral("请输入正确的工号！"), "ENo"},
        {QStringLiteral("e01"), QStringLiteral("张三"), QStringLiteral("请输入正确的工号！"), "ENo"},
        {QStringLiteral("t01"), t01Name, QStringLiteral("请输入正确的工号！"), "ENo"},
    };
    // The cases cover a name that belongs to another employee (the message names the number's
    // owner), an unknown number, a number in the wrong letter case, and t01 with its own name.
    for (const auto& c : cases) {
        PaySheet s = sheetOf(kMarch, {payRow("E02", "李四", 1), payRow("E01", "张三", 2)});
        s.rows[1].ENo = c.eno;
        s.rows[1].EName = c.name;
        const auto refusal = RefusalOf([&] { PayrollStore(db()).save(s, false); });
        ASSERT_TRUE(refusal) << c.eno.toStdString();
        EXPECT_EQ(refusal->message(), c.message);
        EXPECT_EQ(refusal->row(), 1);
        EXPECT_EQ(refusal->column(), QLatin1String(c.column));
    }
    EXPECT_EQ(rowsOf(kMarch), 0);
}

TEST_P(Payroll, APostedMonthCannotBeChangedDeletedOrPostedAgain)
{
    PayrollStore store(db());
    PaySheet march = saveMarch();
    store.post(kMarch);
    EXPECT_TRUE(store.load(kMarch)->posted);
    march.rows[0].YFJBGongZ = 1;
    EXPECT_EQ(RefusalText([&] { store.save(march, true); }), "本月工资单已入账，不能修改！");
    EXPECT_EQ(RefusalText([&] { store.remove(kMarch); }), "本月工资单已入账，不能删除！");
    EXPECT_EQ(RefusalText([&] { store.post(kMarch); }), "本月工资单已入账！");
    const PaySheet stored = *store.load(kMarch);
    EXPECT_TRUE(stored.posted);  // saving did not turn it back to unposted
    EXPECT_DOUBLE_EQ(stored.rows[0].LastMoney, 3450);
    // Flag=1 marks both stored rows as posted.
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from GongZ where Flag=1")).toInt(), 2);
}

TEST_P(Payroll, AMonthChangedElsewhereIsNeitherOverwrittenNorRevived)
{
    PayrollStore store(db());
    saveMarch();
    // This screen began adding March before the other workstation saved it.
    PaySheet added = sheetOf(kMarch, {payRow("E10", "张小明", 1)});
    EXPECT_EQ(RefusalText([&] { store.save(added, false); }), "此月工资单已被其他用户修改或删除，请重新查询！");
    EXPECT_EQ(rowsOf(kMarch), 2);
    // This screen edits March, which the other workstation has deleted.
    PaySheet shown = *store.load(kMarch);
    store.remove(kMarch);
    // Saving a loaded month that has since been deleted is refused instead of creating the month
    // again. Remove and post are refused the same way.
    EXPECT_EQ(RefusalText([&] { store.save(shown, true); }), "此月工资单已被其他用户修改或删除，请重新查询！");
    EXPECT_EQ(RefusalText([&] { store.remove(kMarch); }), "此月工资单已被其他用户修改或删除，请重新查询！");
    EXPECT_EQ(RefusalText([&] { store.post(kMarch); }), "此月工资单已被其他用户修改或删除，请重新查询！");
    EXPECT_EQ(rowsOf(kMarch), 0);
}

TEST_P(Payroll, CopyingCarriesEveryAmountIntoTheNextMonthUnpostedWithoutPayDate)
{
    PayrollStore store(db());
    PaySheet dec = sheetOf(QDate(2025, 12, 1), {payRow("E01", "张三", 3000), payRow("E02", "李四", 2000)});
    dec.fullDays = 22;
    store.save(dec, false);
    store.post(dec.month);
    // The copy crosses the year, so December 2025 gives January 2026. It works from a posted
    // month.
    EXPECT_EQ(store.copyToNextMonth(QDate(2025, 12, 1)), QDate(2026, 1, 1));
    const PaySheet jan = *store.load(QDate(2026, 1, 1));
    EXPECT_FALSE(jan.posted);
    // The posted flag and the pay date do not carry over. Full days, amounts and remarks do.
    EXPECT_FALSE(jan.payDate.isValid());
    EXPECT_DOUBLE_EQ(jan.fullDays, 22);
    ASSERT_EQ(jan.rows.size(), 2u);
    EXPECT_EQ(jan.rows[1].EName, "李四");
    EXPECT_DOUBLE_EQ(jan.rows[1].LastMoney, 2450);
    EXPECT_DOUBLE_EQ(*jan.rows[1].SheBFei, 300);
    EXPECT_EQ(jan.rows[1].Remark, "备注E02");
    // Once only: January now exists.
    EXPECT_EQ(RefusalText([&] { store.copyToNextMonth(QDate(2025, 12, 1)); }), "对不起，下个月的工资单已经存在！");
    EXPECT_EQ(rowsOf(QDate(2026, 1, 1)), 2);
    EXPECT_EQ(rowsOf(QDate(2025, 12, 1)), 2);
}

TEST_P(Payroll, EmployeesAreFoundByNumberOrNamePrefixButNeverT01)
{
    struct Case {
        const char* text;
        bool byName;
        const char* eno;
    } cases[] = {
        {"E02", false, "E02"}, {" E10 ", false, "E10"}, {"e02", false, ""}, {"张", true, "E01"},
        {"张小", true, "E10"}, {"t01", false, ""},      {"%", true, ""},
    };
    for (const Case& c : cases) {
        // Numbers are matched after trimming and with letter case kept, so "e02" finds nothing.
        // Names are matched by prefix: "张" has two matches and E01 is expected, while "张小" has
        // one. A "%" finds nothing, so it is taken literally and not as a wildcard. t01 is never
        // returned.
        const auto found = FindPayrollEmployee(db(), QString::fromUtf8(c.text), c.byName);
        EXPECT_EQ(found ? found->first : QString(), QString::fromUtf8(c.eno)) << c.text;
    }
    const QString t01Name = db().scalar(QStringLiteral("Select EName from Employee where ENo='t01'")).toString();
    ASSERT_FALSE(t01Name.isEmpty());
    const auto byName = FindPayrollEmployee(db(), t01Name, true);
    // A search by t01's name may find nothing or find someone else with that name, but never t01.
    EXPECT_TRUE(!byName || byName->first != "t01");
}

TEST_P(Payroll, TwoOperatorsSavingOneMonthAtOnceLeaveOneWholeSheet)
{
    // Both add March: one saves, the other is told the month now exists.
    EXPECT_EQ(race([&](const Db& d, int i) {
                  // i picks a different employee for each operator, yet only one row may survive.
                  PaySheet s = sheetOf(kMarch, {i ? payRow("E02", "李四", 1000 + i) : payRow("E01", "张三", 1000 + i)});
                  PayrollStore(d).save(s, false);
              }),
              1);
    EXPECT_EQ(rowsOf(kMarch), 1);
    // Both edit the loaded month: each replaces it whole, one after the other,
    // so the month holds one operator's rows, never both.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(race([&](const Db& d, int i) {
                      // Both operators write three rows that differ only in payable, 100 or 101.
                      // One distinct payable afterwards means the month holds a single operator's
                      // sheet.
                      PaySheet s = sheetOf(kMarch, {payRow("E01", "张三", 100 + i), payRow("E02", "李四", 100 + i),
                                                    payRow("E10", "张小明", 100 + i)});
                      PayrollStore(d).save(s, true);
                  }),
                  2);
        EXPECT_EQ(rowsOf(kMarch), 3);
        EXPECT_EQ(db().scalar(QStringLiteral("Select count(distinct YFJBGongZ) from GongZ")).toInt(), 1);
    }
    // Saving and posting at once: the month ends posted with one sheet.
    race([&](const Db& d, int i) {
        if (i)
            PayrollStore(d).post(kMarch);
        else {
            PaySheet s = sheetOf(kMarch, {payRow("E01", "张三", 7)});
            PayrollStore(d).save(s, true);
        }
    });
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from GongZ where Flag=0")).toInt(), 0);
}

// Every test in the suite runs once for each engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Payroll, testing::ValuesIn(qftest::kEngines));
