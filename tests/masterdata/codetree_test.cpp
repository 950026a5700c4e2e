/*
 * Checks how category rows become an ordered tree and how the category store validates, adds,
 * recodes and deletes categories. BuildCodeTree and the caption helpers are tested on plain
 * values. The CodeTreeStore tests run once for each database engine in kEngines and work on the
 * goods-category tree. The outline helper flattens a built tree into one string per node, so a
 * whole traversal order can be compared at once. Store tests seed categories and goods with the
 * fixture helpers before constructing the store, then read GType and Goods back with SQL to see
 * what the store wrote.
 */
#include "fixture.h"
#include "masterdata/codetree.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::TestDb;

namespace {

// Renders each node as depth minus one dots, then its code, then a trailing "!" for orphans; roots
// have depth 1, so A01 at depth 2 becomes ".A01".
QStringList outline(const CodeTree& tree)
{
    QStringList out;
    for (const CodeNode& n : tree.nodes)
        out << QString(n.depth - 1, u'.') + n.code + (n.orphan ? QStringLiteral("!") : QString());
    return out;
}

}  // namespace

// Expected order is roots sorted by code (A, A9, B), each followed depth-first by its children in
// code order. Rows whose parent is missing, part of a cycle or themselves end up as top-level
// nodes flagged orphan, sorted among the roots. Of the cycle pair only X1 is flagged, and X2 still
// hangs under it at depth 2.
TEST(CodeTreeBuild, DepthFirstInCodeOrderWithOrphansAtTheTop)
{
    // Rows in no particular order: 7 names a missing parent, 8 and 9 point at
    // each other, 10 is its own parent.
    std::vector<CodeNodeRow> rows{
        {3, 1, QStringLiteral("A02"), QStringLiteral("b")},  {1, 0, QStringLiteral("A"), QStringLiteral("a")},
        {2, 1, QStringLiteral("A01"), QStringLiteral("c")},  {4, 2, QStringLiteral("A0101"), QStringLiteral("d")},
        {5, 0, QStringLiteral("B"), QStringLiteral("e")},    {6, 0, QStringLiteral("A9"), QStringLiteral("f")},
        {7, 99, QStringLiteral("Z1"), QStringLiteral("g")},  {8, 9, QStringLiteral("X1"), QStringLiteral("h")},
        {9, 8, QStringLiteral("X2"), QStringLiteral("i")},   {10, 10, QStringLiteral("Y"), QStringLiteral("j")},
    };
    const CodeTree tree = BuildCodeTree(rows);
    EXPECT_EQ(outline(tree), (QStringList{"A", ".A01", "..A0101", ".A02", "A9", "B", "X1!", ".X2", "Y!", "Z1!"}));
    const int a01 = tree.indexOfCode(QStringLiteral("A01"));
    EXPECT_EQ(tree.nodes[a01].parent, tree.indexOfCode(QStringLiteral("A")));
    // subtree counts the node itself: A gives A, A01, A0101 and A02, so 4, while A01 gives A01 and
    // A0101, so 2.
    EXPECT_EQ(tree.subtree(tree.indexOfCode(QStringLiteral("A"))).size(), 4u);
    EXPECT_EQ(tree.subtree(a01).size(), 2u);
    // An empty row list yields an empty node list.
    EXPECT_TRUE(BuildCodeTree({}).nodes.empty());
}

TEST(CodeTreeBuild, CaptionsSplitAtTheFirstSpace)
{
    EXPECT_EQ(nodeCaption(QStringLiteral("A01"), QStringLiteral("原料")), QStringLiteral("A01 原料"));
    // The root caption starts with a space, so its code part is empty and everything after that
    // space is the name.
    EXPECT_EQ(codeOfCaption(QStringLiteral(" 货物类别列表")), QString());
    EXPECT_EQ(nameOfCaption(QStringLiteral(" 货物类别列表")), QStringLiteral("货物类别列表"));
    EXPECT_EQ(codeOfCaption(QStringLiteral("A01 原料")), QStringLiteral("A01"));
    EXPECT_EQ(nameOfCaption(QStringLiteral("A01 原料")), QStringLiteral("原料"));
}

class CodeTreeStoreTest : public testing::TestWithParam<const char*> {};

