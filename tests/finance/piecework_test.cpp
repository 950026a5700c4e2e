// The piece-rate wage journal: the line formulas, an employee's month
// written whole, posting one employee or the whole month, look-ups.
#include "financefixture.h"

#include "finance/piecework.h"
#include "support/refusalof.h"

using namespace qf;
using namespace fintest;
using qftest::RefusalOf;
using qftest::RefusalText;

namespace {

// Scrap defaults to 0 and cost to 3. The multiplier is always 1.
WageLine wageLine(const char* step, double rate, double pieces, double scrap = 0, double cost = 3)
{
    WageLine l;
    l.GZDay = QStringLiteral("3-5");
    l.PGNo = QStringLiteral("PG01");
    l.GXNo = QString::fromUtf8(step);
    l.GXName = QStringLiteral("工序") + l.GXNo;
    l.Price = rate;
    l.GXCount = pieces;
    l.BeiShu = 1;
    l.FPCount = scrap;
    l.CenBen = cost;
    return l;
}

}  // namespace

TEST(LineWage, RateTimesPiecesTimesMultiplierLessScrapAtCost)
{
    struct Case {
        std::optional<double> price, count, multiplier, scrap, cost;
        std::optional<double> deduction, wage;
    } cases[] = {
        {2.5, 100, 1, 4, 3, 12, 238},
        {2.5, 100, 2, 0, 3, 0, 500},
        {0.1, 3, 1, 0, 0, 0, 0.3},
        {2.5, 100, 1, std::nullopt, 3, std::nullopt, std::nullopt},  // no scrap count: no deduction, no wage
        {2.5, 100, 1, 4, std::nullopt, std::nullopt, std::nullopt},
        {2.5, std::nullopt, 1, 4, 3, 12, std::nullopt},
    };
    // The deduction is scrap × cost, for example 4 × 3 = 12. The wage is rate × pieces ×
    // multiplier less that deduction: 2.5 × 100 × 1 − 12 = 238, and with a multiplier of 2 and no
    // scrap, 500. A missing scrap count or cost leaves both empty. A missing piece count still
    // gives a deduction but no wage. 0.1 × 3 must equal 0.3 exactly, so the result is rounded.
    for (const Case& c : cases) {
        WageLine l;
        l.Price = c.price;
        l.GXCount = c.count;
        l.BeiShu = c.multiplier;
        l.FPCount = c.scrap;
        l.CenBen = c.cost;
        EXPECT_EQ(WageDeduction(l), c.deduction);
        EXPECT_EQ(LineWage(l), c.wage);
    }
}

class Piecework : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        for (auto [no, name] : {std::pair{"E01", "张三"}, {"E02", "李四"}})
            db().execute(QStringLiteral("Insert into Employee(ENo,EName) values(?,?)"),
                         {QString::fromUtf8(no), QString::fromUtf8(name)});
        db().execute(QStringLiteral("Insert into GongXu(GXNo,GXName,Price,CenBen) values('G01','冲压',2.5,3)"));
        db().execute(QStringLiteral("Insert into GongXu(GXNo,GXName,Price,CenBen) values('G02','冲孔',1.2,0.8)"));
    }
    WageSheet sheet(const char* eno, const char* name, std::vector<WageLine> lines)
    {
        WageSheet s;
        s.month = kMarch;
        s.ENo = QString::fromUtf8(eno);
        s.EName = QString::fromUtf8(name);
        s.lines = std::move(lines);
        return s;
    }
    // The caller gives a raw SQL condition that is pasted into the count query.
    int lines(const char* where = "1=1")
    {
        return db().scalar(QStringLiteral("Select count(*) from GZOrder where ") + QLatin1String(where)).toInt();
    }
    const QDate kMarch{2026, 3, 1};
};

TEST_P(Piecework, SavedSheetLoadsBackInOrderWithWagesComputedAtSave)
{
    WageSheet s = sheet("E01", "张三", {wageLine("G02", 1.2, 10), wageLine("G01", 2.5, 100, 4, 3)});
    // This value is ignored, because save computes HJMoney again.
    s.lines[1].HJMoney = 1;  // whatever the screen showed
    PieceworkStore store(db());
    store.save(s, false, op);
    // Any day in March finds E01's March sheet.
    const auto loaded = store.load(QDate(2026, 3, 20), QStringLiteral("E01"));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->posted);
    EXPECT_EQ(loaded->EName, "张三");
    ASSERT_EQ(loaded->lines.size(), 2u);
    // Lines keep the order they were entered in, not step-number order. G02's wage is 1.2 × 10 =
    // 12.
    EXPECT_EQ(loaded->lines[0].GXNo, "G02");  // as entered
    EXPECT_EQ(loaded->lines[0].HJMoney, 12.0);
    EXPECT_EQ(loaded->lines[1].HJMoney, 238.0);
    EXPECT_EQ(loaded->lines[1].GZDay, "3-5");
    // The operator passed to save is stored in the Operator column.
    EXPECT_EQ(db().scalar(QStringLiteral("Select Operator from GZOrder where GXNo='G01'")).toString(), op.EName);
    EXPECT_FALSE(store.load(kMarch, QStringLiteral("E02")));
}

