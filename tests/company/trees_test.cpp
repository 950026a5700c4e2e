/*
 * Exercises the code trees of areas and departments on each engine. A CodeTreeStore adds, loads,
 * recodes and removes nodes, and refuses bad input with a Refusal naming its message and its form
 * field. A recode carries the companies or employees filed under the subtree to the new codes.
 * ResolveCodeOrName turns the text typed into an area or department field into a node, by code or
 * by name.
 */
#include "masterdata/areas.h"
#include "masterdata/companies.h"
#include "masterdata/departments.h"
#include "masterdata/employees.h"
#include "enginetest.h"
#include "support/refusalof.h"
#include "support/testdb.h"
#include "printers.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;
using companytest::EngineTest;

namespace {

// Prefixes one dash per level below the top, so the depth-3 node 010101 becomes "--010101 东一", in
// the order load() returns.
QStringList captions(const CodeTree& tree)
{
    QStringList out;
    for (const CodeNode& n : tree.nodes)
        out << QString(n.depth - 1, u'-') + nodeCaption(n.code, n.name);
    return out;
}

// The ASSERT ends only this helper on failure, not the calling test.
void addNode(const CodeTreeStore& store, const char* parent, const char* code, const char* name)
{
    ASSERT_EQ(companytest::refusal(
                  [&] { store.add(QString::fromUtf8(parent), QString::fromUtf8(code), QString::fromUtf8(name), 0); }),
              QString());
}

}  // namespace

class TreeTest : public EngineTest {};

TEST_P(TreeTest, AreasRulesAndCompaniesFollowARecode)
{
    // A fresh database already holds area 01, and 0102 is added before 0101, yet the load expects
    // code order.
    CodeTreeStore areas(db(), areaTree());
    addNode(areas, "01", "0102", "西区");
    addNode(areas, "01", "0101", "东区");
    addNode(areas, "0101", "010101", "东一");
    addNode(areas, "", "02", "南方");
    EXPECT_EQ(captions(areas.load()),
              (QStringList{QStringLiteral("01 默认地区"), QStringLiteral("-0101 东区"), QStringLiteral("--010101 东一"),
                           QStringLiteral("-0102 西区"), QStringLiteral("02 南方")}));
    EXPECT_EQ(areas.nodeByCode(QStringLiteral("010101"))->parentId, areas.nodeByCode(QStringLiteral("0101"))->id);
    // ALevel counts from 1 at the top, so 010101, two levels below 01, is 3.
    EXPECT_EQ(db().scalar(QStringLiteral("Select ALevel from Area where ANo='010101'")).toInt(), 3);

    // One refused add: its expected message and the name of the field the refusal points at.
    struct Case {
        const char* parent;
        const char* code;
        const char* name;
        const char* message;
        const char* field;
    } cases[] = {
        {"01", "", "x", "请输入区域编号！", "ledAreaNo"},
        {"01", "0103", "", "请输入区域名称！", "ledAreaName"},
        {"01", "0 3", "x", "区域编号中不能有空格，请修改！", "ledAreaNo"},
        {"01", "0103", "x y", "区域名称中不能有空格，请修改！", "ledAreaName"},
        {"01", "0203", "x", "子类编号必须以“01”开头，请修改！", "ledAreaNo"},
        {"01", "0101", "x", "此区域编号已经存在！", "ledAreaNo"},
        {"", "03", "东区", "此区域名称已经存在！", "ledAreaName"},
        {"01", "01234567890123456", "x", "区域编号不能超过16个字符！", "ledAreaNo"},
        {"01", "0103", "一二三四五六七八九十一二三四五六七八九十一", "区域名称不能超过20个字符！", "ledAreaName"},
    };
    // The 17-character code and 21-character name are each one past the limits of 16 and 20.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        const auto r = qftest::RefusalOf(
            [&] { areas.add(QString::fromUtf8(k.parent), QString::fromUtf8(k.code), QString::fromUtf8(k.name), 0); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->message(), QString::fromUtf8(k.message));
        EXPECT_EQ(r->field(), QLatin1String(k.field));
    }

    // Companies of the subtree follow a recode; deleting needs an empty leaf.
    Company c;
    c.CNo = QStringLiteral("C1");
    c.CName = QStringLiteral("东一商行");
    c.ANo = QStringLiteral("010101");
    AddCompany(db(), c, false);
    // Renaming the code prefix 0101 to 0109 recodes the child 010101 to 010901 along with the
    // company filed under it.
    ASSERT_NO_THROW(areas.modify(QStringLiteral("0101"), QStringLiteral("0109"), QStringLiteral("东区"), 0));
    EXPECT_EQ(CompanyByName(db(), CompanyKind::Customer, c.CName)->ANo, QStringLiteral("010901"));
    // The company sits in 010901, so finding it under 0109 shows that the area lookup takes in the
    // subtree.
    EXPECT_EQ(CompaniesOfArea(db(), CompanyKind::Customer, QStringLiteral("0109")).size(), 1u);

    auto remove = [&](const char* code) { return companytest::refusal([&] { areas.remove(QLatin1String(code)); }); };
    // A leaf with companies is refused; after the companies go, the parent is still refused while
    // its child exists, so the leaf must go first.
    EXPECT_EQ(remove("010901"), QStringLiteral("此分类下面有记录,不能删除!"));
    db().execute(QStringLiteral("Delete from Company"));
    EXPECT_EQ(remove("0109"), QStringLiteral("此区域下面还有子区域，请先删除子区域！"));
    EXPECT_EQ(remove("010901"), QString());
    EXPECT_EQ(remove("0109"), QString());
    EXPECT_FALSE(areas.nodeByCode(QStringLiteral("0109")).has_value());

    // The area field takes a code or a name.
    EXPECT_EQ(ResolveCodeOrName(db(), areaSource(), QStringLiteral(" 南方 "))->code, QStringLiteral("02"));
    EXPECT_EQ(ResolveCodeOrName(db(), areaSource(), QStringLiteral("0102"))->name, QStringLiteral("西区"));
    EXPECT_FALSE(ResolveCodeOrName(db(), areaSource(), QStringLiteral("北方")).has_value());
}