TEST_P(CodeTreeStoreTest, ChecksInTheDialogsOrder)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addCategory(db, QString(), QStringLiteral("A01"), QStringLiteral("原料"));
    CodeTreeStore store(db, goodsCategoryTree());
    // Each case names the one field expected to be refused, its message and whether it is a
    // warning; an empty field and message mean the input passes.
    struct Case {
        bool adding;
        const char* parent;
        const char* code;
        const char* name;
        const char* field;
        const char* message;
        bool warning;
    };
    // Only the duplicate code and duplicate name cases are warnings. The long code is 18
    // characters against the 16 limit, and the long name is 31 characters against 30.
    const Case cases[] = {
        {true, "", "", "x", "ledTypeNo", "请输入类别编号！", false},
        {true, "", "B", " ", "ledTypeName", "请输入类别名称！", false},
        {true, "", "B 1", "x", "ledTypeNo", "类别编号中不能有空格，请修改！", false},
        {true, "", "B1", "x y", "ledTypeName", "类别名称中不能有空格，请修改！", false},
        {true, "A01", "B0101", "x", "ledTypeNo", "子类编号必须以“A01”开头，请修改！", false},
        {true, "", "A01", "x", "ledTypeNo", "此类别编号已经存在！", true},
        {true, "", "B", "原料", "ledTypeName", "此类别名称已经存在！", true},
        {true, "", "B01234567890123456", "x", "ledTypeNo", "类别编号不能超过16个字符！", false},
        {true, "", "B", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十多", "ledTypeName",
         "类别名称不能超过30个字符！", false},
        {true, "A01", "A0101", "辅料", "", "", false},
        {true, "", " ZZ ", "其它", "", "", false},          // any code under the root, blanks trimmed
        {false, "", "A01", "原料", "", "", false},        // unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Inputs are checked as when editing A01 原料. The last, unchanged case therefore passes its
        // duplicate checks, while adding cases meet A01 and 原料 as taken.
        const auto r = qftest::RefusalOf([&] {
            store.checkInput(c.adding, QString::fromUtf8(c.parent), QStringLiteral("A01"), QStringLiteral("原料"),
                             QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        });
        EXPECT_EQ(r ? r->field() : QString(), QLatin1String(c.field));
        EXPECT_EQ(r ? r->message() : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(r && r->isWarning(), c.warning);
    }
}

TEST_P(CodeTreeStoreTest, AddsUnderTheParentWithItsLevel)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    const qint64 a01 = addCategory(db, QString(), QStringLiteral("A01"), QStringLiteral("原料"));
    addCategory(db, QStringLiteral("A01"), QStringLiteral("A0101"), QStringLiteral("钢材"));
    CodeTreeStore store(db, goodsCategoryTree());
    // The child's PTypeID is the id addCategory returned for A01, and GLevel counts from 1 at the
    // top.
    EXPECT_EQ(db.scalar(QStringLiteral("select PTypeID from GType where TypeNo='A0101'")).toLongLong(), a01);
    EXPECT_EQ(db.scalar(QStringLiteral("select GLevel from GType where TypeNo='A0101'")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select GLevel from GType where TypeNo='A01'")).toInt(), 1);
    // A second workstation took the code meanwhile: refused, not failed.
    EXPECT_EQ(qftest::RefusalText([&] { store.add(QString(), QStringLiteral("A01"), QStringLiteral("别的"), 0); }),
              QStringLiteral("此类别编号已经存在！"));
    // load returns depth-first order, so the child follows its parent at index 1 with depth 2.
    const CodeTree tree = store.load();
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[1].depth, 2);
}

TEST_P(CodeTreeStoreTest, RecodeCarriesSubtreeAndMembersAlong)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addCategory(db, QString(), QStringLiteral("A01"), QStringLiteral("原料"));
    addCategory(db, QStringLiteral("A01"), QStringLiteral("A0101"), QStringLiteral("钢材"));
    addCategory(db, QStringLiteral("A0101"), QStringLiteral("A010101"), QStringLiteral("钢板"));
    addCategory(db, QString(), QStringLiteral("A010"), QStringLiteral("无关"));  // shares the prefix only
    addGoods(db, QStringLiteral("A01"), QStringLiteral("G1"), QStringLiteral("一"));
    addGoods(db, QStringLiteral("A0101"), QStringLiteral("G2"), QStringLiteral("二"));
    addGoods(db, QStringLiteral("A010101"), QStringLiteral("G3"), QStringLiteral("三"));
    addGoods(db, QStringLiteral("A010"), QStringLiteral("G4"), QStringLiteral("四"));
    CodeTreeStore store(db, goodsCategoryTree());
    // Returns the refusal text, or an empty string when the change is stored; extra is the
    // category's extra number, read back through extraNumber.
    auto modify = [&](const char* from, const char* to, const char* name, double extra) {
        return qftest::RefusalText(
            [&] { store.modify(QLatin1String(from), QLatin1String(to), QString::fromUtf8(name), extra); });
    };
    // A01 -> A0101 moves the node onto its child's old code: parked on the way.
    ASSERT_EQ(modify("A01", "A0101", "原材料", 2.5), QString());
    // Descendants are recoded by replacing the leading old code: A0101 becomes A010101 and A010101
    // becomes A01010101. A010 only starts with A01 and is not under it, so it keeps its code.
    // Goods follow their categories.
    EXPECT_EQ(column(db, QStringLiteral("select TypeNo from GType order by TypeNo")),
              (QStringList{"A010", "A0101", "A010101", "A01010101"}));
    EXPECT_EQ(column(db, QStringLiteral("select TypeNo from Goods order by GNo")),
              (QStringList{"A0101", "A010101", "A01010101", "A010"}));
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeName from GType where TypeNo='A0101'")).toString(), QStringLiteral("原材料"));
    EXPECT_DOUBLE_EQ(store.extraNumber(QStringLiteral("A0101")), 2.5);
    // Level and parent stay.
    EXPECT_EQ(db.scalar(QStringLiteral("select GLevel from GType where TypeNo='A010101'")).toInt(), 2);

    // A descendant's new code that another category holds is refused, nothing changes.
    addCategory(db, QString(), QStringLiteral("B01"), QStringLiteral("别的"));
    // Recoding A0101 to B would turn its child A010101 into B01, which the new category holds. The
    // refusal names B01, and all three A0101 codes stay.
    EXPECT_EQ(modify("A0101", "B", "原材料", 0), QStringLiteral("此类别编号已经存在！（B01）"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from GType where TypeNo like 'A0101%'")).toInt(), 3);
    // So is a name another category has.
    EXPECT_EQ(modify("A0101", "A0101", "无关", 0), QStringLiteral("此类别名称已经存在！"));
}

TEST_P(CodeTreeStoreTest, RecodeRollsBackWhenAStatementFails)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addCategory(db, QString(), QStringLiteral("A01"), QStringLiteral("原料"));
    addCategory(db, QStringLiteral("A01"), QStringLiteral("A0101"), QStringLiteral("钢材"));
    addGoods(db, QStringLiteral("A0101"), QStringLiteral("G2"), QStringLiteral("二"));
    // From here every update of Goods fails, so the recode fails partway.
    failUpdatesOf(t, QStringLiteral("Goods"));
    CodeTreeStore store(db, goodsCategoryTree());
    // The failure surfaces as SqlError rather than a refusal. The transaction is closed, and both
    // GType and Goods show the old codes, so category and goods updates roll back together.
    EXPECT_THROW(store.modify(QStringLiteral("A01"), QStringLiteral("A09"), QStringLiteral("原料"), 0), SqlError);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(column(db, QStringLiteral("select TypeNo from GType order by TypeNo")), (QStringList{"A01", "A0101"}));
    EXPECT_EQ(column(db, QStringLiteral("select TypeNo from Goods")), QStringList{"A0101"});
}

TEST_P(CodeTreeStoreTest, DeleteGoesByCodePrefixAsTheGoodsListDoes)
{
    TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addCategory(db, QString(), QStringLiteral("A01"), QStringLiteral("原料"));
    addCategory(db, QStringLiteral("A01"), QStringLiteral("A0101"), QStringLiteral("钢材"));
    addCategory(db, QString(), QStringLiteral("A01X"), QStringLiteral("另一类"));  // at the top, yet listed under A01
    addCategory(db, QString(), QStringLiteral("A02"), QStringLiteral("辅料"));
    addCategory(db, QString(), QStringLiteral("a01"), QStringLiteral("小写"));  // codes compare case-sensitively
    addGoods(db, QStringLiteral("A02"), QStringLiteral("G1"), QStringLiteral("一"));
    addGoods(db, QStringLiteral("a01"), QStringLiteral("G3"), QStringLiteral("三"));
    const qint64 g = addGoods(db, QStringLiteral("A01X"), QStringLiteral("G2"), QStringLiteral("二"));
    CodeTreeStore store(db, goodsCategoryTree());
    // A01X sits at the top, but its code starts with A01, so its goods block deleting A01. Goods
    // in a01 do not, because the match is case-sensitive.
    EXPECT_EQ(qftest::RefusalText([&] { store.remove(QStringLiteral("A01")); }), QStringLiteral("分类下有产品，不能删除！"));
    EXPECT_EQ(column(db, QStringLiteral("select TypeNo from GType order by TypeNo")),
              (QStringList{"A01", "A0101", "A01X", "A02", "a01"}));

    db.execute(QStringLiteral("delete from Goods where GID=?"), {g});
    EXPECT_NO_THROW(store.remove(QStringLiteral("A01")));
    // With G2 gone, deleting A01 also removes A0101 and A01X, leaving A02 and a01.
    EXPECT_EQ(column(db, QStringLiteral("select TypeNo from GType order by TypeNo")), (QStringList{"A02", "a01"}));
}

// Each store test runs once for each engine listed in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, CodeTreeStoreTest, testing::ValuesIn(qftest::kEngines));
