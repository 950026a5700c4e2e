/*
 * Runs stock documents through posting, 冲销 (reverse) and 反入帐 (un-post) on each engine in
 * qftest::kEngines, checking the refusal text, each goods' stock, the document status and the
 * stock journal. StockArithmetic is table-driven: for each StockCase it empties goods, stock and
 * journal, adds goods A and B, sets any starting stock, saves one document with a line for each
 * goods, and replays the steps in order. The Posting tests cover receipts whose goods have since
 * left, lines whose goods were deleted, the rights checks, and how withdrawing receipts changes
 * the average cost and the purchase price. Goods, stock, documents and posting all go through the
 * DocTest fixture helpers.
 */
#include "docfixture.h"

#include "common/numbering.h"

#include <cmath>

using namespace qf;
using namespace doctest;

namespace {

// NaN marks "no stock row" because any finite stock, 0 included, is a real value; it must be
// tested with std::isnan, since NaN never compares equal to itself.
constexpr double kNoRow = NAN;

// One action on the saved document and the state expected after it. A refused step leaves
// everything as it was, so its a, b and status repeat the values of the step before.
struct Step {
    PostAction action;
    const char* refusal;  // nullptr: passes
    double a, b;          // stock of goods A and B afterwards (kNoRow: no stock row)
    int status;           // document status afterwards
};

// The material kinds (OutOrderC, InvOrderC) use category "A" and the other kinds use "B". For a
// stocktake, qtyA and qtyB are the counted amounts rather than movements.
struct StockCase {
    const char* name;
    int kind;
    const char* typeNo;  // category of both goods
    double startA, startB;  // kNoRow: no stock row
    double qtyA, qtyB;
    std::vector<Step> steps;
};

// Example, "sale post, reverse": A starts at 10 and B at 2; selling 4 and 2 leaves 6 and 0 with
// status 1, and reversing restores 10 and 2 with status 2. When a receipt creates a row and is
// then withdrawn, the row stays at 0 rather than going back to kNoRow. The 0.3 and 2.0001 case
// checks that selling exactly the stock passes after the sums.
const StockCase kStockCases[] = {
    {"receipt post, reverse", Kind::InOrderC, "B", kNoRow, 5, 3, 2,
     {{PostAction::Post, nullptr, 3, 7, 1}, {PostAction::Reverse, nullptr, 0, 5, 2}}},
    {"receipt post, un-post", Kind::InOrderC, "B", kNoRow, 5, 3, 2,
     {{PostAction::Post, nullptr, 3, 7, 1}, {PostAction::Unpost, nullptr, 0, 5, 0}, {PostAction::Post, nullptr, 3, 7, 1}}},
    {"receipt status rules", Kind::InOrderC, "B", 1, 1, 1, 1,
     {{PostAction::Reverse, "对不起，此单还未入帐！", 1, 1, 0},
      {PostAction::Unpost, "对不起，此单不能反入帐！", 1, 1, 0},
      {PostAction::Post, nullptr, 2, 2, 1},
      {PostAction::Post, "对不起，此单已入帐！", 2, 2, 1},
      {PostAction::Reverse, nullptr, 1, 1, 2},
      {PostAction::Unpost, "对不起，此单不能反入帐！", 1, 1, 2},
      {PostAction::Reverse, "对不起，此单已冲销！", 1, 1, 2}}},
    {"sale post, reverse", Kind::OutOrder, "B", 10, 2, 4, 2,
     {{PostAction::Post, nullptr, 6, 0, 1}, {PostAction::Reverse, nullptr, 10, 2, 2}}},
    {"sale post, un-post", Kind::OutOrder, "B", 10, 2, 4, 2,
     {{PostAction::Post, nullptr, 6, 0, 1}, {PostAction::Unpost, nullptr, 10, 2, 0}}},
    {"sale refused on the second line changes nothing", Kind::OutOrder, "B", 10, 1, 4, 2,
     {{PostAction::Post, "产品：货物B库存不够不能入账！ 库存量为：1", 10, 1, 0}}},
    {"sale of goods without a stock row", Kind::OutOrder, "B", 10, kNoRow, 4, 2,
     {{PostAction::Post, "产品：货物B库存不够不能入账！ 库存量为：0", 10, kNoRow, 0}}},
    {"sale of the exact stock after sums", Kind::OutOrder, "B", 0.3, 2.0001, 0.3, 2.0001,
     {{PostAction::Post, nullptr, 0, 0, 1}}},
    {"return post, reverse", Kind::BackOrder, "B", 1, kNoRow, 4, 2,
     {{PostAction::Post, nullptr, 5, 2, 1}, {PostAction::Reverse, nullptr, 1, 0, 2}}},
    {"return post, un-post", Kind::BackOrder, "B", 1, kNoRow, 4, 2,
     {{PostAction::Post, nullptr, 5, 2, 1}, {PostAction::Unpost, nullptr, 1, 0, 0}}},
    {"supplier return post, reverse", Kind::BackOrderC, "B", 5, 2, 4, 2,
     {{PostAction::Post, nullptr, 1, 0, 1}, {PostAction::Reverse, nullptr, 5, 2, 2}}},
    {"supplier return of goods already gone", Kind::BackOrderC, "B", 5, 1, 4, 2,
     {{PostAction::Post, "货物：货物B库存不够不能入账！ 库存量为：1", 5, 1, 0}}},
    {"requisition post, reverse; no un-post", Kind::OutOrderC, "A", 5, 2, 4, 1,
     {{PostAction::Post, nullptr, 1, 1, 1},
      {PostAction::Unpost, "对不起，此单不能反入帐！", 1, 1, 1},
      {PostAction::Reverse, nullptr, 5, 2, 2}}},
    {"requisition of material without a stock row", Kind::OutOrderC, "A", 5, kNoRow, 4, 1,
     {{PostAction::Post, "货物：“B”在仓库中不存在，不能入帐！", 5, kNoRow, 0}}},
    {"stocktake sets the counted stock, creating a row", Kind::InvOrder, "B", 5, kNoRow, 3, 4,
     {{PostAction::Post, nullptr, 3, 4, 1},
      {PostAction::Reverse, "对不起，此单不能冲销！", 3, 4, 1},
      {PostAction::Post, "对不起，此单已入帐！", 3, 4, 1}}},
    {"material stocktake counts zero", Kind::InvOrderC, "A", 5, 2, 0, 2.5,
     {{PostAction::Post, nullptr, 0, 2.5, 1}}},
};

}  // namespace

