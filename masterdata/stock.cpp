/*
 * Answers stock questions over tables Goods, GoodsStock, GType and Stock, and guards the warehouse
 * list. QueryStock and GoodsInStock build a where clause and a bound value list side by side, so
 * each added condition must push exactly as many values as it has placeholders, in the same order.
 * StockValue and StockLimitOf work on rows already read. warehouseList describes the Stock table
 * to the code list. Its guards refuse deleting or renumbering the booking warehouse and deleting
 * any warehouse that still holds stock.
 */
#include "masterdata/stock.h"

namespace qf {

namespace {

QString bookingWarehouse()
{
    return QLatin1String(kBookingWarehouse);
}

void warehouseDeleteGuard(const Db& db, const QString& key)
{
    // The booking warehouse is refused first, before any query runs.
    if (key == bookingWarehouse())
        throw Refusal(QStringLiteral("仓库“01”是所有单据记账的仓库，不能删除！"));
    // Stock below 0.00005 in absolute value counts as none, so rounding residues do not block
    // deletion; negative stock does block it.
    if (db.exists(QStringLiteral("select 1 from GoodsStock where StockNo = ? and abs(Stock) >= 0.00005"), {key}))
        throw Refusal(QStringLiteral("此仓库还有库存，不能删除！"));
}

void warehouseRenumberGuard(const Db&, const QString& oldKey, const QString&)
{
    // Only the booking warehouse is guarded; the database and the new key go unused.
    if (oldKey == bookingWarehouse())
        throw Refusal(QStringLiteral("仓库“01”是所有单据记账的仓库，不能修改编号！"), QStringLiteral("ledStockNo"));
}


}  // namespace

std::vector<QSqlRecord> QueryStock(const Db& db, const StockFilter& f)
{
    const Dialect& d = db.dialect();
    QString where;
    QVariantList params;
    if (!f.category.isEmpty()) {
        where += QStringLiteral(" and (TypeNo = ? or TypeName = ?)");
        params << f.category << f.category;
    }
    // The number field also takes a scanned barcode.
    if (!f.gNo.trimmed().isEmpty()) {
        where += QStringLiteral(" and (%1 or BarCode = ?)").arg(d.likeCondition(QStringLiteral("GNo")));
        // Two values for two placeholders: the contains pattern for GNo, and the trimmed text for
        // an exact barcode match.
        params << Dialect::containsPattern(f.gNo.trimmed()) << f.gNo.trimmed();
    }
    if (!f.gName.trimmed().isEmpty()) {
        where += QStringLiteral(" and ") + d.likeCondition(QStringLiteral("GName"));
        params << Dialect::containsPattern(f.gName.trimmed());
    }
    // As StockLimitOf: only a limit above 0 is set, an empty stock is 0.
    if (f.high)
        where += QStringLiteral(" and UStock > 0 and COALESCE(Stock, 0) > UStock");
    if (f.low)
        where += QStringLiteral(" and LStock > 0 and COALESCE(Stock, 0) < LStock");
    // The warehouse number is bound ahead of the filter values because any placeholder in
    // goodsWithStockSql comes before the where clause in the final statement.
    QVariantList all;
    if (!f.stockNo.isEmpty())
        all << f.stockNo;
    all += params;
    return db.records(QStringLiteral("select * from (") + goodsWithStockSql(QString(), !f.stockNo.isEmpty()) +
                          QStringLiteral(") vv where 1=1") + where + QStringLiteral(" order by TypeNo, GNo"),
                      all);
}

double StockValue(const std::vector<QSqlRecord>& rows)
{
    double sum = 0;
    // A null Stock or InPrice converts to 0. The sum is rounded once, after all rows are added.
    for (const QSqlRecord& r : rows)
        sum += r.value(QStringLiteral("Stock")).toDouble() * r.value(QStringLiteral("InPrice")).toDouble();
    return roundMoney(sum);
}

StockLimit StockLimitOf(const QVariant& stockV, const QVariant& upperV, const QVariant& lowerV)
{
    // Values are rounded to quantity precision before comparing. With stock 5, lower 10 and upper
    // 3, the result is BelowLower, because the lower test runs first.
    const double stock = roundQty(stockV.toDouble());
    const double upper = roundQty(upperV.toDouble());
    const double lower = roundQty(lowerV.toDouble());
    if (lower > 0 && stock < lower)
        return StockLimit::BelowLower;
    if (upper > 0 && stock > upper)
        return StockLimit::AboveUpper;
    return StockLimit::Normal;
}

QStringList MaterialGoodsNames(const Db& db)
{
    // A category code starting with A marks material goods.
    const SqlCondition c = codePrefixCondition(QStringLiteral("TypeNo"), QStringLiteral("A"));
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select distinct GName from Goods where ") + c.sql +
                              QStringLiteral(" order by GName"),
                          c.params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::vector<QSqlRecord> GoodsInStock(const Db& db, const GoodsSearch& s)
{
    QString where;
    QVariantList params;
    // Each prefix adds its own ANDed condition, so materialsOnly and a categoryCode together must
    // both hold.
    auto prefix = [&](const QString& code) {
        const SqlCondition c = codePrefixCondition(QStringLiteral("a.TypeNo"), code);
        where += QStringLiteral(" and ") + c.sql;
        params += c.params;
    };
    if (s.materialsOnly)
        prefix(QStringLiteral("A"));
    if (!s.categoryCode.isEmpty())
        prefix(s.categoryCode);
    // An empty text condition adds nothing to the query.
    if (const SqlCondition t = GoodsTextCondition(db.dialect(), QStringLiteral("a"), s.text); !t.sql.isEmpty()) {
        where += QStringLiteral(" and ") + t.sql;
        params += t.params;
    }
    // The goods with their stock in warehouse 01, as the view vGoods reads
    // them, and the columns the search looks in.
    return db.records(QStringLiteral("select a.GID, a.GNo, a.GName, a.GUnit, a.GSpec, a.GColor, a.Price, "
                                     "COALESCE(g.Stock, 0) AS Stock, c.TypeName, s.StockName, a.BarCode "
                                     "from Goods a "
                                     "left join GoodsStock g on g.GID = a.GID and g.StockNo = '01' "
                                     "left join GType c on a.TypeNo = c.TypeNo "
                                     "left join Stock s on s.StockNo = '01' where 1=1") +
                          where + QStringLiteral(" order by a.GNo"),
                      params);
}

const CodeListTable& warehouseList()
{
    // Built once on the first call and kept for the life of the program, so every caller gets the
    // same reference.
    static const CodeListTable t = [] {
        CodeListTable c;
        c.table = QStringLiteral("Stock");
        c.orderBy = QStringLiteral("StockNo");
        c.fields = {{QStringLiteral("StockNo"), QStringLiteral("ledStockNo"), QStringLiteral("仓库编号："), 2},
                    {QStringLiteral("StockName"), QStringLiteral("ledStockName"), QStringLiteral("仓库名称："), 20},
                    {QStringLiteral("Remark"), QStringLiteral("ledRemark"), QStringLiteral("备注："), 50}};
        c.addCaption = QStringLiteral("新增仓库");
        c.modifyCaption = QStringLiteral("修改仓库");
        c.emptyKey = QStringLiteral("请输入仓库编号！");
        c.emptyName = QStringLiteral("请输入仓库名称！");
        c.keyExists = QStringLiteral("此编号已经存在，请修改！");
        c.nameExists = QStringLiteral("此仓库名称已经存在，请修改！");
        c.deleteGuard = warehouseDeleteGuard;
        c.renumberGuard = warehouseRenumberGuard;
        return c;
    }();
    return t;
}

}  // namespace qf
