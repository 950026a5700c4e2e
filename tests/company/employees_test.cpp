/*
 * Checks the employee rules against each database engine in qftest::kEngines. Each rule is
 * exercised through plain calls, with no windows involved. refusal runs a call and returns the
 * message it was refused with, or an empty string if it went through. The rules covered are the
 * input checks on add, listing by department code prefix, search by number, name or pinyin
 * initials, the picker's exclusion of t01, and the protection of operators and used numbers on
 * delete and modify.
 */
#include "masterdata/employees.h"
#include "common/refusal.h"
#include "enginetest.h"
#include "support/testdb.h"
#include "printers.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;
using companytest::EngineTest;
using companytest::refusal;

namespace {

// The department code defaults to "01" (生产部 in SetUp).
Employee employee(const char* no, const QString& name, const char* dept = "01")
{
    Employee e;
    e.ENo = QString::fromUtf8(no);
    e.EName = name;
    e.DNo = QString::fromUtf8(dept);
    return e;
}

// Numbers are collected in row order, so each assertion checks the order as well as the set.
QStringList numbers(const std::vector<QSqlRecord>& rows)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QStringLiteral("ENo")).toString();
    return out;
}

}  // namespace

class EmployeeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // If the base SetUp failed, the department rows are not inserted.
        if (HasFatalFailure())
            return;
        // Department 0101's code begins with 01. That is what lets listing by "01" include
        // employees of 0101.
        for (const char* sql : {"Insert into Department(DNo,DName,PDepID,DLevel) values('01','生产部',0,1)",
                                "Insert into Department(DNo,DName,PDepID,DLevel) values('0101','一车间',1,2)",
                                "Insert into Department(DNo,DName,PDepID,DLevel) values('02','销售部',0,1)"})
            db().execute(QString::fromUtf8(sql));
    }
};

TEST_P(EmployeeTest, AddChecksAndListsByDepartmentPrefix)
{
    struct Case {
        Employee e;
        const char* message;
    } cases[] = {
        {employee("E1", QStringLiteral("张三"), ""), "请输入部门！"},
        {employee(" ", QStringLiteral("张三")), "请输入职员编号！"},
        {employee("E1", QString()), "请输入职员名称！"},
        {employee("E1", QStringLiteral("张三"), "99"), "请输入正确的类别编号或名称！"},
        {employee("t01", QStringLiteral("张三")), "此职员编号已经存在！"},
    };
    // Each case fails exactly one check. A number of only a space counts as missing. Department 99
    // does not exist. t01 is already present in the test database.
    for (const Case& k : cases)
        EXPECT_EQ(refusal([&] { AddEmployee(db(), k.e); }), QString::fromUtf8(k.message));

    Employee a = employee("E1", QStringLiteral("O'Brien"), "0101");
    a.Sex = QStringLiteral("男");
    a.Birthday = QDate(1990, 5, 17);
    // AddEmployee returns the new row's EID, which the lookups below use.
    const qint64 id = AddEmployee(db(), a);
    AddEmployee(db(), employee("E2", QStringLiteral("李四"), "01"));
    AddEmployee(db(), employee("E3", QStringLiteral("王五"), "02"));
    // Listing by "01" includes E1 from 0101 through the code prefix and leaves out E3 in 02.
    EXPECT_EQ(numbers(EmployeesOfDepartment(db(), QStringLiteral("01"))), (QStringList{QStringLiteral("E2"), QStringLiteral("E1")}));
    EXPECT_EQ(numbers(EmployeesOfDepartment(db(), QStringLiteral("0101"))), QStringList{QStringLiteral("E1")});
    const Employee stored = *EmployeeById(db(), id);
    EXPECT_EQ(stored.Birthday, QDate(1990, 5, 17));
    EXPECT_EQ(stored.DName, QStringLiteral("一车间"));
    EXPECT_EQ(stored.EName, QStringLiteral("O'Brien"));

    // An empty birthday is stored as null, also when modifying.
    Employee m = stored;
    // An invalid QDate is how an empty birthday is passed, and it must reach the database as NULL.
    m.Birthday = QDate();
    ModifyEmployee(db(), m);
    EXPECT_TRUE(db().scalar(QStringLiteral("Select Birthday from Employee where EID=?"), {id}).isNull());

    EmployeeFilter f;
    f.EName = QStringLiteral("O'Brien");
    EXPECT_EQ(numbers(FindEmployees(db(), f)), QStringList{QStringLiteral("E1")});
    f = {};
    // Filtering by department name is exact. 生产部 finds only E2, not E1 from its sub-department
    // 一车间.
    f.DName = QStringLiteral("生产部");
    EXPECT_EQ(numbers(FindEmployees(db(), f)), QStringList{QStringLiteral("E2")});
    // Any part of the number or name, the name also by its pinyin initials.
    const struct {
        const char* no;
        const char* name;
        QStringList found;
    } searches[] = {
        {"3", "", {"E3"}}, {"", "brien", {"E1"}}, {"", "LS", {"E2"}}, {"", "w", {"E3"}}, {"e", "wW", {"E3"}}, {"9", "", {}}, {"", "l_", {}},
    };
    // Searches go by number part, name part ignoring case ("brien"), and initials ("LS" for 李四).
    // Both fields must match. "l_" finds nothing, so the underscore is matched literally and not
    // as a wildcard.
    for (const auto& s : searches) {
        f = {};
        f.ENo = QString::fromUtf8(s.no);
        f.EName = QString::fromUtf8(s.name);
        EXPECT_EQ(numbers(FindEmployees(db(), f)), s.found) << s.no << " " << s.name;
    }
    // A new name gets new initials.
    Employee renamed = *EmployeeById(db(), id);
    // Renaming recomputes the initials, so 赵六 is found by "zl".
    renamed.EName = QStringLiteral("赵六");
    ModifyEmployee(db(), renamed);
    f = {};
    f.EName = QStringLiteral("zl");
    EXPECT_EQ(numbers(FindEmployees(db(), f)), QStringList{QStringLiteral("E1")});
}

