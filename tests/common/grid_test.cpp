/*
 * Tests TStringGrid and the routines built on it. The grid is addressed as Cells(col, row), where
 * column 0 and row 0 are fixed and row 0 holds the titles shown in Qt's header. The routines add,
 * delete, insert, clear and pack rows, sum and check a column, and sort by column with an ↑ or ↓
 * mark in the title. gridWith builds a grid with titles A, B and C, and rowsOf and titlesOf read
 * it back as string lists. MessageSink catches the messages the routines show.
 */
#include "common/gridsort.h"
#include "common/ui/gridroutines.h"
#include "common/ui/stringgrid.h"
#include "messagesink.h"

#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qf;
using qftest::MessageSink;

namespace {
// A grid with titles A, B, C and the given data rows (columns 1..3).
std::unique_ptr<TStringGrid> gridWith(const QList<QStringList>& rows)
{
    // ColCount 4 is the fixed column plus A, B and C. RowCount is the title row plus one per data
    // row, at least 2, so three rows give 4 and an empty list still has one data row.
    auto g = std::make_unique<TStringGrid>(4, qMax<int>(2, int(rows.size()) + 1));
    g->setTitles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Data row r column c goes to grid cell (c + 1, r + 1), skipping the fixed column and the
    // title row. Short rows leave their later cells empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setCell(c + 1, r + 1, rows[r][c]);
    return g;
}

QList<QStringList> rowsOf(const TStringGrid& g)
{
    QList<QStringList> rows;
    // Both loops start at 1, so the titles and the fixed column are left out and each row reads as
    // three strings.
    for (int r = 1; r < g.RowCount(); ++r) {
        QStringList row;
        for (int c = 1; c < g.ColCount(); ++c)
            row.append(g.Cells(c, r));
        rows.append(row);
    }
    return rows;
}

QStringList titlesOf(const TStringGrid& g)
{
    QStringList t;
    for (int c = 1; c < g.ColCount(); ++c)
        t.append(g.Cells(c, 0));
    return t;
}

const QString e;  // an empty cell
QString s(const char* text)
{
    return QString::fromUtf8(text);
}
}  // namespace

TEST(StringGrid, KeepsTheFixedRowAndColumnConvention)
{
    TStringGrid g(4, 3);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.columnCount(), 3);  // Qt counts data cells only
    g.setCell(2, 0, s("品名"));
    g.setCell(0, 1, s("1"));
    g.setCell(0, 0, s("#"));
    g.setCell(3, 2, s("x"));
    EXPECT_EQ(g.Cells(2, 0), s("品名"));
    // Title cell (2, 0) is Qt's horizontal header item 1: the grid's column minus one.
    EXPECT_EQ(g.horizontalHeaderItem(1)->text(), s("品名"));
    EXPECT_EQ(g.Cells(0, 1), s("1"));
    EXPECT_EQ(g.Cells(0, 0), s("#"));
    EXPECT_EQ(g.Cells(3, 2), s("x"));
    // Cells(3, 2) is Qt's item(row 1, column 2). Both indices are one less than the grid's because
    // of the fixed row and column.
    EXPECT_EQ(g.item(1, 2)->text(), s("x"));
    EXPECT_EQ(g.Cells(9, 9), e);  // outside: empty, no crash
    // A write outside the grid is dropped without error.
    g.setCell(9, 9, s("ignored"));
    g.MoveTo(2, 2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 2);
    // Asking for one row keeps two, so one data row always remains below the titles.
    g.SetRowCount(1);
    EXPECT_EQ(g.RowCount(), 2) << "one data row at least";

    g.setColReadOnly(3, true);
    EXPECT_TRUE(g.isColReadOnly(3));
    EXPECT_FALSE(g.isColReadOnly(2));
    // The grid is shown so that edit() can open an editor. A QLineEdit child appears only for the
    // editable column.
    g.show();
    g.MoveTo(3, 1);
    g.edit(g.currentIndex());
    EXPECT_TRUE(g.findChildren<QLineEdit*>().isEmpty()) << "a read-only column does not edit";
    g.MoveTo(2, 1);
    g.edit(g.currentIndex());
    EXPECT_FALSE(g.findChildren<QLineEdit*>().isEmpty());
}

