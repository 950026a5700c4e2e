// Random sequences of receipts, sales, customer and supplier returns and
// stocktakes, posted, reversed and un-posted in any order, checked step by
// step against a plain reference model of the stock, the stock rows and the
// average cost.  A failing sequence is shrunk to a short one before it is
// reported, so the report reads as a recipe.
//
// QF_MODEL_RUNS sets the number of sequences per engine (default 30 on
// SQLite, 8 on PostgreSQL) for a longer run.

#include "docfixture.h"

#include "common/numbering.h"

#include <QDate>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

using namespace qf;
using namespace doctest;

namespace {

constexpr int kGoods = 3;
constexpr int kAveDays = 30;
const QDate kFirstDay(2026, 1, 1);
const int kKinds[] = {Kind::InOrderC, Kind::OutOrder, Kind::BackOrder, Kind::BackOrderC, Kind::InvOrder};

struct Line {
    int goods;  // 0..kGoods-1
    double qty;
    double price;
};

struct Op {
    bool create = false;  // save a new document; otherwise act on one
    int kind = 0;
    int day = 0;          // days after kFirstDay
    std::vector<Line> lines;
    int doc = 0;          // which saved document (modulo their number)
    PostAction action = PostAction::Post;
};

const char* actionName(PostAction a)
{
    return a == PostAction::Post ? "post" : a == PostAction::Reverse ? "reverse" : "unpost";
}

std::string describe(const std::vector<Op>& ops)
{
    std::ostringstream s;
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& o = ops[i];
        s << "  " << i << ": ";
        if (o.create) {
            s << "save kind " << o.kind << " day " << o.day << " [";
            for (const Line& l : o.lines)
                s << " g" << l.goods << " x" << l.qty << " @" << l.price;
            s << " ]";
        } else {
            s << actionName(o.action) << " document #" << o.doc;
        }
        s << '\n';
    }
    return s.str();
}

std::vector<Op> randomSequence(std::mt19937& rng, int length)
{
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    std::vector<Op> ops;
    for (int i = 0; i < length; ++i) {
        Op o;
        o.create = ops.empty() || pick(5) < 2;
        if (o.create) {
            o.kind = kKinds[pick(int(std::size(kKinds)))];
            o.day = pick(120);
            // Distinct goods: a document names each goods once.
            const int lines = 1 + pick(kGoods);
            const int first = pick(kGoods);
            for (int k = 0; k < lines; ++k) {
                static const double prices[] = {1.5, 2, 3.25, 10};
                // Stocktakes may count zero; the other kinds move something.
                const double qty = (o.kind == Kind::InvOrder ? pick(9) : 1 + pick(8)) * 0.5;
                o.lines.push_back({(first + k) % kGoods, qty, prices[pick(4)]});
            }
        } else {
            o.doc = pick(1000);
            static const PostAction actions[] = {PostAction::Post, PostAction::Post, PostAction::Reverse,
                                                 PostAction::Unpost};
            o.action = actions[pick(4)];
        }
        ops.push_back(std::move(o));
    }
    return ops;
}

// What the database should hold: stock (absent: no row), each saved
// document with its status, and the average cost of each goods.
struct Model {
    struct Doc {
        QString no;
        int kind;
        int day;
        std::vector<Line> lines;
        int status = DocStatus::Saved;
    };
    std::map<int, double> stock;  // goods -> quantity, for goods with a row
    std::vector<Doc> docs;
    double ave[kGoods] = {};

    // Applies the stock effect of an action; false (and nothing changed)
    // when some line would take stock below zero or from a missing row.
    bool move(const Doc& d, int sign)
    {
        std::map<int, double> next = stock;
        const DocumentKind& k = kindOf(d.kind);
        for (const Line& l : d.lines) {
            if (k.stockRule == StockRule::SetCounted) {
                next[l.goods] = l.qty;
                continue;
            }
            if (sign > 0) {
                next[l.goods] = roundQty(next[l.goods] + l.qty);
            } else {
                auto it = next.find(l.goods);
                if (it == next.end() || roundQty(it->second - l.qty) < 0)
                    return false;
                it->second = roundQty(it->second - l.qty);
            }
        }
        stock = std::move(next);
        return true;
    }

