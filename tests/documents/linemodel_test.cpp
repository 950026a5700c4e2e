#include "documents/documentkind.h"
#include "documents/ui/linemodel.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using namespace qf;
using M = DocumentLineModel;

namespace {

std::unique_ptr<M> model(int kind = Kind::InOrderC)
{
    auto m = std::make_unique<M>(documentKind(kind)->lineColumns);
    m->setEditable(true);
    return m;
}

DocumentLine line(const char* gno, std::optional<double> count, std::optional<double> price)
{
    DocumentLine l;
    l.gno = QString::fromUtf8(gno);
    l.gname = QStringLiteral("货物") + l.gno;
    l.count = count;
    l.price = price;
    return l;
}

// What the operator types into 数量 and 单价, and the 金额 shown: quantity
// times price to four decimals at most, two at least; nothing while either
// is missing.
TEST(LineModel, AmountIsQuantityTimesPriceFormatted)
{
    struct Case {
        const char* count;
        const char* price;
        const char* amount;
        const char* shownPrice;
    } const cases[] = {
        {"3", "2", "6.00", "2.00"},
        {"1.5", "0.333", "0.4995", "0.333"},
        {"3", "1.23456", "3.7038", "1.2346"},  // the price is kept to four decimals
        {"0.1", "0.2", "0.02", "0.20"},
        {"2", "", "", ""},
        {"", "5", "", "5.00"},
        {"9999999", "1", "9999999.00", "1.00"},
    };
    for (const Case& c : cases) {
        auto m = model();
        ASSERT_TRUE(m->setData(m->index(0, M::GCount), QString::fromLatin1(c.count)));
        ASSERT_TRUE(m->setData(m->index(0, M::GPrice), QString::fromLatin1(c.price)));
        EXPECT_EQ(m->text(0, M::GMoney), QLatin1String(c.amount)) << c.count << " x " << c.price;
        EXPECT_EQ(m->text(0, M::GPrice), QLatin1String(c.shownPrice)) << c.price;
    }
}

// Typed values travel as numbers; text that is no number is refused and the
// cell keeps what it had.
TEST(LineModel, NumbersAreTypedValues)
{
    auto m = model();
    EXPECT_TRUE(m->setData(m->index(0, M::GCount), 2.5));
    EXPECT_EQ(m->data(m->index(0, M::GCount), Qt::EditRole).toDouble(), 2.5);
    EXPECT_FALSE(m->setData(m->index(0, M::GCount), QStringLiteral("abc")));
    EXPECT_EQ(m->line(0).count, 2.5);
    EXPECT_TRUE(m->setData(m->index(0, M::GCount), QString()));
    EXPECT_FALSE(m->line(0).count);
    EXPECT_FALSE(m->data(m->index(0, M::GCount), Qt::EditRole).isValid());
    EXPECT_FALSE(m->setData(m->index(0, M::GMoney), 5.0));  // computed
    // A number that is none (NaN, infinities) is refused like text.
    EXPECT_TRUE(m->setData(m->index(0, M::GPrice), 3.0));
    for (double none : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_FALSE(m->setData(m->index(0, M::GCount), none));
        EXPECT_FALSE(m->setData(m->index(0, M::GPrice), none));
    }
    EXPECT_FALSE(m->line(0).count);
    EXPECT_EQ(m->line(0).price, 3.0);
}

// 金额合计 is the sum of the amounts to cents; lines without an amount count 0.
TEST(LineModel, TotalAddsTheAmountsToCents)
{
    auto m = model();
    m->setLines({line("A", 3, 1.005), line("B", 1, 0.001), line("C", std::nullopt, 9), line("D", 2, 2)});
    EXPECT_DOUBLE_EQ(m->total(), 7.02);
    QSignalSpy changed(m.get(), &M::linesChanged);
    m->setData(m->index(2, M::GCount), 1.0);
    EXPECT_DOUBLE_EQ(m->total(), 16.02);
    EXPECT_EQ(changed.count(), 1);
}

// There is always one row: deleting the only row empties it, dropping empty
// rows keeps one, clearing leaves one empty row.  Empty means no number and
// no name, whatever else the row holds.
TEST(LineModel, AlwaysOneRow)
{
    auto m = model();
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->rowCountText(), QString());
    m->setLines({line("A", 1, 1)});
    m->removeRowAt(0);
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_TRUE(m->line(0).isEmpty());
    EXPECT_FALSE(m->line(0).count);