TEST(GridRoutines, RowsAreAddedDeletedInsertedClearedAndPacked)
{
    MessageSink sink;
    const QStringList r1{s("1"), s("a"), e}, r2{s("2"), s("b"), e}, r3{s("3"), s("c"), e};
    const QStringList empty{e, e, e};

    auto g = gridWith({r1, r2, r3});
    // Deletes data row 2 (r2). Inserting at 1 then puts an empty row before r1, and adding a row
    // takes RowCount from 4 to 5.
    EXPECT_TRUE(delgridrow(g.get(), 2));
    EXPECT_EQ(rowsOf(*g), (QList<QStringList>{r1, r3}));
    EXPECT_TRUE(InsertGridRow(g.get(), 1));
    EXPECT_EQ(rowsOf(*g), (QList<QStringList>{empty, r1, r3}));
    EXPECT_TRUE(Addgridrow(g.get()));
    EXPECT_EQ(g->RowCount(), 5);
    // Row 0 holds the titles and is refused with a message.
    EXPECT_FALSE(delgridrow(g.get(), 0));
    EXPECT_EQ(sink.texts(), QStringList{s("Cucon.delgridrow error")});

    auto only = gridWith({r1});
    EXPECT_TRUE(delgridrow(only.get(), 1));
    EXPECT_EQ(only->RowCount(), 2) << "the only data row is emptied, not removed";
    EXPECT_EQ(rowsOf(*only), QList<QStringList>{empty});

    auto gaps = gridWith({empty, r1, {e, e, s("note")}, {e, s("b"), e}, {s("  "), s(" "), e}, empty});
    // Rows whose checked columns 1 and 2 are blank are removed, and whitespace counts as blank.
    // The "note" row goes because its only text is in unchecked column 3. The {e, b, e} row stays.
    // Kept rows keep their order.
    PackGridRows(gaps.get(), {1, 2});
    EXPECT_EQ(rowsOf(*gaps), (QList<QStringList>{r1, {e, s("b"), e}}));
    auto none = gridWith({empty, empty});
    // When every row is blank, one empty data row remains.
    PackGridRows(none.get(), {1, 2});
    EXPECT_EQ(none->RowCount(), 2);

    g->setCell(0, 1, s("*"));
    // ClearGrid leaves one empty data row and also empties the fixed column, but the titles stay.
    ClearGrid(g.get());
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(rowsOf(*g), QList<QStringList>{empty});
    EXPECT_EQ(g->Cells(0, 1), e);
    EXPECT_EQ(g->Cells(1, 0), s("A")) << "titles stay";
}

