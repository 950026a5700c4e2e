#include "documents/posting.h"

#include "common/numbering.h"
#include "common/refusal.h"
#include "session/currentoperator.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qf {

namespace {

const QString kGrid = QStringLiteral("sGrid");

// A line as posting reads it, with the goods its number names now.
struct PostLine {
    qint64 rid = 0;
    QString gno;
    QString gname;
    std::optional<double> count;
    double price = 0;
    std::optional<qint64> gid;
};

std::vector<PostLine> readLines(const Db& db, const DocumentKind& k, const QString& orderNo)
{
    const QString count = k.lineStore.contains(QStringLiteral("NewStock")) ? QStringLiteral("l.NewStock")
                                                                             : QStringLiteral("l.GCount");
    const QString price = k.lineStore.contains(QStringLiteral("GPrice")) ? QStringLiteral("l.GPrice") : QStringLiteral("0");
    // The goods a line names now: by its number, or by the id it stored.
    const QString join = k.postsByStoredId ? QStringLiteral("g.GID=l.GID") : QStringLiteral("g.GNo=l.GNo");
    std::vector<PostLine> lines;
    QSqlQuery q = db.exec(QStringLiteral("Select l.GNo,l.GName,%1,%2,g.GID,l.rid from %3 l "
                                         "left join Goods g on %4 where l.OrderNo=? order by l.rid")
                              .arg(count, price, k.tables->lines, join),
                          {orderNo});
    while (q.next()) {
        PostLine l;
        l.gno = q.value(0).toString();
        l.gname = q.value(1).toString();
        if (!q.value(2).isNull())
            l.count = roundQty(q.value(2).toDouble());
        l.price = roundQty(q.value(3).toDouble());
        if (!q.value(4).isNull())
            l.gid = q.value(4).toLongLong();
        l.rid = q.value(5).toLongLong();
        lines.push_back(std::move(l));
    }
    return lines;
}

// The stock of each goods, none for goods without a stock row.
QHash<qint64, double> stocksOf(const Db& db, const QList<qint64>& gids)
{
    QHash<qint64, double> out;
    if (gids.isEmpty())
        return out;
    QVariantList params{QLatin1String(kMainWarehouse)};
    for (const qint64 id : gids)
        params << id;
    const QStringList marks(gids.size(), QStringLiteral("?"));
    QSqlQuery q = db.exec(QStringLiteral("Select GID,Stock from GoodsStock where StockNo=? and GID in (%1)").arg(marks.join(u',')),
                          params);
    while (q.next())
        out.insert(q.value(0).toLongLong(), roundQty(q.value(1).toDouble()));
    return out;
}

QList<qint64> goodsIds(const std::vector<PostLine>& lines)
{
    QList<qint64> ids;
    for (const PostLine& l : lines)
        if (l.gid)
            ids << *l.gid;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Holds the goods of the lines, in the order of their ids, before any stock
// changes: postings of the same goods then take turns goods by goods in one
// order, so two that list the goods in different orders never wait for each
// other (PostgreSQL holds each changed stock row until commit; SQLite's
// write lock already lets one posting through at a time).
void holdGoods(const Db& db, const QList<qint64>& ids)
{
    if (db.dialect().forUpdate().isEmpty() || ids.isEmpty())
        return;
    QVariantList params;
    for (const qint64 id : ids)
        params << id;
    const QStringList marks(ids.size(), QStringLiteral("?"));
    db.exec(QStringLiteral("Select GID from Goods where GID in (%1) order by GID").arg(marks.join(u',')) +
                db.dialect().forUpdate(),
            params);
}

// After a receipt is withdrawn (冲销 or 反入帐) the purchase price is that of
// the goods' latest posted receipt line that is left, or none (0) when no
// posted receipt is left: a withdrawn price must no longer floor the sale
// price.
void restorePurchasePrices(const Db& db, const QStringList& gnos)
{
    for (const QString& gno : gnos) {
        const QVariant price = db.scalar(QStringLiteral("Select b.GPrice from InOrderC a join InOrderCSub b on a.OrderNo=b.OrderNo "
                                                        "where a.Tag=1 and b.GNo=? order by a.OrderDate desc, b.rid desc") +
                                             db.dialect().limit(1),
                                         {gno});
        db.execute(QStringLiteral("Update Goods set InPrice=? where GNo=?"),
                   {price.isValid() ? roundQty(price.toDouble()) : 0.0, gno});
    }
}

}  // namespace

PostOutcome PostDocument(const Db& db, const DocumentKind& kind, const QString& orderNo, PostAction action,
                         const CurrentOperator& op)
{
    const ActionRule& rule = kind.rule(action);
    const DocumentTables& t = *kind.tables;
    if (rule.right == 0)
        throw Refusal(action == PostAction::Reverse ? QStringLiteral("对不起，此单不能冲销！")
                                                    : QStringLiteral("对不起，此单不能反入帐！"));
    if (!operatorHasRight(op, rule.right))
        throw Refusal(QStringLiteral("对不起，你没有权限操作此项！"));
    if (action == PostAction::Post && kind.levelTwoCannotPost && op.ULevel == 2)
        throw Refusal(kind.levelTwoRefusal);

    Transaction tx(db);
    // The document first: reading its status under a lock decides which
    // workstation acts on it, and holds it until commit.
    const QVariant now = db.scalar(QStringLiteral("Select Tag from %1 where OrderNo=?").arg(t.header) + db.dialect().forUpdate(),
                                   {orderNo});
    if (!now.isValid())
        throw Refusal(QStringLiteral("此单已被删除！"));
    if (now.toInt() != rule.fromStatus) {
        const int status = now.toInt();
        const QString text = status >= 0 && status <= 2 ? rule.wrongStatus[status] : QString();
        throw Refusal(text.isEmpty() ? QStringLiteral("此单的状态已改变，请重新查询！") : text);
    }

    const std::vector<PostLine> lines = readLines(db, kind, orderNo);
    // A document stored without lines before they were refused: posting it
    // would change nothing and hide it from the finder for good.
    if (lines.empty() && action == PostAction::Post)
        throw Refusal(QStringLiteral("此单没有货物明细，不能%1！").arg(rule.word));
    const QList<qint64> ids = goodsIds(lines);
    holdGoods(db, ids);
    // What the operator is told before the database refuses: a line whose
    // goods are gone, or that would take the stock below zero.
    QHash<qint64, double> stock = stocksOf(db, ids);
    QStringList priced;
    for (int i = 0; i < int(lines.size()); ++i) {
        const PostLine& l = lines[size_t(i)];
        if (!l.gid)
            throw Refusal(kind.goodsMissing[static_cast<int>(action)], kGrid).onCell(i, QStringLiteral("GNo"));
        if (!l.count || (kind.stockRule == StockRule::Move && *l.count == 0.0))
            continue;
        if (kind.stockRule == StockRule::Move && rule.sign < 0) {
            const std::optional<double> left =
                stock.contains(*l.gid) ? std::optional<double>(stock.value(*l.gid)) : std::nullopt;
            if (!left || *left < *l.count - 0.00005)
                throw Refusal(kind.stockShort(kind.stockMessageNamesNumber ? l.gno : l.gname, rule.word, left), kGrid)
                    .onCell(i, kind.stockMessageNamesNumber ? QStringLiteral("GNo") : QStringLiteral("GName"));
            stock[*l.gid] = roundQty(*left - *l.count);
        }
        if (kind.setsPurchasePrice) {
            if (action == PostAction::Post)
                db.execute(QStringLiteral("Update Goods set InPrice=? where GID=?"), {l.price, *l.gid});
            priced << l.gno;
        }
    }
    // The status change is the posting: the database writes the movement
    // journal and moves the stock (app/dbposting.h).
    db.execute(QStringLiteral("Update %1 set Tag=? where OrderNo=? and Tag=?").arg(t.header),
               {rule.toStatus, orderNo, rule.fromStatus});
    if (kind.setsPurchasePrice) {
        if (action != PostAction::Post)
            restorePurchasePrices(db, priced);
        CalcAvePrices(db, AvePriceDays(db), priced);
    }
    tx.commit();
    PostOutcome out;
    out.status = rule.toStatus;
    out.message = QStringLiteral(" 此单") + rule.word + QStringLiteral("成功！     ");
    out.label = rule.doneLabel;
    return out;
}

double JournalStock(const Db& db, qint64 gid, const QString& stockNo)
{
    return roundQty(
        db.scalar(QStringLiteral("Select COALESCE(sum(Qty),0) from StockMove where GID=? and StockNo=?"), {gid, stockNo})
            .toDouble());
}

}  // namespace qf