// Runs once per engine; every case in kStockCases shares one test and one database.
class StockArithmetic : public DocTest {};

TEST_P(StockArithmetic, PostReverseUnpostRestoreStockExactly)
{
    // The cases run one after another on the same database, so each one starts by clearing what
    // the previous case left.
    for (const StockCase& c : kStockCases) {
        SCOPED_TRACE(c.name);
        // The stock and journal tables are emptied before Goods, and the next case's goods are
        // added fresh.
        for (const char* table : {"GoodsStock", "StockMove", "Goods"})
            t->withoutRules(QStringLiteral("Delete from %1").arg(QLatin1String(table)));
        const qint64 a = addGoods(QStringLiteral("A"), 0, 0, QLatin1String(c.typeNo));
        const qint64 b = addGoods(QStringLiteral("B"), 0, 0, QLatin1String(c.typeNo));
        // A start of kNoRow means setStock is skipped, so the goods has no GoodsStock row at all.
        if (!std::isnan(c.startA))
            setStock(a, c.startA);
        if (!std::isnan(c.startB))
            setStock(b, c.startB);
        // Both lines are priced 1. The returned number is the document that every step acts on.
        const QString no = saveDocument(c.kind, {{QStringLiteral("A"), c.qtyA, 1}, {QStringLiteral("B"), c.qtyB, 1}});
        for (const Step& s : c.steps) {
            // refusalOf yields an empty string when the action passes, which is why a nullptr
            // refusal is compared with QString().
            const QString refused = refusalOf([&] { post(c.kind, no, s.action); });
            EXPECT_EQ(refused, s.refusal ? QString::fromUtf8(s.refusal) : QString());
            // stock() is empty when no row exists; value_or(-1) makes a missing row fail any
            // numeric expectation.
            auto expectStock = [&](qint64 gid, double want) {
                if (std::isnan(want))
                    EXPECT_FALSE(stock(gid).has_value());
                else
                    EXPECT_DOUBLE_EQ(stock(gid).value_or(-1), want);
            };
            expectStock(a, s.a);
            expectStock(b, s.b);
            EXPECT_EQ(DocumentStore(db(), kindOf(c.kind)).status(no), s.status);
            // Checked after every step, refused ones included, so a refusal must leave no journal
            // entry.
            expectJournalMatchesStock();
            // For a stocktake (SetCounted) that is posted, the lines' NewStock-OldStock must add
            // up to the Qty the journal holds for this document and kind. The "?>0" uses the
            // second placeholder, so both queries can bind the same {no, kind} pair.
            if (kindOf(c.kind).stockRule == StockRule::SetCounted && s.status == DocStatus::Posted) {
                // The lines' differences are the movements the journal holds.
                const auto sum = [&](const QString& sql) { return roundQty(db().scalar(sql, {no, c.kind}).toDouble()); };
                EXPECT_DOUBLE_EQ(sum(QStringLiteral("Select sum(NewStock-OldStock) from %1 where OrderNo=? and ?>0")
                                         .arg(kindOf(c.kind).tables->lines)),
                                 sum(QStringLiteral("Select sum(Qty) from StockMove where OrderNo=? and Kind=?")));
            }
        }
    }
}

