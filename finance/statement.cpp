/*
 * Builds the customer statement. StatementPeriod turns the typed year and months into a date
 * range. CustomerStatement reads posted sales, then posted returns, inside one read transaction,
 * and appends the returns after a separator line only when there are any. appendDocuments joins
 * each document header to its lines and folds them into one line per document.
 */
#include "finance/statement.h"

#include "common/documenttables.h"
#include "common/feedback.h"
#include "common/refusal.h"
#include "finance/ledger.h"

namespace qf {

namespace {

// The posted documents of one kind, one line each, in number order.
void appendDocuments(const Db& db, int kind, int sign, const QString& customer, const DateRange& period,
                     std::vector<StatementLine>& out)
{
    // The tables for the kind are spliced into the SQL; the customer and the dates are bound as
    // parameters.
    const DocumentTables* t = documentTablesOf(kind);
    QVariantList params{customer};
    params += Dialect::dateRangeParams(period);
    QSqlQuery q = db.exec(QStringLiteral("Select a.OrderDate,a.OrderNo,a.AllMoney,b.GName from %1 a, %2 b "
                                         "where a.OrderNo=b.OrderNo and a.Tag=1 and a.%3=? and %4 "
                                         "Order by a.OrderNo,b.rid")
                              .arg(t->header, t->lines, t->companyColumn, Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"))),
                          params);
    QString current;
    while (q.next()) {
        const QString no = q.value(1).toString();
        // Rows are sorted by number and then line, so a document's lines are adjacent. Each
        // further line only marks the first goods name with a single 等; an empty name stays empty.
        if (!out.empty() && no == current) {
            QString& goods = out.back().goods;
            if (!goods.isEmpty() && !goods.endsWith(QStringLiteral("等")))
                goods += QStringLiteral("等");
            continue;
        }
        current = no;
        // The amount comes from the header's AllMoney, so it is counted once per document; a sign
        // of -1 makes returns negative.
        out.push_back({toDate(q.value(0)).toString(QStringLiteral("yyyy-MM-dd")), no, q.value(3).toString(),
                       sign * ToCents(q.value(2).toDouble())});
    }
}

}  // namespace

DateRange StatementPeriod(const QString& year, const QString& month, const QString& lastMonth)
{
    if (year.trimmed().isEmpty() || month.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请指定要查询的年份和月份！"), QStringLiteral("cboYear"));
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok || y < 1900 || y > 2050)
        throw Refusal(QStringLiteral("请输入正确的年份！"), QStringLiteral("cboYear"));
    // A month that is not a number parses as 0, which the range check refuses.
    const int m = month.trimmed().toInt();
    const int m2 = lastMonth.trimmed().isEmpty() ? m : lastMonth.trimmed().toInt();
    if (m < 1 || m > 12 || m2 < 1 || m2 > 12)
        throw Refusal(QStringLiteral("请指定要查询的年份和月份！"), QStringLiteral("cboYear"));
    // Runs from the first day of the first month to the end of the last month.
    return {QDate(y, m, 1), Dialect::monthRange(y, m2).to};
}

std::vector<StatementLine> CustomerStatement(const Db& db, const QString& customer, const DateRange& period,
                                             Feedback* feedback)
{
    if (customer.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请输入客户名称！"), QStringLiteral("cboCompany"));
    ReadTransaction read(db);
    std::vector<StatementLine> out;
    appendDocuments(db, Kind::OutOrder, 1, customer, period, out);
    // Cancellation is checked between the sales query and the returns query.
    ThrowIfCanceled(feedback);
    std::vector<StatementLine> returns;
    appendDocuments(db, Kind::BackOrder, -1, customer, period, returns);
    if (!returns.empty()) {
        // The separator carries its text in date, with no number and no amount.
        out.push_back({kReturnsFollow, {}, {}, std::nullopt});
        out.insert(out.end(), returns.begin(), returns.end());
    }
    return out;
}

}  // namespace qf