    DocumentLine onlyCount;
    onlyCount.count = 4;
    m->setLines({DocumentLine{}, line("A", 1, 1), onlyCount, line("B", 2, 2), DocumentLine{}});
    EXPECT_EQ(m->rowCountText(), QStringLiteral("共 5 行"));
    m->removeEmptyRows();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->line(0).gno, QStringLiteral("A"));
    EXPECT_EQ(m->line(1).gno, QStringLiteral("B"));
    m->setLines({DocumentLine{}, DocumentLine{}});
    m->removeEmptyRows();
    EXPECT_EQ(m->rowCount(), 1);
    m->insertRowAt(0);
    m->appendRow();
    EXPECT_EQ(m->rowCount(), 3);
    m->clear();
    EXPECT_EQ(m->rowCount(), 1);
}

// Only 编号, 品名规格, 数量, 单价 and 备注 can be changed, and only while the
// form adds or edits.
TEST(LineModel, EditableColumnsOnlyWhileEditing)
{
    auto m = model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const bool editable = c == M::GNo || c == M::GName || c == M::GCount || c == M::GPrice || c == M::Remark;
        EXPECT_EQ(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), editable) << c;
    }
    m->setEditable(false);
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;
}

// A new goods typed into a row empties the rest of it; a goods taken from
// the list fills number, name, colour, unit, id and price, a price of 0
// leaving 单价 empty.
TEST(LineModel, GoodsReplaceTheRow)
{
    auto m = model();
    DocumentLine l = line("A", 3, 2);
    l.remark = QStringLiteral("急");
    l.gid = 9;
    m->setLines({l});
    m->clearRowExcept(0, M::GName);
    EXPECT_EQ(m->line(0).gname, QStringLiteral("货物A"));
    EXPECT_TRUE(m->line(0).gno.isEmpty());
    EXPECT_FALSE(m->line(0).count);
    EXPECT_TRUE(m->line(0).remark.isEmpty());
    EXPECT_EQ(m->line(0).gid, 0);

    DocumentLine goods = line("B", std::nullopt, 0);
    goods.gid = 4;
    goods.gunit = QStringLiteral("个");
    m->takeGoods(0, goods);
    EXPECT_EQ(m->text(0, M::GNo), QStringLiteral("B"));
    EXPECT_EQ(m->text(0, M::GUnit), QStringLiteral("个"));
    EXPECT_EQ(m->text(0, M::GID), QStringLiteral("4"));
    EXPECT_FALSE(m->line(0).price);
    goods.price = 1.5;
    m->takeGoods(0, goods);
    EXPECT_EQ(m->text(0, M::GPrice), QStringLiteral("1.50"));
}

// A title click sorts the rows: numbers by value, again the other way, the
// title marked "↑" or "↓"; another column starts ascending.
TEST(LineModel, TitleSortsRowsAndMarksTheTitle)
{
    auto m = model(Kind::OutOrder);
    m->setLines({line("B", 10, 1), line("A", 9, 2), line("C", 100, 3)});
    auto column = [&m](int col) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->text(r, col);
        return out;
    };
    m->sortByColumn(M::GCount);
    EXPECT_EQ(column(M::GNo), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(m->headerData(M::GCount, Qt::Horizontal).toString(), QStringLiteral("↑数量"));
    EXPECT_TRUE(m->isSorted());
    m->sortByColumn(M::GCount);
    EXPECT_EQ(column(M::GNo), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(m->headerData(M::GCount, Qt::Horizontal).toString(), QStringLiteral("↓数量"));
    m->sortByColumn(M::GNo);
    EXPECT_EQ(column(M::GNo), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(m->headerData(M::GNo, Qt::Horizontal).toString(), QStringLiteral("↑货物编号"));
    EXPECT_EQ(m->headerData(M::GCount, Qt::Horizontal).toString(), QStringLiteral("数量"));
    m->setLines({});
    EXPECT_FALSE(m->isSorted());
}

}  // namespace
