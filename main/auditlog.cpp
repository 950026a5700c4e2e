/*
 * Reads the database's audit trail for the 操作日志 screen. ReadAuditLog starts its where clause from
 * the dialect's date-range condition and parameters, then adds one placeholder condition and one
 * value for each non-blank filter, runs a single select capped at kAuditLogLimit, and copies each
 * row into an AuditEntry while checking for cancellation. AuditOperators lists the operator
 * numbers for a filter choice, and AuditTableCaption turns a stored table name into its caption on
 * the screens.
 */
#include "main/auditlog.h"

#include <QHash>
#include <QSqlQuery>

namespace qf {

// The map is built once on first call; a name not in it, such as "StockMove", comes back
// unchanged.
QString AuditTableCaption(const QString& table)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("InOrderC"), QStringLiteral("进仓单")},
        {QStringLiteral("InOrderCSub"), QStringLiteral("进仓单明细")},
        {QStringLiteral("OutOrder"), QStringLiteral("销售单")},
        {QStringLiteral("OutOrderSub"), QStringLiteral("销售单明细")},
        {QStringLiteral("BackOrder"), QStringLiteral("客户退货单")},
        {QStringLiteral("BackOrderSub"), QStringLiteral("客户退货单明细")},
        {QStringLiteral("BackOrderC"), QStringLiteral("供应商退货单")},
        {QStringLiteral("BackOrderCSub"), QStringLiteral("供应商退货单明细")},
        {QStringLiteral("OutOrderC"), QStringLiteral("材料领料单")},
        {QStringLiteral("OutOrderCSub"), QStringLiteral("材料领料单明细")},
        {QStringLiteral("InvOrder"), QStringLiteral("盘点单")},
        {QStringLiteral("InvOrderSub"), QStringLiteral("盘点单明细")},
        {QStringLiteral("InvOrderC"), QStringLiteral("材料盘点单")},
        {QStringLiteral("InvOrderCSub"), QStringLiteral("材料盘点单明细")},
        {QStringLiteral("InOrder"), QStringLiteral("旧版进仓单")},
        {QStringLiteral("InOrderSub"), QStringLiteral("旧版进仓单明细")},
        {QStringLiteral("ZCOrder"), QStringLiteral("支出单")},
        {QStringLiteral("ZCOrderSub"), QStringLiteral("支出单明细")},
        {QStringLiteral("JHOrder"), QStringLiteral("生产通知单")},
        {QStringLiteral("Receipt"), QStringLiteral("收据单")},
        {QStringLiteral("GoodsStock"), QStringLiteral("库存")},
        {QStringLiteral("GoodsPrice"), QStringLiteral("产品价格")},
        {QStringLiteral("Goods"), QStringLiteral("货物价格")},
        {QStringLiteral("TUser"), QStringLiteral("操作员")},
        {QStringLiteral("UserRight"), QStringLiteral("操作员权限")},
    };
    return captions.value(table, table);
}

std::vector<AuditEntry> ReadAuditLog(const Db& db, const AuditCriteria& c, Feedback* feedback)
{
    // The date condition and its parameters come first, so each filter below must add its
    // condition text and its value together to keep every ? in step with its parameter.
    QString where = Dialect::dateRangeCondition(QStringLiteral("a.At"));
    QVariantList params = Dialect::dateRangeParams(c.period);
    // Each criterion pairs with its condition; one that is empty or only blanks is skipped, and
    // the trimmed value is what gets compared, so " 12 " matches operator "12".
    const std::pair<const QString*, const char*> filters[] = {
        {&c.operatorNo, " and a.Operator=?"}, {&c.table, " and a.TableName=?"}, {&c.orderNo, " and a.OrderNo=?"}};
    for (const auto& [value, condition] : filters) {
        if (value->trimmed().isEmpty())
            continue;
        where += QLatin1String(condition);
        params << value->trimmed();
    }
    ThrowIfCanceled(feedback);
    // Ties on At are broken by rid descending, so entries written in the same instant still come
    // in a fixed newest-first order.
    QSqlQuery q = db.exec(QStringLiteral("select a.At, a.Operator, e.EName, a.DbRole, a.ClientAddr, a.TableName, a.Action, "
                                         "a.OrderNo, a.RowKey, a.Changes from AuditLog a left join Employee e on e.ENo=a.Operator "
                                         "where %1 order by a.At desc, a.rid desc")
                                  .arg(where) +
                              db.dialect().limit(kAuditLogLimit),
                          params);
    std::vector<AuditEntry> out;
    while (q.next()) {
        // Runs on every 1000th row, the first included since size is then 0; progress is a share
        // of the limit, e.g. 5000 rows read reports 25%, so a short trail never reaches 100.
        if (out.size() % 1000 == 0) {
            ThrowIfCanceled(feedback);
            if (feedback)
                feedback->setProgress(100.0 * double(out.size()) / kAuditLogLimit);
        }
        // Values follow the select list's order; operatorName comes from the left-joined Employee,
        // so an operator with no employee row gets an empty name.
        out.push_back({toDateTime(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                       q.value(8).toString(), q.value(9).toString()});
    }
    return out;
}

QStringList AuditOperators(const Db& db)
{
    QStringList out;
    // NULL operators are left out and each number appears once, in the database's sort order.
    QSqlQuery q = db.exec(QStringLiteral("select distinct Operator from AuditLog where Operator is not null order by Operator"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

}  // namespace qf