// SumGridColumn adds column 1, with empty cells counting 0. Without two decimals, halves round to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4. A non-number makes ok false and adds nothing,
// so "x" plus 1 gives "1.00".
TEST(GridRoutines, SumsAColumn)
{
    struct Case {
        QList<QStringList> rows;
        bool twoDecimals;
        const char* expected;
        bool ok;
    } cases[] = {
        {{{s("0.1")}, {s("0.2")}, {e}}, true, "0.30", true},
        {{{e}}, true, "0.00", true},
        {{{e}}, false, "0", true},
        {{{s("2.5")}}, false, "2", true},  // halves to the even neighbour
        {{{s("3.5")}}, false, "4", true},
        {{{s("-1.25")}, {s("1")}}, true, "-0.25", true},
        {{{s("x")}, {s("1")}}, true, "1.00", false},
    };
    for (const Case& c : cases) {
        auto g = gridWith(c.rows);
        // ok starts as the opposite of the expected value, so the check proves SumGridColumn wrote
        // it.
        bool ok = !c.ok;
        EXPECT_EQ(SumGridColumn(g.get(), 1, c.twoDecimals, &ok), s(c.expected));
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(GridRoutines, CheckGridNumberRefusesAndEmptiesTheCell)
{
    struct Case {
        const char* text;
        bool ok;
        const char* message;
    } cases[] = {
        {"", true, nullptr},
        {"12.5", true, nullptr},
        {"9999999", true, nullptr},
        {"10000000", false, "数量太大，请重输！"},
        {"-1", false, "数量不能为负数，请重输！"},
        {"abc", false, "请输入正确的数量！"},
    };
    for (const Case& c : cases) {
        // A new sink per case clears the shared texts, so each case sees only its own message.
        MessageSink sink;
        auto g = gridWith({{e, s(c.text)}, {e, e}});
        // The call checks row 1, column 2, which is grid cell (2, 1). Values up to 9999999 pass. A
        // refused value gets its message, the cell is emptied, and the current cell moves to it.
        EXPECT_EQ(CheckGridNumber(g.get(), 1, 2, s("数量")), c.ok) << c.text;
        EXPECT_EQ(sink.texts(), c.message ? QStringList{s(c.message)} : QStringList()) << c.text;
        EXPECT_EQ(g->Cells(2, 1), c.ok ? s(c.text) : e);
        if (!c.ok) {
            EXPECT_EQ(g->Col(), 2);
            EXPECT_EQ(g->Row(), 1);
        }
    }
}

// Numbers sort by value, not by text. The empty cell lands ahead of "000", which has value 0, and
// "000" keeps its own text.
TEST(GridSort, NumericColumnsSortByValueAndEmptyCellsComeFirst)
{
    auto g = gridWith({{s("10"), s("x")}, {e, s("y")}, {s("9"), s("z")}, {s("000"), s("w")}, {s("-1.5"), s("v")}});
    SortGridByColumn(g.get(), 1);
    EXPECT_EQ(rowsOf(*g), (QList<QStringList>{{s("-1.5"), s("v"), e},
                                              {e, s("y"), e},
                                              {s("000"), s("w"), e},  // a real "000" keeps its text
                                              {s("9"), s("z"), e},
                                              {s("10"), s("x"), e}}));
    // The first sort of a column is ascending and marks its title with ↑.
    EXPECT_EQ(titlesOf(*g), (QStringList{s("↑A"), s("B"), s("C")}));
    SortGridByColumn(g.get(), 1);
    // Sorting the same column again reverses the order, so 10 is first and -1.5 is last of the
    // five rows, and the mark becomes ↓.
    EXPECT_EQ(g->Cells(1, 1), s("10"));
    EXPECT_EQ(g->Cells(1, 5), s("-1.5"));
    EXPECT_EQ(titlesOf(*g), (QStringList{s("↓A"), s("B"), s("C")}));
    // Sorting another column moves the mark: A loses its ↓ and B gets ↑.
    SortGridByColumn(g.get(), 2);  // another column: its mark only
    EXPECT_EQ(titlesOf(*g), (QStringList{s("A"), s("↑B"), s("C")}));
    EXPECT_EQ(g->Cells(2, 1), s("v"));
}

TEST(GridSort, TextColumnsSortIgnoringCaseAndByPinyin)
{
    QList<QStringList> rows{{s("b")}, {s("张三")}, {s("A")}, {s("李四")}, {s("a"), s("2")}, {s("12")}};
    // Column 0 is sorted ascending. "A" and "a/2" compare equal when case is ignored and keep
    // their original order.
    ASSERT_TRUE(SortRowsByColumn(rows, 0, false));
    QStringList order;
    for (const QStringList& r : rows)
        order.append(r.join(QLatin1Char('/')));
    // The Chinese order: digits, Chinese by pinyin, then Latin letters.
    EXPECT_EQ(order, (QStringList{s("12"), s("李四"), s("张三"), s("A"), s("a/2"), s("b")}));
    // With descending set to true, the order reverses: "b" first, "12" last.
    ASSERT_TRUE(SortRowsByColumn(rows, 0, true));
    EXPECT_EQ(rows.first(), QStringList{s("b")});
    EXPECT_EQ(rows.last(), QStringList{s("12")});

    QList<QStringList> blank{{e, s("x")}, {e, s("y")}};
    // A column with no text is not sorted and returns false. Through the grid, no title gets a
    // mark.
    EXPECT_FALSE(SortRowsByColumn(blank, 0, false)) << "a column without text is left alone";
    auto g = gridWith(blank);
    SortGridByColumn(g.get(), 1);
    EXPECT_EQ(titlesOf(*g), (QStringList{s("A"), s("B"), s("C")}));
}

TEST(GridSort, TitleMarks)
{
    // A title marked ↑ means the next sort of that column is descending.
    EXPECT_TRUE(TitleSortsDescending(s("↑数量")));
    EXPECT_FALSE(TitleSortsDescending(s("↓数量")));
    // UnmarkedTitle removes the mark and everything before it, so "x↓数量" gives "数量".
    EXPECT_EQ(UnmarkedTitle(s("x↓数量")), s("数量"));
    EXPECT_EQ(MarkedTitle(s("↑数量"), true), s("↓数量"));
}

// EnableTitleSort makes a click on header section 0, which is grid column 1 (title A), sort that
// column ascending.
TEST(GridSort, ClickingATitleSorts)
{
    auto g = gridWith({{s("2")}, {s("1")}});
    EnableTitleSort(g.get());
    emit g->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(g->Cells(1, 1), s("1"));
    EXPECT_EQ(g->Cells(1, 0), s("↑A"));
}