TEST_P(TreeTest, DepartmentsAllowSameNamesAndKeepTheirEmployees)
{
    CodeTreeStore deps(db(), departmentTree());
    addNode(deps, "", "01", "生产部");
    addNode(deps, "01", "0101", "车间");
    addNode(deps, "", "02", "销售部");
    // Unlike areas, where a second 东区 is refused, department names may repeat.
    addNode(deps, "02", "0201", "车间");  // names may repeat
    EXPECT_EQ(captions(deps.load()),
              (QStringList{QStringLiteral("01 生产部"), QStringLiteral("-0101 车间"), QStringLiteral("02 销售部"),
                           QStringLiteral("-0201 车间")}));
    EXPECT_EQ(deps.nodeByCode(QStringLiteral("0101"))->parentId, deps.nodeByCode(QStringLiteral("01"))->id);
    // Of two equal names the field resolves the first in code order.
    EXPECT_EQ(ResolveCodeOrName(db(), departmentSource(), QStringLiteral("车间"))->code, QStringLiteral("0101"));

    Employee e;
    e.ENo = QStringLiteral("E1");
    e.EName = QStringLiteral("张三");
    e.DNo = QStringLiteral("0201");
    AddEmployee(db(), e);
    auto remove = [&](const char* code) { return companytest::refusal([&] { deps.remove(QLatin1String(code)); }); };
    EXPECT_EQ(remove("0201"), QStringLiteral("部门下有记录，不能删除！"));
    EXPECT_EQ(remove("01"), QStringLiteral("此部门下面还有子部门，请先删除子部门！"));

    // Employees of 0201 move to 0301, and their DName stays 车间 because only the parent was
    // renamed.
    ASSERT_NO_THROW(deps.modify(QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("市场部"), 0));
    EXPECT_EQ(EmployeeFromRecord(EmployeesOfDepartment(db(), QStringLiteral("03")).front()).DNo, QStringLiteral("0301"));
    EXPECT_EQ(EmployeeFromRecord(EmployeesOfDepartment(db(), QStringLiteral("03")).front()).DName, QStringLiteral("车间"));
    // 0101 has neither employees nor children, so its removal passes.
    EXPECT_EQ(remove("0101"), QString());
}

// Runs each TreeTest once per engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, TreeTest, testing::ValuesIn(qftest::kEngines));
