/*
 * Computes the trade statistics over posted documents of one kind. CompanyCount and GoodsCount let
 * the database group and sum amounts rounded to whole cents per row. DocumentCount reads every
 * line ordered by document and line, folds the lines into documents in C++, and settles each
 * document's cost and profit when the next one begins. ChargesOf fixes the charge columns and
 * their order per kind, and the selected columns, each row's charges vector and TotalsOf all
 * follow that order. SalesWithReturns runs DocumentCount for sales and then for returns inside one
 * outer read transaction, and subtracts the returns' profit.
 */
#include "statistics/tradecounts.h"

#include "common/documenttables.h"
#include "common/feedback.h"
#include "finance/ledger.h"

#include <QSqlQuery>
#include <cmath>
#include <stdexcept>

namespace qf {

namespace {

// Only kinds with a lines table and a company column can be counted; any other kind throws
// std::invalid_argument before a transaction is opened.
const DocumentTables& tablesOf(int kind)
{
    const DocumentTables* t = documentTablesOf(kind);
    if (!t || t->lines.isEmpty() || t->companyColumn.isEmpty())
        throw std::invalid_argument("no trade documents of this kind");
    return *t;
}

// Converts a money column with ToCents, treating null as 0.
qint64 centsOf(const QVariant& v)
{
    return v.isNull() ? 0 : ToCents(v.toDouble());
}

// A sum of amounts already in whole cents, read back from either engine.
qint64 wholeOf(const QVariant& v)
{
    // llround takes up any fraction an engine returns for a sum of integers, so 123456.0000001
    // becomes 123456; null gives 0.
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}

void checkEvery256(std::size_t n, Feedback* feedback)
{
    // Checks cancellation when n is 0, 256, 512 and so on.
    if ((n & 255) == 0)
        ThrowIfCanceled(feedback);
}

// The conditions a detail run shares between its two modes (company and
// cash flag), appended with their values.
void addDetailConditions(const Db& db, const DetailCountCriteria& c, QString& sql, QVariantList& params)
{
    // An exact company, used by runs opened from a summary row, is compared with '='; otherwise
    // the text becomes a contains pattern.
    if (!c.company.isEmpty()) {
        if (c.exactCompany) {
            sql += QStringLiteral(" and a.Company=?");
            params << c.company;
        } else {
            sql += QStringLiteral(" and ") + db.dialect().likeCondition(QStringLiteral("a.Company"));
            params << Dialect::containsPattern(c.company);
        }
    }
    // The cash condition is added only when a flag is set, and its value is passed on unchanged.
    if (c.cash) {
        sql += QStringLiteral(" and a.XJTag=?");
        params << *c.cash;
    }
}

qint64 sumOf(const std::vector<qint64>& v)
{
    qint64 s = 0;
    for (qint64 x : v)
        s += x;
    return s;
}

}  // namespace

// The three vectors are function statics, so the returned reference stays valid for the whole run
// of the program. Their order is the order of the selected charge columns and of every charges
// vector. Any other kind throws std::invalid_argument.
const std::vector<ChargeColumn>& ChargesOf(int kind)
{
    static const std::vector<ChargeColumn> sales{{QStringLiteral("YunFei"), QStringLiteral("运费")},
                                                 {QStringLiteral("ShuiJin"), QStringLiteral("税金")},
                                                 {QStringLiteral("HuiKou"), QStringLiteral("回扣")},
                                                 {QStringLiteral("QiTa"), QStringLiteral("其它")}};
    static const std::vector<ChargeColumn> returns{{QStringLiteral("QiTa"), QStringLiteral("其它")}};
    static const std::vector<ChargeColumn> receipts{{QStringLiteral("ShuiJin"), QStringLiteral("税金")},
                                                    {QStringLiteral("QiTa"), QStringLiteral("其它")}};
    switch (kind) {
    case Kind::OutOrder: return sales;
    case Kind::BackOrder: return returns;
    case Kind::InOrderC: return receipts;
    default: break;
    }
    throw std::invalid_argument("no trade documents of this kind");
}

bool HasProfit(int kind)
{
    return kind == Kind::OutOrder || kind == Kind::BackOrder;
}

std::vector<CompanyCountRow> CompanyCount(const Db& db, const CompanyCountCriteria& c, Feedback* feedback)
{
    const DocumentTables& t = tablesOf(c.kind);
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    const Dialect& d = db.dialect();
    // Each document's AllMoney is scaled to cents and rounded in SQL before summing, so the total
    // adds whole cents: 12.34 and 0.66 become 1234 and 66, giving 1300.
    QString sql = QStringLiteral("Select Company,Sum(%1) from %2 where Tag=1 and ")
                      .arg(d.roundTo(QStringLiteral("AllMoney*100"), 0), t.header) +
                  Dialect::dateRangeCondition(QStringLiteral("OrderDate"));
    QVariantList params = Dialect::dateRangeParams(c.period);
    if (!c.company.isEmpty()) {
        sql += QStringLiteral(" and ") + d.likeCondition(QStringLiteral("Company"));
        params << Dialect::containsPattern(c.company);
    }
    sql += QStringLiteral(" Group by Company Order by Company");
    QSqlQuery q = db.exec(sql, params);
    std::vector<CompanyCountRow> rows;
    while (q.next()) {
        checkEvery256(rows.size(), feedback);
        // The company and the cents sum are read in the select's column order.
        rows.push_back({q.value(0).toString(), wholeOf(q.value(1))});
    }
    if (feedback)
        feedback->setProgress(100);
    return rows;
}

std::vector<GoodsCountRow> GoodsCount(const Db& db, const DetailCountCriteria& c, Feedback* feedback)
{
    const DocumentTables& t = tablesOf(c.kind);
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    const Dialect& d = db.dialect();
    // One row per goods number, however its lines copied the name: the
    // goods' own name, colour and unit, the lines' only for goods deleted since.
    QString sql = QStringLiteral("Select b.GNo,COALESCE(max(g.GName),max(b.GName)),COALESCE(max(g.GColor),max(b.GColor)),"
                                 "COALESCE(max(g.GUnit),max(b.GUnit)),Sum(b.GCount),Sum(%1) from %2 a join %3 b "
                                 "on a.OrderNo=b.OrderNo left join Goods g on g.GNo=b.GNo where a.Tag=1 and ")
                      .arg(d.roundTo(QStringLiteral("b.GCount*b.GPrice*100"), 0), t.header, t.lines) +
                  Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"));
    // The list starts with the period's values because the date condition ends the text built
    // above; each later condition appends its own values in order.
    QVariantList params = Dialect::dateRangeParams(c.period);
    addDetailConditions(db, c, sql, params);
    // The goods number and name filters test the values copied on the lines, not the current goods
    // names shown in the result.
    if (!c.goodsNo.isEmpty()) {
        sql += QStringLiteral(" and ") + d.likeCondition(QStringLiteral("b.GNo"));
        params << Dialect::containsPattern(c.goodsNo);
    }
    if (!c.goodsName.isEmpty()) {
        sql += QStringLiteral(" and ") + d.likeCondition(QStringLiteral("b.GName"));
        params << Dialect::containsPattern(c.goodsName);
    }
    // The category goes in twice so it can match either a TypeNo or a TypeName.
    if (!c.category.isEmpty()) {
        sql += QStringLiteral(" and b.GNo in (Select GNo from Goods where TypeNo in "
                              "(Select TypeNo from GType where TypeNo=? or TypeName=?))");
        params << c.category << c.category;
    }
    sql += QStringLiteral(" Group by b.GNo Order by b.GNo");
    QSqlQuery q = db.exec(sql, params);
    std::vector<GoodsCountRow> rows;
    while (q.next()) {
        checkEvery256(rows.size(), feedback);
        GoodsCountRow r;
        r.gno = q.value(0).toString();
        r.gname = q.value(1).toString();
        r.gcolor = q.value(2).toString();
        r.gunit = q.value(3).toString();
        r.quantity = roundQty(q.value(4).toDouble());
        // The amount is the sum of each line's count × price × 100, rounded in SQL. For example,
        // lines of 3 × 12.50 and 2 × 0.25 give 3750 + 50 = 3800.
        r.amount = wholeOf(q.value(5));
        rows.push_back(std::move(r));
    }
    if (feedback)
        feedback->setProgress(100);
    return rows;
}

std::vector<DocumentCountRow> DocumentCount(const Db& db, const DetailCountCriteria& c, Feedback* feedback)
{
    const DocumentTables& t = tablesOf(c.kind);
    const std::vector<ChargeColumn>& charges = ChargesOf(c.kind);
    const bool profit = HasProfit(c.kind);
    ReadTransaction read(db);
    ThrowIfCanceled(feedback);
    // Columns follow a fixed layout: number, date, company, AllMoney, one column per charge, six
    // line columns, then AvePrice when there is profit; lineAt depends on this layout.
    QString sql = QStringLiteral("Select a.OrderNo,a.OrderDate,a.Company,a.AllMoney");
    for (const ChargeColumn& ch : charges)
        sql += QStringLiteral(",a.") + ch.column;
    sql += QStringLiteral(",b.GNo,b.GName,b.GColor,b.GUnit,b.GCount,b.GPrice");
    if (profit)
        sql += QStringLiteral(",c.AvePrice");
    sql += QStringLiteral(" from %1 a,%2 b").arg(t.header, t.lines);
    // With profit, Goods is an inner join, so lines whose goods no longer exist are left out, and
    // a document with no line left produces no row.
    if (profit)
        sql += QStringLiteral(",Goods c");
    sql += QStringLiteral(" where a.OrderNo=b.OrderNo and a.Tag=1 and ");
    if (profit)
        sql += QStringLiteral("b.GNo=c.GNo and ");
    sql += Dialect::dateRangeCondition(QStringLiteral("a.OrderDate"));
    QVariantList params = Dialect::dateRangeParams(c.period);
    addDetailConditions(db, c, sql, params);
    // Ordering by document number and then line id keeps each document's lines together and in
    // order, which the grouping loop depends on.
    sql += QStringLiteral(" Order by a.OrderNo,b.rid");
    QSqlQuery q = db.exec(sql, params);

    // Lines arrive grouped by document: each new number starts a document,
    // whose profit and cost are settled when the next one starts.
    std::vector<DocumentCountRow> rows;
    // Settles only the last document in rows. For example, line profits 300 and 200 with charges
    // 100 and 50 give profit 500 − 150 = 350; with allMoney 2000, productCost is 2000 − 350 − 150
    // = 1500. Receipts have no profit, so both stay 0.
    auto settle = [&] {
        if (rows.empty() || !profit)
            return;
        DocumentCountRow& doc = rows.back();
        qint64 lineProfit = 0;
        for (const DocumentCountLine& l : doc.lines)
            lineProfit += l.profit;
        const qint64 charged = sumOf(doc.charges);
        doc.profit = lineProfit - charged;
        doc.productCost = doc.allMoney - doc.profit - charged;
    };
    // For sales, with four charges, the line columns start at 8 and AvePrice is at 14; for
    // returns, with one charge, they start at 5 and AvePrice is at 11.
    const int lineAt = 4 + int(charges.size());
    std::size_t n = 0;
    while (q.next()) {
        checkEvery256(n++, feedback);
        const QString no = q.value(0).toString();
        // A number different from the last row's starts a new document; the previous document is
        // settled first, while it is still rows.back().
        if (rows.empty() || rows.back().orderNo != no) {
            settle();
            DocumentCountRow doc;
            doc.orderNo = no;
            doc.date = toDate(q.value(1));
            doc.company = q.value(2).toString();
            doc.allMoney = centsOf(q.value(3));
            for (int i = 0; i < int(charges.size()); ++i)
                doc.charges.push_back(centsOf(q.value(4 + i)));
            rows.push_back(std::move(doc));
        }
        DocumentCountLine l;
        l.gno = q.value(lineAt).toString();
        l.gname = q.value(lineAt + 1).toString();
        l.gcolor = q.value(lineAt + 2).toString();
        l.gunit = q.value(lineAt + 3).toString();
        l.count = q.value(lineAt + 4).toDouble();
        l.price = q.value(lineAt + 5).toDouble();
        // The line amount is computed here from count and price, for example ToCents(3 × 12.5),
        // rather than read from the document.
        l.amount = ToCents(l.count * l.price);
        if (profit) {
            l.avePrice = q.value(lineAt + 6).toDouble();
            // Cost uses the goods' current AvePrice from the Goods table, not a price stored with
            // the line.
            l.cost = ToCents(l.count * l.avePrice);
            l.profit = l.amount - l.cost;
        }
        rows.back().lines.push_back(std::move(l));
    }
    // The last document has no successor to trigger its settling, so it is settled here.
    settle();
    if (feedback)
        feedback->setProgress(100);
    return rows;
}

DocumentTotals TotalsOf(int kind, const std::vector<DocumentCountRow>& rows)
{
    DocumentTotals t;
    // Charges are sized by the kind's charge list, and each row adds only within both sizes, so
    // neither vector is indexed past its end.
    t.charges.assign(ChargesOf(kind).size(), 0);
    for (const DocumentCountRow& r : rows) {
        t.allMoney += r.allMoney;
        for (std::size_t i = 0; i < t.charges.size() && i < r.charges.size(); ++i)
            t.charges[i] += r.charges[i];
        t.productCost += r.productCost;
        t.profit += r.profit;
    }
    return t;
}

SalesProfitCount SalesWithReturns(const Db& db, const DetailCountCriteria& sales, Feedback* feedback)
{
    // This outer read transaction spans both DocumentCount calls, each of which also opens its
    // own.
    ReadTransaction read(db);
    SalesProfitCount out;
    DetailCountCriteria c = sales;
    // The caller's kind is replaced: the same period, company and cash criteria run first as
    // sales, then as returns.
    c.kind = Kind::OutOrder;
    out.sales = DocumentCount(db, c, feedback);
    ThrowIfCanceled(feedback);
    if (feedback)
        feedback->setProgress(50);
    c.kind = Kind::BackOrder;
    out.returns = DocumentCount(db, c, feedback);
    ThrowIfCanceled(feedback);
    out.salesTotals = TotalsOf(Kind::OutOrder, out.sales);
    out.returnTotals = TotalsOf(Kind::BackOrder, out.returns);
    // Returns reduce the period's profit: a sales profit of 5000 cents with a returns profit of
    // 800 gives 4200.
    out.totalProfit = out.salesTotals.profit - out.returnTotals.profit;
    if (feedback)
        feedback->setProgress(100);
    return out;
}

}  // namespace qf