    // The weighted purchase price over the window before the latest posted
    // receipt of the goods; unchanged when no posted receipt names it.
    void recomputeAverage(const Doc& d)
    {
        for (const Line& changed : d.lines) {
            const int g = changed.goods;
            int latest = -1;
            for (const Doc& r : docs)
                if (r.kind == Kind::InOrderC && r.status == DocStatus::Posted)
                    for (const Line& l : r.lines)
                        if (l.goods == g && l.price > 0)
                            latest = std::max(latest, r.day);
            if (latest < 0)
                continue;
            double amount = 0, count = 0;
            for (const Doc& r : docs)
                if (r.kind == Kind::InOrderC && r.status == DocStatus::Posted && latest - r.day <= kAveDays)
                    for (const Line& l : r.lines)
                        if (l.goods == g && l.price > 0) {
                            amount += l.qty * l.price;
                            count += l.qty;
                        }
            if (roundQty(count) != 0.0 && roundQty(amount / count) > 0)
                ave[g] = roundQty(amount / count);
        }
    }
};

class StockModel : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(QStringLiteral("Update SysSet set AvePriceDays=?"), {kAveDays});
    }

    void reset()
    {
        // A fresh start the program never makes: history goes too.
        qftest::RulesOff off(*t);
        for (const char* table : {"GoodsStock", "StockMove", "Goods"})
            off.db().execute(QStringLiteral("Delete from %1").arg(QLatin1String(table)));
        for (int kind : kKinds) {
            off.db().execute(QStringLiteral("Delete from %1").arg(kindOf(kind).tables->lines));
            off.db().execute(QStringLiteral("Delete from %1").arg(kindOf(kind).tables->header));
        }
        off.commit();
        gids.clear();
        for (int g = 0; g < kGoods; ++g)
            gids.push_back(addGoods(QStringLiteral("G%1").arg(g), 0, 100));
    }

    QString save(const Op& o)
    {
        const DocumentKind& k = kindOf(o.kind);
        Document d;
        d.orderNo = *GetOrderNo(db(), o.kind);
        d.orderDate = kFirstDay.addDays(o.day);
        d.company = k.tables->role == CompanyRole::Supplier ? QStringLiteral("华东供应") : QStringLiteral("城南商店");
        for (const Line& l : o.lines) {
            DocumentLine line;
            line.gid = gids[size_t(l.goods)];
            line.gno = QStringLiteral("G%1").arg(l.goods);
            line.gname = QStringLiteral("货物G%1").arg(l.goods);
            line.count = l.qty;
            line.price = l.price;
            d.lines.push_back(line);
        }
        return DocumentStore(db(), k).save(d, op);
    }

    // Runs the sequence on an emptied database; the first disagreement with
    // the model, or empty when there is none.
    std::string run(const std::vector<Op>& ops)
    {
        reset();
        Model m;
        for (size_t i = 0; i < ops.size(); ++i) {
            const Op& o = ops[i];
            std::ostringstream where;
            where << "step " << i << ": ";
            std::string refused;
            if (o.create) {
                const DocumentKind& k = kindOf(o.kind);
                bool goodsOk = true;
                if (k.validGoods == LineGoods::Stocked)
                    for (const Line& l : o.lines)
                        goodsOk = goodsOk && m.stock.count(l.goods);
                QString no;
                try {
                    no = save(o);
                } catch (const Refusal& r) {
                    refused = r.message().toStdString();
                }
                if (goodsOk != refused.empty())
                    return where.str() + (goodsOk ? "save refused: " + refused : "save of goods without stock passed");
                if (goodsOk)
                    m.docs.push_back({no, o.kind, o.day, o.lines});
            } else {
                if (m.docs.empty())
                    continue;
                Model::Doc& d = m.docs[size_t(o.doc) % m.docs.size()];
                const ActionRule& rule = kindOf(d.kind).rule(o.action);
                Model before = m;
                bool expectPass = rule.right != 0 && d.status == rule.fromStatus;
                if (expectPass && !m.move(d, rule.sign))
                    expectPass = false;
                try {
                    post(d.kind, d.no, o.action);
                } catch (const Refusal& r) {
                    refused = r.message().toStdString();
                }
                if (expectPass != refused.empty())
                    return where.str() + actionName(o.action) + (expectPass ? " refused: " + refused : " passed");
                ++(expectPass ? actionsPassed : actionsRefused);
                if (expectPass) {
                    d.status = rule.toStatus;
                    if (kindOf(d.kind).setsPurchasePrice)
                        m.recomputeAverage(d);
                } else {
                    m = before;
                }
            }
            if (tamper)
                tamper();
            if (std::string diff = compare(m); !diff.empty())
                return where.str() + diff;
        }
        return {};
    }

    std::string compare(const Model& m)
    {
        std::ostringstream s;
        for (int g = 0; g < kGoods; ++g) {
            const std::optional<double> have = stock(gids[size_t(g)]);
            const auto want = m.stock.find(g);
            const bool rowWanted = want != m.stock.end();
            // A row at 0 left by a reversal counts as no stock.
            const double haveQty = have.value_or(0), wantQty = rowWanted ? want->second : 0;
            if (roundQty(haveQty) != roundQty(wantQty) || (rowWanted && !have))
                s << "goods " << g << " stock " << (have ? std::to_string(*have) : "none") << ", model "
                  << (rowWanted ? std::to_string(wantQty) : "none") << "; ";
            if (have && roundQty(*have) < 0)
                s << "goods " << g << " below zero; ";
            if (roundQty(JournalStock(db(), gids[size_t(g)])) != roundQty(haveQty))
                s << "goods " << g << " journal " << JournalStock(db(), gids[size_t(g)]) << " != stock " << haveQty << "; ";
            const double ave = roundQty(
                db().scalar(QStringLiteral("Select COALESCE(AvePrice,0) from Goods where GID=?"), {gids[size_t(g)]}).toDouble());
            if (ave != roundQty(m.ave[g]))
                s << "goods " << g << " average cost " << ave << ", model " << m.ave[g] << "; ";
        }
        for (const Model::Doc& d : m.docs) {
            const int status = DocumentStore(db(), kindOf(d.kind)).status(d.no);
            if (status != d.status)
                s << "document " << d.no.toStdString() << " status " << status << ", model " << d.status << "; ";
        }
        return s.str();
    }

    // Drops steps while the sequence still fails, to a short recipe.  Each
    // round first points every action at the earliest document that still
    // fails, so that dropping the documents saved between keeps it aimed.
    std::vector<Op> shrink(std::vector<Op> ops)
    {
        for (bool smaller = true; smaller;) {
            smaller = false;
            for (Op& o : ops) {
                if (o.create)
                    continue;
                const int was = o.doc;
                for (o.doc = 0; o.doc < was && o.doc < 40; ++o.doc)
                    if (!run(ops).empty())
                        break;
                if (o.doc >= was || o.doc >= 40)
                    o.doc = was;
            }
            for (size_t i = 0; i < ops.size(); ++i) {
                std::vector<Op> shorter = ops;
                shorter.erase(shorter.begin() + std::ptrdiff_t(i));
                if (!run(shorter).empty()) {
                    ops = std::move(shorter);
                    smaller = true;
                    break;
                }
            }
        }
        return ops;
    }

    std::vector<qint64> gids;
    // Runs after every step (the harness's own test breaks the stock with it).
    std::function<void()> tamper;
    int actionsPassed = 0, actionsRefused = 0;
};

}  // namespace