class Posting : public DocTest {};

// Receiving 5 and then selling 3 leaves 2, which is fewer than the 5 a reversal would take back,
// so the refusal reports 2. With the stock row gone, un-posting is refused for the missing row and
// creates none.
TEST_P(Posting, ReversingAReceiptRefusedWhenItsGoodsLeft)
{
    const qint64 a = addGoods(QStringLiteral("A"), 0, 0);
    const QString in = saveDocument(Kind::InOrderC, {{QStringLiteral("A"), 5, 2}});
    post(Kind::InOrderC, in, PostAction::Post);
    post(Kind::OutOrder, saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 3, 2}}), PostAction::Post);
    EXPECT_EQ(refusalOf([&] { post(Kind::InOrderC, in, PostAction::Reverse); }),
              QStringLiteral("货物：“货物A”库存量不足，不能冲销！\n\n库存量为：2"));
    t->withoutRules(QStringLiteral("Delete from GoodsStock"));
    EXPECT_EQ(refusalOf([&] { post(Kind::InOrderC, in, PostAction::Unpost); }),
              QStringLiteral("货物：“货物A”在仓库中不存在，不能反入帐！"));
    EXPECT_FALSE(stock(a).has_value());
}

// Selling the whole 4 and then deleting the stock row: the reversal recreates the row and puts
// back 4.
TEST_P(Posting, ReversingASaleWhoseStockRowWentRecreatesIt)
{
    const qint64 a = addGoods(QStringLiteral("A"));
    setStock(a, 4);
    const QString no = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 4, 2}});
    post(Kind::OutOrder, no, PostAction::Post);
    t->withoutRules(QStringLiteral("Delete from GoodsStock"));
    post(Kind::OutOrder, no, PostAction::Reverse);
    EXPECT_EQ(stock(a), 4.0);
}

// For each kind, goods B is deleted after the document is saved. Posting must then refuse on row
// 1, the second line, so rows count from 0, in column GNo. A's stock stays at 10 and the status
// stays Saved, so the valid first line is not applied either.
TEST_P(Posting, LineWhoseGoodsWereDeletedRefusesEveryKind)
{
    for (int kind : {Kind::InOrderC, Kind::OutOrder, Kind::BackOrder}) {
        SCOPED_TRACE(kind);
        // Goods rows go with a plain delete, but the stock rows are cleared through withoutRules,
        // as elsewhere in this file.
        db().execute(QStringLiteral("Delete from Goods"));
        t->withoutRules(QStringLiteral("Delete from GoodsStock"));
        const qint64 a = addGoods(QStringLiteral("A"));
        addGoods(QStringLiteral("B"));
        setStock(a, 10);
        const QString no = saveDocument(kind, {{QStringLiteral("A"), 1, 2}, {QStringLiteral("B"), 1, 2}});
        db().execute(QStringLiteral("Delete from Goods where GNo='B'"));
        try {
            post(kind, no, PostAction::Post);
            ADD_FAILURE() << "posted";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), QStringLiteral("产品编号没找到！"));
            EXPECT_EQ(r.row(), 1);
            EXPECT_EQ(r.column(), QStringLiteral("GNo"));
        }
        EXPECT_EQ(stock(a), 10.0);
        EXPECT_EQ(DocumentStore(db(), kindOf(kind)).status(no), DocStatus::Saved);
    }
}

