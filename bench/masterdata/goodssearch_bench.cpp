// The goods search on 20,000 goods: what the operator types into a picker
// (pinyin initials, a part of a name) through the one search condition,
// beside the plainest indexed lookup of goods by their whole number, the
// way a scan or a typed code finds them.  The goal is an answer within
// 50 ms on both engines.
#include "masterdata/goods.h"
#include "support/benchdb.h"
#include "support/measure.h"
#include "support/pairs.h"

#include "app/db.h"

#include <map>
#include <memory>
#include <string>

using namespace qf;

namespace {

constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";
constexpr int kGoods = 20000;

// 20,000 goods of names a hardware and stationery shop keeps, saved through
// AddGoods (so each has its initials), in one transaction.
const Db& catalogue(const char* engine)
{
    static std::map<std::string, std::unique_ptr<qftest::TestDb>> made;
    auto& t = made[engine];
    if (!t) {
        t = qfbench::FreshDb(engine);
        qfbench::AtEnd([&t] { t.reset(); });
        const Db& db = t->db();
        const char* kinds[] = {"不锈钢", "镀锌", "铜制", "塑料", "铝合金", "实木", "碳素", "加厚", "迷你", "工业"};
        const char* things[] = {"螺丝", "螺母", "垫片", "合页", "拉手", "笔记本", "文件夹", "水杯", "插座", "灯泡",
                                "胶带", "剪刀", "扳手", "钳子", "锁扣", "挂钩", "毛刷", "量尺", "订书机", "收纳盒"};
        Transaction tx(db);
        db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','五金文具',0,1)"));
        for (int i = 0; i < kGoods; ++i) {
            GoodsInput in;
            in.typeNo = QStringLiteral("B");
            in.gNo = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
            in.gName = QString::fromUtf8(kinds[i % 10]) + QString::fromUtf8(things[(i / 10) % 20]) +
                       QStringLiteral(" %1号").arg(i / 200);
            in.gSpec = QStringLiteral("M%1").arg(4 + i % 17);
            in.gUnit = QStringLiteral("个");
            AddGoods(db, in);
        }
        tx.commit();
        if (db.engine() == Engine::PostgreSQL)
            db.exec(QStringLiteral("ANALYZE"));
    }
    return t->db();
}

// What the operator types: initials (不锈钢螺丝 = bxgls, as 不锈钢拉手) or a
// part of a name.
template <const char* Engine, bool Initials>
void SearchOurs(benchmark::State& state)
{
    const Db& db = catalogue(Engine);
    GoodsSearch s;
    s.text = Initials ? QStringLiteral("bxgls") : QStringLiteral("钢螺丝");
    qfbench::TimeRows(state, "goods", [&] { return GoodsWithStock(db, s).size(); });
}

// The same goods by their whole numbers through the unique index, in one
// statement.
template <const char* Engine, bool Initials>
void LookupReference(benchmark::State& state)
{
    const Db& db = catalogue(Engine);
    // The goods the search finds: 不锈钢 is every tenth, 螺丝 the first ten
    // of every two hundred, so both every two hundredth; the initials bxgls
    // are also those of 不锈钢拉手 (the fifth ten).
    QVariantList numbers;
    QStringList marks;
    const int offsets[] = {0, 40};
    for (int i = 0; i < kGoods; i += 200) {
        for (int k = 0; k < (Initials ? 2 : 1); ++k) {
            numbers << QStringLiteral("B%1").arg(i + offsets[k], 5, 10, QLatin1Char('0'));
            marks << QStringLiteral("?");
        }
    }
    const QString sql = QStringLiteral("select a.*, b.Stock, c.TypeName from Goods a join GType c on a.TypeNo=c.TypeNo "
                                       "left join GoodsStock b on a.GID=b.GID and b.StockNo='01' where a.GNo in (%1) "
                                       "order by a.GNo")
                            .arg(marks.join(u','));
    qfbench::TimeStatement(state, "goods", db, sql, numbers);
}

const bool registered = [] {
    qfbench::RegisterPair("GoodsSearch20kInitials/sqlite", SearchOurs<kSqlite, true>, LookupReference<kSqlite, true>);
    qfbench::RegisterPair("GoodsSearch20kPart/sqlite", SearchOurs<kSqlite, false>, LookupReference<kSqlite, false>);
    qfbench::RegisterPair("GoodsSearch20kInitials/pg", SearchOurs<kPg, true>, LookupReference<kPg, true>);
    qfbench::RegisterPair("GoodsSearch20kPart/pg", SearchOurs<kPg, false>, LookupReference<kPg, false>);
    return true;
}();

}  // namespace