TEST_P(Piecework, SavingReplacesOnlyThatEmployeesMonth)
{
    PieceworkStore store(db());
    WageSheet a = sheet("E01", "张三", {wageLine("G01", 2.5, 1), wageLine("G02", 1, 1)});
    WageSheet b = sheet("E02", "李四", {wageLine("G01", 2.5, 2)});
    store.save(a, false, op);
    store.save(b, false, op);
    a.lines.pop_back();
    // The replacement covers only E01's lines for March. E02's line stays.
    store.save(a, true, op);
    EXPECT_EQ(lines("ENo='E01'"), 1);
    EXPECT_EQ(lines("ENo='E02'"), 1);
}

TEST_P(Piecework, SaveStopsAtTheFirstEmptyRequiredCell)
{
    struct Case {
        void (*clear)(WageLine&);
        const char* message;
        const char* column;
    } cases[] = {
        {[](WageLine& l) { l.GXNo.clear(); }, "工序号不能为空！", "GXNo"},
        {[](WageLine& l) { l.GXName.clear(); }, "工序名称不能为空！", "GXName"},
        {[](WageLine& l) { l.Price.reset(); }, "单价天数不能为空！", "Price"},
        {[](WageLine& l) { l.GXCount.reset(); }, "数量天数不能为空！", "GXCount"},
        {[](WageLine& l) { l.BeiShu.reset(); }, "倍数天数不能为空！", "BeiShu"},
        {[](WageLine& l) { l.FPCount.reset(); }, "废品数量不能为空！", "FPCount"},
        {[](WageLine& l) { l.CenBen.reset(); }, "成本价不能为空！", "CenBen"},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        WageSheet s = sheet("E01", "张三", {wageLine("G01", 1, 1), wageLine("G02", 1, 1)});
        // An empty date and dispatch number are never refused.
        s.lines[1].GZDay.clear();  // date and dispatch number may stay empty
        s.lines[1].PGNo.clear();
        // Clearing cell k and every later one proves the check order runs from step number to
        // cost.
        for (size_t j = k; j < std::size(cases); ++j)
            cases[j].clear(s.lines[1]);
        const auto refusal = RefusalOf([&] { PieceworkStore(db()).save(s, false, op); });
        ASSERT_TRUE(refusal) << cases[k].message;
        EXPECT_EQ(refusal->message(), QString::fromUtf8(cases[k].message));
        EXPECT_EQ(refusal->row(), 1);
        EXPECT_EQ(refusal->column(), QLatin1String(cases[k].column));
    }
    WageSheet none = sheet("E01", "张三", {});
    EXPECT_EQ(RefusalText([&] { PieceworkStore(db()).save(none, false, op); }), "工序号不能为空！");
    WageSheet nobody = sheet("", "", {wageLine("G01", 1, 1)});
    // With no employee, the refusal names the employee field, not a row and column.
    const auto refusal = RefusalOf([&] { PieceworkStore(db()).save(nobody, false, op); });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message(), "请输入员工编号或姓名！");
    EXPECT_EQ(refusal->field(), "cboEmployee");
    EXPECT_EQ(lines(), 0);
}

