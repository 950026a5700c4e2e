// The goods pop-up search of the document lines on the five-year shop: a
// part of a name typed by the operator, and the whole list, each beside a
// hand-written statement reading the same rows.
#include "masterdata/goods.h"
#include "support/measure.h"
#include "support/pairs.h"
#include "support/shop.h"


using namespace qf;

namespace {

constexpr char kSqlite[] = "sqlite";
constexpr char kPg[] = "pg";

// A text the operator types: two characters that many goods names share.
QString typedText(const Db& db)
{
    const QString name = db.scalar(QStringLiteral("select GName from Goods order by GNo") + db.dialect().limit(1)).toString();
    return name.left(2);
}

template <const char* Engine, bool Typed>
void SearchOurs(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    GoodsSearch s;
    if (Typed)
        s.text = typedText(db);
    qfbench::TimeRows(state, "goods", [&] { return GoodsWithStock(db, s).size(); });
}

template <const char* Engine, bool Typed>
void SearchReference(benchmark::State& state)
{
    const Db& db = qfbench::FiveYearShop(Engine);
    const QString like = Engine == kPg ? QStringLiteral("ilike") : QStringLiteral("like");
    QString sql = QStringLiteral("select c.TypeName, a.TypeNo, a.GID, a.GNo, a.GName, a.GUnit, a.GSpec, a.GColor, a.Remark, "
                                 "a.InPrice, a.AvePrice, a.Price, a.UStock, a.LStock, b.Stock "
                                 "from Goods a join GType c on a.TypeNo=c.TypeNo left join GoodsStock b on a.GID=b.GID");
    QVariantList params;
    if (Typed) {
        sql += QStringLiteral(" where a.GNo %1 ? or a.GName %1 ?").arg(like);
        const QString pattern = QLatin1Char('%') + typedText(db) + QLatin1Char('%');
        params << pattern << pattern;
    }
    sql += QStringLiteral(" order by a.TypeNo, a.GNo");
    qfbench::TimeStatement(state, "goods", db, sql, params);
}

const bool registered = [] {
    qfbench::RegisterPair("GoodsPopupTyped/sqlite", SearchOurs<kSqlite, true>, SearchReference<kSqlite, true>);
    qfbench::RegisterPair("GoodsPopupAll/sqlite", SearchOurs<kSqlite, false>, SearchReference<kSqlite, false>);
    qfbench::RegisterPair("GoodsPopupTyped/pg", SearchOurs<kPg, true>, SearchReference<kPg, true>);
    qfbench::RegisterPair("GoodsPopupAll/pg", SearchOurs<kPg, false>, SearchReference<kPg, false>);
    return true;
}();

}  // namespace