TEST_P(EmployeeTest, PickerLeavesOutInitialOperator)
{
    AddEmployee(db(), employee("E2", QStringLiteral("李四")));
    AddEmployee(db(), employee("A1", QStringLiteral("甲")));
    // t01 never appears in the picker's list, even unfiltered. Only A1 and E2 come back.
    EXPECT_EQ(numbers(SelectableEmployees(db())), (QStringList{QStringLiteral("A1"), QStringLiteral("E2")}));
    // The picker's search: a part of the number or name, or the initials;
    // t01 stays out whatever is typed.
    EXPECT_EQ(numbers(SelectableEmployees(db(), QStringLiteral("ls"))), QStringList{QStringLiteral("E2")});
    EXPECT_EQ(numbers(SelectableEmployees(db(), QStringLiteral("a"))), QStringList{QStringLiteral("A1")});
    EXPECT_TRUE(SelectableEmployees(db(), QStringLiteral("t01")).empty());
    EXPECT_TRUE(SelectableEmployees(db(), QStringLiteral("系统")).empty());
}

TEST_P(EmployeeTest, OperatorsCannotBeDeletedAndUsedNumbersStay)
{
    const qint64 op = AddEmployee(db(), employee("E1", QStringLiteral("操作员")));
    const qint64 paid = AddEmployee(db(), employee("E2", QStringLiteral("计件工")));
    const qint64 plain = AddEmployee(db(), employee("E3", QStringLiteral("普通")));
    // E1 becomes an operator through a TUser row carrying its number. E2 is named in a GZOrder
    // wage row.
    t->owner().execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel) values('E1','x',1)"));
    db().execute(QStringLiteral("Insert into GZOrder(ENo,EName) values('E2','计件工')"));

    EXPECT_EQ(refusal([&] { DeleteEmployee(db(), op); }), QStringLiteral("“操作员”是系统操作员，不能删除！请先在用户管理中删除此操作员。"));
    const qint64 t01 = db().scalar(QStringLiteral("Select EID from Employee where ENo='t01'")).toLongLong();
    EXPECT_FALSE(refusal([&] { DeleteEmployee(db(), t01); }).isEmpty());
    // A wage row does not block deletion.
    EXPECT_EQ(refusal([&] { DeleteEmployee(db(), paid); }), QString());  // wage rows keep their copy

    struct Case {
        qint64 eid;
        const char* newNo;
        bool refused;
    } cases[] = {{op, "E9", true}, {t01, "t09", true}, {plain, "E8", false}};
    for (const Case& k : cases) {
        Employee e = *EmployeeById(db(), k.eid);
        const QString old = e.ENo;
        e.ENo = QString::fromUtf8(k.newNo);
        e.EName += QStringLiteral("改");
        EXPECT_EQ(!refusal([&] { ModifyEmployee(db(), e); }).isEmpty(), k.refused) << k.newNo;
        EXPECT_EQ(EmployeeById(db(), k.eid)->ENo, k.refused ? old : e.ENo);
    }
    // Other fields of an operator may change.
    Employee e = *EmployeeById(db(), op);
    e.Phone = QStringLiteral("138");
    ModifyEmployee(db(), e);
    EXPECT_EQ(EmployeeById(db(), op)->Phone, QStringLiteral("138"));
    // E2 was deleted above, yet its number stays in use because the GZOrder row still carries it.
    // E8 has neither an operator nor a wage row.
    EXPECT_TRUE(EmployeeNumberInUse(db(), QStringLiteral("E2")));
    EXPECT_FALSE(EmployeeNumberInUse(db(), QStringLiteral("E8")));
}

// Every test in the suite runs once per engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, EmployeeTest, testing::ValuesIn(qftest::kEngines));