TEST_P(Piecework, PostingOneEmployeeOrTheWholeMonthIsFinal)
{
    PieceworkStore store(db());
    WageSheet a = sheet("E01", "张三", {wageLine("G01", 2.5, 1)});
    WageSheet b = sheet("E02", "李四", {wageLine("G01", 2.5, 2), wageLine("G02", 1, 1)});
    WageSheet april = sheet("E02", "李四", {wageLine("G01", 2.5, 2)});
    april.month = kMarch.addMonths(1);
    store.save(a, false, op);
    store.save(b, false, op);
    store.save(april, false, op);
    store.post(kMarch, QStringLiteral("E01"));
    EXPECT_TRUE(store.load(kMarch, QStringLiteral("E01"))->posted);
    EXPECT_FALSE(store.load(kMarch, QStringLiteral("E02"))->posted);
    EXPECT_EQ(RefusalText([&] { store.post(kMarch, QStringLiteral("E01")); }), "本月工资流水账已入账！");

    // postMonth posts E02's two March lines and returns that count. E01's line was already posted
    // and is not counted again. April is left alone.
    EXPECT_EQ(store.postMonth(kMarch), 2);  // E02's lines, not on screen
    for (WageSheet* s : {&a, &b}) {
        EXPECT_EQ(RefusalText([&] { store.save(*s, true, op); }), "本月工资流水账已入账，不能修改！");
        // Removing a posted sheet is refused with this message.
        EXPECT_EQ(RefusalText([&] { store.remove(kMarch, s->ENo); }), "本月工资单已入账，不能删除！");
    }
    EXPECT_EQ(lines("Tag=1"), 3);
    EXPECT_EQ(lines("Tag=0"), 1);  // April
}

TEST_P(Piecework, ASheetChangedElsewhereIsNeitherOverwrittenNorRevived)
{
    PieceworkStore store(db());
    WageSheet a = sheet("E01", "张三", {wageLine("G01", 2.5, 1)});
    store.save(a, false, op);
    // The sheet is saved as new while E01's March exists, so it is refused.
    WageSheet added = sheet("E01", "张三", {wageLine("G02", 1, 9)});
    EXPECT_EQ(RefusalText([&] { store.save(added, false, op); }), "此员工本月计件工资流水账已被其他用户修改或删除，请重新查询！");
    store.remove(kMarch, QStringLiteral("E01"));
    // After the removal, saving the loaded sheet and posting it are both refused, and nothing is
    // brought back.
    EXPECT_EQ(RefusalText([&] { store.save(a, true, op); }), "此员工本月计件工资流水账已被其他用户修改或删除，请重新查询！");
    EXPECT_EQ(RefusalText([&] { store.post(kMarch, QStringLiteral("E01")); }),
              "此员工本月计件工资流水账已被其他用户修改或删除，请重新查询！");
    EXPECT_EQ(lines(), 0);
}

TEST_P(Piecework, StepsAndEmployeesAreLookedUp)
{
    const auto byNo = FindProcessStep(db(), QStringLiteral("G01"), false);
    ASSERT_TRUE(byNo);
    EXPECT_EQ(byNo->GXName, "冲压");
    EXPECT_DOUBLE_EQ(byNo->Price, 2.5);
    EXPECT_DOUBLE_EQ(byNo->CenBen, 3);
    const auto byName = FindProcessStep(db(), QStringLiteral("冲孔"), true);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GXNo, "G02");
    // A step name is matched by prefix. "冲" fits both steps, and G01 is expected.
    EXPECT_EQ(FindProcessStep(db(), QStringLiteral("冲"), true)->GXNo, "G01");
    EXPECT_FALSE(FindProcessStep(db(), QStringLiteral("G9"), false));

    struct Case {
        const char* text;
        const char* eno;
    } cases[] = {{"E02", "E02"}, {"张三", "E01"}, {"张", ""}, {"t01", ""}};
    for (const Case& c : cases) {
        // An employee is matched by exact number or full name. A name prefix finds nothing, and
        // t01 is never found.
        const auto found = FindWageEmployee(db(), QString::fromUtf8(c.text));
        EXPECT_EQ(found ? found->first : QString(), QString::fromUtf8(c.eno)) << c.text;
    }
    EXPECT_EQ(FindWageEmployee(db(), QStringLiteral("E02"))->second, "李四");
    // The list holds exactly these two names in this order, without t01.
    const QStringList names = WageEmployeeNames(db());
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
}

TEST_P(Piecework, TwoOperatorsAddingOneSheetAtOnceLeaveOneWholeSheet)
{
    EXPECT_EQ(race([&](const Db& d, int i) {
                  WageSheet s = sheet("E01", "张三", {wageLine("G01", 2.5, 10 + i), wageLine("G02", 1, 10 + i)});
                  PieceworkStore(d).save(s, false, op);
              }),
              1);
    EXPECT_EQ(lines(), 2);
    // One distinct piece count shows that both stored lines came from the same operator.
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(distinct GXCount) from GZOrder")).toInt(), 1);
}

// Every test in the suite runs once for each engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Piecework, testing::ValuesIn(qftest::kEngines));