TEST_P(StockModel, RandomSequencesAgreeWithTheReferenceModel)
{
    const bool sqlite = QString::fromLatin1(GetParam()) == QLatin1String("sqlite");
    const int runs = qEnvironmentVariableIsSet("QF_MODEL_RUNS") ? qEnvironmentVariableIntValue("QF_MODEL_RUNS")
                                                                : (sqlite ? 30 : 8);
    for (int seed = 1; seed <= runs; ++seed) {
        std::mt19937 rng{unsigned(seed)};
        const std::vector<Op> ops = randomSequence(rng, 30);
        const std::string failure = run(ops);
        if (failure.empty())
            continue;
        const std::vector<Op> recipe = shrink(ops);
        ADD_FAILURE() << "seed " << seed << ": " << run(recipe) << "\nshortest failing sequence:\n" << describe(recipe);
        return;
    }
    std::printf("%s: %d sequences of 30 steps, %d actions done and %d refused as the model foresaw\n", GetParam(), runs,
                actionsPassed, actionsRefused);
}

// The harness itself: a stock changed behind the documents' back is caught,
// and the shrinker cuts the random sequence that shows it down to the two
// steps that matter (a document that gives goods 0 a stock row, posted).
TEST_P(StockModel, AStockChangedBehindItsBackIsCaughtAndShrunk)
{
    tamper = [this] {
        t->withoutRules(QStringLiteral("Update GoodsStock set Stock=Stock+1 where GID=?"), {gids[0]});
    };
    std::vector<Op> failing;
    for (int seed = 1; seed <= 50 && failing.empty(); ++seed) {
        std::mt19937 rng{unsigned(seed)};
        std::vector<Op> ops = randomSequence(rng, 30);
        if (!run(ops).empty())
            failing = std::move(ops);
    }
    ASSERT_FALSE(failing.empty());
    const std::vector<Op> recipe = shrink(failing);
    EXPECT_NE(run(recipe), "");
    EXPECT_LE(recipe.size(), 2u) << describe(recipe);
    tamper = {};
}

INSTANTIATE_TEST_SUITE_P(Engines, StockModel, testing::ValuesIn(qftest::kEngines));
