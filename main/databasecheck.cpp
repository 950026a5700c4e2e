/*
 * Compares each goods-and-warehouse stock figure with the sum of its StockMove journal, and turns
 * the mismatches, followed by the integrity findings, into the lines of the check report.
 */
#include "main/databasecheck.h"

#include "app/dbintegrity.h"

#include <QSqlQuery>

namespace qf {

std::vector<StockDifference> StockJournalDifferences(const Db& db)
{
    const Dialect& d = db.dialect();
    // The full outer join keeps pairs with stock but no journal or journal but no stock, counting
    // the missing side as 0; sums are rounded to 4 places and differences below 0.00005 count as
    // equal, e.g. stock 10 against journal 10.00004 is not reported.
    QSqlQuery q = db.exec(
        QStringLiteral("select coalesce(s.GID, j.GID), coalesce(s.StockNo, j.StockNo), coalesce(s.Stock, 0), "
                       "coalesce(j.Qty, 0), g.GNo, g.GName from GoodsStock s "
                       "full outer join (select GID, StockNo, %1 as Qty from StockMove group by GID, StockNo) j "
                       "on j.GID = s.GID and j.StockNo = s.StockNo "
                       "left join Goods g on g.GID = coalesce(s.GID, j.GID) "
                       "where abs(coalesce(s.Stock, 0) - coalesce(j.Qty, 0)) >= 0.00005 "
                       "order by g.GNo, 2")
            .arg(d.round(QStringLiteral("sum(Qty)"), 4)));
    std::vector<StockDifference> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(4).toString(), q.value(5).toString(), q.value(1).toString(),
                       roundQty(q.value(2).toDouble()), roundQty(q.value(3).toDouble())});
    return out;
}

QStringList DatabaseCheckReport(const Db& db)
{
    // Both the stock comparison and the integrity findings are read under this one read
    // transaction.
    ReadTransaction read(db);
    QStringList out;
    for (const StockDifference& s : StockJournalDifferences(db))
        out << QStringLiteral("库存与出入库流水不符：货物 %1 %2（仓库 %3）库存 %4，流水合计 %5，相差 %6")
                   .arg(s.gno.isEmpty() ? QStringLiteral("GID %1").arg(s.gid) : s.gno, s.gname, s.stockNo)
                   .arg(s.stock, 0, 'g', 15)
                   .arg(s.journal, 0, 'g', 15)
                   .arg(roundQty(s.stock - s.journal), 0, 'g', 15);
    out << IntegrityFindings(db);
    return out;
}

}  // namespace qf
