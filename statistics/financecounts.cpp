/*
 * Reads two statistics lists in the same way: a date-range condition, optional exact-match
 * conditions on trimmed text, then one row per record with its amount in cents. Cancellation is
 * checked before the query and every 256 rows, and progress is set to 100 at the end. TotalOf sums
 * the integer cents, so totals carry no floating rounding.
 */
#include "statistics/financecounts.h"

#include "common/feedback.h"
#include "finance/ledger.h"

#include <QSqlQuery>

namespace qf {

namespace {

qint64 centsOf(const QVariant& v)
{
    // A NULL amount counts as 0.
    return v.isNull() ? 0 : ToCents(v.toDouble());
}

// Works for any row type with an integer amount field.
template <class Row>
qint64 sumOf(const std::vector<Row>& rows)
{
    qint64 sum = 0;
    for (const Row& r : rows)
        sum += r.amount;
    return sum;
}

}  // namespace

std::vector<ReceiptCountRow> ReceiptCount(const Db& db, const ReceiptCountCriteria& c, Feedback* feedback)
{
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    // Only receipts with Flag=1 are read.
    QString sql = QStringLiteral("Select Customer,ThOrderNo,OrderDate,HandleMan,Summary1,Summary2,AllMoney "
                                 "from Receipt where Flag=1 and ") +
                  Dialect::dateRangeCondition(QStringLiteral("OrderDate"));
    QVariantList params = Dialect::dateRangeParams(c.period);
    // Names and subjects are stored trimmed: so is what is asked for.
    if (const QString customer = c.customer.trimmed(); !customer.isEmpty()) {
        sql += QStringLiteral(" and Customer=?");
        params << customer;
    }
    // rid breaks ties, so rows with the same customer and number keep their stored order.
    sql += QStringLiteral(" Order by Customer,ThOrderNo,rid");
    QSqlQuery q = db.exec(sql, params);
    std::vector<ReceiptCountRow> rows;
    while (q.next()) {
        if ((rows.size() & 255) == 0)
            ThrowIfCanceled(feedback);
        ReceiptCountRow r;
        r.customer = q.value(0).toString();
        r.orderNo = q.value(1).toString();
        r.date = toDate(q.value(2));
        r.handleMan = q.value(3).toString();
        r.summary = q.value(4).toString() + q.value(5).toString();
        r.amount = centsOf(q.value(6));
        rows.push_back(std::move(r));
    }
    if (feedback)
        feedback->setProgress(100);
    return rows;
}

std::vector<ExpenseCountRow> ExpenseCount(const Db& db, const ExpenseCountCriteria& c, Feedback* feedback)
{
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    // Joins each posted voucher to its lines, giving one result row per line.
    QString sql = QStringLiteral("Select a.Company,a.OrderNo,a.OrderDate,b.KeMu,b.Summary,b.KMoney "
                                 "from ZCOrder a,ZCOrderSub b where a.OrderNo=b.OrderNo and a.Tag=1 and ") +
                  Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"));
    QVariantList params = Dialect::dateRangeParams(c.period);
    if (const QString payee = c.payee.trimmed(); !payee.isEmpty()) {
        sql += QStringLiteral(" and a.Company=?");
        params << payee;
    }
    if (const QString subject = c.subject.trimmed(); !subject.isEmpty()) {
        sql += QStringLiteral(" and b.KeMu=?");
        params << subject;
    }
    // When cash is set, its value is bound and both values are never combined; when it is empty,
    // no condition is added.
    if (c.cash) {
        sql += QStringLiteral(" and a.XJTag=?");
        params << *c.cash;
    }
    // b.rid keeps the lines in the order they have on their voucher.
    sql += QStringLiteral(" Order by a.Company,a.OrderNo,b.rid");
    QSqlQuery q = db.exec(sql, params);
    std::vector<ExpenseCountRow> rows;
    while (q.next()) {
        if ((rows.size() & 255) == 0)
            ThrowIfCanceled(feedback);
        ExpenseCountRow r;
        r.payee = q.value(0).toString();
        r.orderNo = q.value(1).toString();
        r.date = toDate(q.value(2));
        r.subject = q.value(3).toString();
        r.summary = q.value(4).toString();
        r.amount = centsOf(q.value(5));
        rows.push_back(std::move(r));
    }
    if (feedback)
        feedback->setProgress(100);
    return rows;
}

qint64 TotalOf(const std::vector<ReceiptCountRow>& rows)
{
    return sumOf(rows);
}

qint64 TotalOf(const std::vector<ExpenseCountRow>& rows)
{
    return sumOf(rows);
}

}  // namespace qf
