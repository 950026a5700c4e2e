/*
 * Builds and runs the two finder searches. Each criterion the caller filled adds an " and ..."
 * condition and its bound value to a Where; the date condition is always added. The finished text
 * is spliced after "where 1=1" so that every condition can begin with " and ". Rows come back
 * ordered by number and are copied field by field into Receipt or ExpenseVoucher values, with
 * money rounded by roundMoney and dates read through toDate.
 */
#include "finance/financefind.h"

namespace qf {

namespace {

// " and ..." conditions with their values.
struct Where {
    const Dialect& d;
    QString sql;
    QVariantList params;
    // Blank or whitespace-only values add nothing; otherwise the trimmed value is bound, so typing
    // " 001 " matches a stored 001 exactly.
    void exact(const QString& column, const QString& value)
    {
        if (!value.trimmed().isEmpty()) {
            sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
            params << value.trimmed();
        }
    }
    // Like exact, it skips blank input. Otherwise the dialect supplies the column's like
    // condition, and containsPattern turns the trimmed text into the bound pattern.
    void part(const QString& column, const QString& value)
    {
        if (!value.trimmed().isEmpty()) {
            sql += QStringLiteral(" and ") + d.likeCondition(column);
            params << Dialect::containsPattern(value.trimmed());
        }
    }
    // An empty optional adds nothing, so a flag of 0 still filters while no value means any flag.
    void number(const QString& column, const std::optional<int>& value)
    {
        if (value) {
            sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
            params << *value;
        }
    }
    // Unlike the other helpers, this one always adds a condition. With range false the range is
    // from..from, so only the single day from is searched.
    void days(const QString& column, const QDate& from, const QDate& to, bool range)
    {
        sql += QStringLiteral(" and ") + Dialect::dateRangeCondition(column);
        params += Dialect::dateRangeParams({from, range ? to : from});
    }
};

}  // namespace

std::vector<Receipt> FindReceipts(const Db& db, const ReceiptCriteria& c)
{
    // The condition text and params grow in step, so the placeholders and their values keep the
    // order of the calls below.
    Where w{db.dialect(), {}, {}};
    w.exact(QStringLiteral("Operator"), c.operatorName);
    w.exact(QStringLiteral("HandleMan"), c.handleMan);
    w.exact(QStringLiteral("ThOrderNo"), c.number);
    w.part(QStringLiteral("Customer"), c.customer);
    w.part(QStringLiteral("Summary1"), c.summary1);
    w.part(QStringLiteral("Summary2"), c.summary2);
    w.number(QStringLiteral("Flag"), c.flag);
    w.days(QStringLiteral("OrderDate"), c.from, c.to, c.range);
    // Positions in this select list are the indexes read below, so adding or moving a column means
    // renumbering every q.value.
    QSqlQuery q = db.exec(QStringLiteral("Select ThOrderNo,OrderDate,Customer,Summary1,Summary2,HandleMan,Operator,"
                                         "AllMoney,Flag,Remark from Receipt where 1=1%1 order by ThOrderNo")
                              .arg(w.sql),
                          w.params);
    std::vector<Receipt> out;
    while (q.next()) {
        Receipt r;
        r.number = q.value(0).toString();
        r.orderDate = toDate(q.value(1));
        r.customer = q.value(2).toString();
        r.summary1 = q.value(3).toString();
        r.summary2 = q.value(4).toString();
        r.handleMan = q.value(5).toString();
        r.operatorName = q.value(6).toString();
        r.allMoney = roundMoney(q.value(7).toDouble());
        r.flag = q.value(8).toInt();
        r.remark = q.value(9).toString();
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<ExpenseVoucher> FindVouchers(const Db& db, const VoucherCriteria& c)
{
    Where w{db.dialect(), {}, {}};
    w.exact(QStringLiteral("OrderNo"), c.orderNo);
    w.part(QStringLiteral("Company"), c.company);
    w.exact(QStringLiteral("Operator"), c.operatorName);
    w.part(QStringLiteral("Remark"), c.remark);
    w.number(QStringLiteral("XJTag"), c.cash);
    w.days(QStringLiteral("OrderDate"), c.from, c.to, c.range);
    w.number(QStringLiteral("Tag"), c.status);
    QSqlQuery q = db.exec(QStringLiteral("Select OrderNo,OrderDate,Company,Operator,Remark,AllMoney,Tag,XJTag,HandleMan "
                                         "from ZCOrder where 1=1%1 order by OrderNo")
                              .arg(w.sql),
                          w.params);
    std::vector<ExpenseVoucher> out;
    while (q.next()) {
        ExpenseVoucher v;
        v.orderNo = q.value(0).toString();
        v.orderDate = toDate(q.value(1));
        v.company = q.value(2).toString();
        v.maker = q.value(3).toString();
        v.remark = q.value(4).toString();
        v.allMoney = roundMoney(q.value(5).toDouble());
        v.status = q.value(6).toInt();
        v.xjTag = q.value(7).toInt();
        v.handleMan = q.value(8).toString();
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace qf
