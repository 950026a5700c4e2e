// Two workstations acting on the same data at the same moment, each on its
// own connection and thread.
#include "docfixture.h"

#include <atomic>
#include <latch>
#include <thread>

using namespace qf;
using namespace doctest;

// Each test saves documents on the main connection, then race() posts them from two fresh
// connections on two threads, and stock and journal are checked only after both threads have
// joined.
class Races : public DocTest {
protected:
    // Runs `act` on two connections at once; returns how many passed.
    int race(const std::function<void(const Db&, int)>& act)
    {
        // Both threads meet at the latch, so act starts only once both connections are open; a
        // thread whose connection fails still counts down once, so the other is not left waiting.
        std::latch start(2);
        std::atomic<int> passed = 0;
        std::atomic<int> failed = 0;
        auto run = [&](int i) {
            Db db = t->openSecond(QStringLiteral("race-%1").arg(i));
            if (!db.isOpen()) {
                ++failed;
                start.count_down();
                return;
            }
            start.arrive_and_wait();
            // A Refusal counts as neither passed nor failed, since it is the expected answer for
            // the thread that loses; an SqlError is a test failure.
            try {
                act(db, i);
                ++passed;
            } catch (const Refusal&) {
            } catch (const SqlError& e) {
                ADD_FAILURE() << e.text().toStdString();
                ++failed;
            }
            db.close();
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        // failed counts connections that could not open as well as SqlErrors.
        EXPECT_EQ(failed.load(), 0);
        return passed;
    }
};

TEST_P(Races, PostingOneDocumentTwiceAtOnceMovesStockOnce)
{
    const qint64 a = addGoods(QStringLiteral("A"));
    setStock(a, 100);
    for (int round = 0; round < 4; ++round) {
        const QString no = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 3, 2}});
        const CurrentOperator who = op;
        // Only one of the two postings of the same document may pass.
        EXPECT_EQ(race([&](const Db& db, int) { PostDocument(db, kindOf(Kind::OutOrder), no, PostAction::Post, who); }), 1);
        // Each round takes 3 units once: round 0 leaves 97 and round 3 leaves 88.
        EXPECT_DOUBLE_EQ(stock(a).value_or(-1), 100 - 3.0 * (round + 1));
    }
    expectJournalMatchesStock();
}

TEST_P(Races, SellingTheLastUnitsTwiceAtOnceNeverGoesBelowZero)
{
    const qint64 a = addGoods(QStringLiteral("A"));
    for (int round = 0; round < 4; ++round) {
        // Stock and journal are cleared each round so every round starts from 5 units; 5 plus 4
        // exceeds 5, so only one order can pass.
        t->withoutRules(QStringLiteral("Delete from GoodsStock"));
        t->withoutRules(QStringLiteral("Delete from StockMove"));
        setStock(a, 5);
        const QString first = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 5, 2}});
        const QString second = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 4, 2}});
        const CurrentOperator who = op;
        EXPECT_EQ(race([&](const Db& db, int i) {
                      PostDocument(db, kindOf(Kind::OutOrder), i == 0 ? first : second, PostAction::Post, who);
                  }),
                  1);
        // Whichever order won, the stock left is 0 or 1 and never negative.
        EXPECT_GE(stock(a).value_or(-1), 0.0);
        expectJournalMatchesStock();
    }
}

TEST_P(Races, ReversingAndUnpostingAtOnceTakeOneTurn)
{
    const qint64 a = addGoods(QStringLiteral("A"));
    setStock(a, 10);
    const QString no = saveDocument(Kind::OutOrder, {{QStringLiteral("A"), 4, 2}});
    post(Kind::OutOrder, no, PostAction::Post);
    const CurrentOperator who = op;
    // Thread 0 reverses and thread 1 unposts; only one may pass, and either way the 4 units come
    // back, giving 10.
    EXPECT_EQ(race([&](const Db& db, int i) {
                  PostDocument(db, kindOf(Kind::OutOrder), no, i == 0 ? PostAction::Reverse : PostAction::Unpost, who);
              }),
              1);
    EXPECT_DOUBLE_EQ(stock(a).value_or(-1), 10.0);
    expectJournalMatchesStock();
}

TEST_P(Races, PostingDocumentsOfTheSameGoodsInOppositeOrdersAtOnceBothPass)
{
    // Each posting holds the stock rows it has changed until it commits:
    // two that change the same goods in opposite orders must not wait for
    // each other.
    const QStringList goods{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    std::vector<qint64> ids;
    for (const QString& g : goods) {
        ids.push_back(addGoods(g));
        setStock(ids.back(), 1000);
    }
    for (int round = 0; round < 12; ++round) {
        // Even rounds take one unit of each goods out and odd rounds bring one back in, twice per
        // round. Six rounds each way leave every stock at 1000.
        const int kind = round % 2 == 0 ? Kind::OutOrder : Kind::InOrderC;
        std::vector<std::tuple<QString, double, double>> forward, backward;
        for (const QString& g : goods)
            forward.emplace_back(g, 1, 5);
        // The second document holds the same lines reversed, so one posting changes A to D and the
        // other D to A.
        backward.assign(forward.rbegin(), forward.rend());
        const QString first = saveDocument(kind, forward);
        const QString second = saveDocument(kind, backward);
        const CurrentOperator who = op;
        // Both must pass, neither refused nor stopped by the other's held rows.
        EXPECT_EQ(race([&](const Db& db, int i) {
                      PostDocument(db, kindOf(kind), i == 0 ? first : second, PostAction::Post, who);
                  }),
                  2)
            << "round " << round;
    }
    for (const qint64 id : ids)
        EXPECT_DOUBLE_EQ(stock(id).value_or(-1), 1000.0);
    expectJournalMatchesStock();
}

// Every test in this suite runs once per engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Races, testing::ValuesIn(qftest::kEngines));