// Level 1 with no rights and level 1 with {210} are refused by the sale with two different
// messages. With {207}, a goods receipt posts, showing that kind has no level-2 check.
TEST_P(Posting, RightsAndLevelTwoAreCheckedByTheService)
{
    const qint64 a = addGoods(QStringLiteral("A"));
    setStock(a, 10);
    const QString no = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 1, 2}});
    op.ULevel = 1;
    op.rights = {};
    EXPECT_EQ(refusalOf([&] { post(Kind::OutOrder, no, PostAction::Post); }), QStringLiteral("对不起，你没有权限操作此项！"));
    op.ULevel = 2;
    op.rights = {210};
    EXPECT_EQ(refusalOf([&] { post(Kind::OutOrder, no, PostAction::Post); }), QStringLiteral("对不起，你无权入账！"));
    // The goods receipt has no level-2 rule.
    op.rights = {207};
    EXPECT_EQ(refusalOf([&] { post(Kind::InOrderC, saveDocument(Kind::InOrderC, {{QStringLiteral("A"), 1, 2}}),
                                   PostAction::Post); }),
              QString());
}

// Withdrawing a receipt, by 冲销 or by 反入帐, gives the goods the price of
// its latest posted receipt that is left, or none: a withdrawn price never
// floors the sale price.
TEST_P(Posting, AverageCostFollowsPostedReceiptsAndAWithdrawalRestoresPrice)
{
    // One pass per way of withdrawing. Each pass uses its own goods number, because the goods from
    // the first pass stay in the database.
    for (const PostAction withdraw : {PostAction::Reverse, PostAction::Unpost}) {
        SCOPED_TRACE(withdraw == PostAction::Reverse ? "冲销" : "反入帐");
        const QString gno = withdraw == PostAction::Reverse ? QStringLiteral("A") : QStringLiteral("B");
        const qint64 a = addGoods(gno, 0, 5);
        const QString first = saveDocument(Kind::InOrderC, {{gno, 10, 2.00}});
        const QString second = saveDocument(Kind::InOrderC, {{gno, 30, 3.00}});
        post(Kind::InOrderC, first, PostAction::Post);
        post(Kind::InOrderC, second, PostAction::Post);
        auto goods = [&](const char* col) {
            return db().scalar(QStringLiteral("Select %1 from Goods where GID=?").arg(QLatin1String(col)), {a}).toDouble();
        };
        // Average of the posted receipts: (10×2.00 + 30×3.00) / 40 = 110 / 40 = 2.75. InPrice is
        // the later receipt's 3.00.
        EXPECT_DOUBLE_EQ(goods("AvePrice"), 2.75);
        EXPECT_DOUBLE_EQ(goods("InPrice"), 3.00);
        // A sale below the posted price needs right 108.
        op.ULevel = 1;
        op.rights = {};
        // At level 1 with no rights, a sale at 2.50 is below the purchase price of 3.00 and is
        // refused at save.
        EXPECT_EQ(refusalOf([&] { saveDocument(Kind::OutOrder, {{gno, 1, 2.50}}); }),
                  QStringLiteral("单价不能低于进价，请检查！"));
        // The withdrawn receipt drops out of the average, and its price no
        // longer stands as the purchase price.
        op.ULevel = 0;
        post(Kind::InOrderC, second, withdraw);
        // Only the first receipt is left: 10×2.00 / 10 = 2.00 for both prices, so the same 2.50
        // sale now saves.
        EXPECT_DOUBLE_EQ(goods("AvePrice"), 2.00);
        EXPECT_DOUBLE_EQ(goods("InPrice"), 2.00);
        op.ULevel = 1;
        EXPECT_EQ(refusalOf([&] { saveDocument(Kind::OutOrder, {{gno, 1, 2.50}}); }), QString());
        // With no posted receipt left there is no purchase price; the average
        // stays as it was.
        op.ULevel = 0;
        post(Kind::InOrderC, first, withdraw);
        // With no posted receipt left, InPrice falls to 0 while AvePrice keeps its last value of
        // 2.00, so even a sale at 1.50 saves.
        EXPECT_DOUBLE_EQ(goods("InPrice"), 0.00);
        EXPECT_DOUBLE_EQ(goods("AvePrice"), 2.00);
        op.ULevel = 1;
        EXPECT_EQ(refusalOf([&] { saveDocument(Kind::OutOrder, {{gno, 1, 1.50}}); }), QString());
        op.ULevel = 0;
        // 10 + 30 received and both withdrawn brings the stock back to 0.
        EXPECT_DOUBLE_EQ(stock(a).value_or(-1), 0.0);
    }
    // Checked once, after both passes, over every goods they created.
    expectJournalMatchesStock();
}

INSTANTIATE_TEST_SUITE_P(Engines, StockArithmetic, testing::ValuesIn(qftest::kEngines));
INSTANTIATE_TEST_SUITE_P(Engines, Posting, testing::ValuesIn(qftest::kEngines));
