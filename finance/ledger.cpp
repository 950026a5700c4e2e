/*
 * Computes company balances and detail ledgers by summing, in SQL, each counted document source of
 * a side. A LedgerSource names a table, its number, company and status columns, and the money
 * columns added or subtracted. sumSource turns one source into a sum per company name, added into
 * Sums by role. CompanyBalances runs every source before the period for the opening and within it
 * for the movements, then merges by name with the Company table. CompanyDetail groups one name's
 * documents by date and number and carries a running balance.
 */
#include "finance/ledger.h"

#include "common/documenttables.h"
#include "common/feedback.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

namespace qf {

namespace {

// Builds a source from the kind's tables entry. Its documents count when Tag equals 1 and, because
// onAccountOnly is set, only when XJTag=0.
LedgerSource documentSource(int kind, QStringList plus, QStringList minus, LedgerRole role)
{
    const DocumentTables* t = documentTablesOf(kind);
    LedgerSource s;
    s.table = t->header;
    s.numberColumn = QStringLiteral("OrderNo");
    s.companyColumn = t->companyColumn;
    s.statusColumn = QStringLiteral("Tag");
    s.status = 1;
    s.onAccountOnly = true;
    s.plus = std::move(plus);
    s.minus = std::move(minus);
    s.role = role;
    return s;
}

// Receipts: money from customers, counted once audited, never cash-flagged.
LedgerSource receiptSource()
{
    // onAccountOnly is false, so countedCondition adds no XJTag test for receipts; only Flag=1 is
    // required.
    LedgerSource s;
    s.table = QStringLiteral("Receipt");
    s.numberColumn = QStringLiteral("ThOrderNo");
    s.companyColumn = QStringLiteral("Customer");
    s.statusColumn = QStringLiteral("Flag");
    s.status = 1;
    s.onAccountOnly = false;
    s.plus = {QStringLiteral("AllMoney")};
    s.role = LedgerRole::Paid;
    return s;
}

// The customer side takes QiTa off the AllMoney of sales and returns. The supplier side adds
// ShuiJin and QiTa to goods receipts and QiTa to returns, and counts ZCOrder totals as paid.
std::vector<LedgerSource> buildSources(LedgerSide side)
{
    const QString all = QStringLiteral("AllMoney");
    const QString other = QStringLiteral("QiTa");
    if (side == LedgerSide::Customer)
        return {documentSource(Kind::OutOrder, {all}, {other}, LedgerRole::Increase),
                documentSource(Kind::BackOrder, {all}, {other}, LedgerRole::Decrease), receiptSource()};
    return {documentSource(Kind::InOrderC, {all, QStringLiteral("ShuiJin"), other}, {}, LedgerRole::Increase),
            documentSource(Kind::BackOrderC, {all, other}, {}, LedgerRole::Decrease),
            documentSource(Kind::ZCOrder, {all}, {}, LedgerRole::Paid)};
}

// The condition every counted document of the source meets, and its values.
QString countedCondition(const LedgerSource& s)
{
    // The placeholder is bound to s.status, so callers must put the status first in their params,
    // ahead of any date values.
    QString c = s.statusColumn + QStringLiteral("=?");
    if (s.onAccountOnly)
        c += QStringLiteral(" and XJTag=0");
    return c;
}

void addTo(qint64& increase, qint64& decrease, qint64& paid, LedgerRole role, qint64 cents)
{
    switch (role) {
    case LedgerRole::Increase: increase += cents; break;
    case LedgerRole::Decrease: decrease += cents; break;
    case LedgerRole::Paid: paid += cents; break;
    }
}

qint64 centsOf(const QVariant& v)
{
    // A null sum counts as 0. The value is already in cents from centsExpression, so qRound64 only
    // turns it into an integer.
    return v.isNull() ? 0 : qRound64(v.toDouble());
}

// Per company name: the net movement (increase − decrease − paid) before
// `before`, or the three movements within `period`.
struct Sums {
    qint64 increase = 0;
    qint64 decrease = 0;
    qint64 paid = 0;
    qint64 net() const { return increase - decrease - paid; }
};

// Runs the source's sum grouped by company; `company` set: that one only.
void sumSource(const Db& db, const LedgerSource& s, const QString& dateCondition, const QVariantList& dateParams,
               const QString* company, QHash<QString, Sums>& out)
{
    // Placeholders run in this order: status, then the date condition's values, then the optional
    // company. The params list below is built in that same order.
    QString sql = QStringLiteral("Select %1,Sum(%2) from %3 where %4 and %5")
                      .arg(s.companyColumn, s.centsExpression(db.dialect()), s.table, countedCondition(s), dateCondition);
    QVariantList params{s.status};
    params += dateParams;
    if (company) {
        sql += QStringLiteral(" and %1=?").arg(s.companyColumn);
        params << *company;
    }
    sql += QStringLiteral(" Group by %1").arg(s.companyColumn);
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        // operator[] creates a zero Sums for a name met first, so every source adds into one entry
        // per company name.
        Sums& sums = out[q.value(0).toString()];
        addTo(sums.increase, sums.decrease, sums.paid, s.role, centsOf(q.value(1)));
    }
}

// "OrderDate < ?" for the documents before the period; none when the
// period has no start.
void sumBefore(const Db& db, LedgerSide side, const QDate& from, const QString* company, QHash<QString, Sums>& out,
               Feedback* feedback)
{
    // An invalid from means the period has no start, so nothing is summed and the opening stays as
    // the Company table gives it.
    if (!from.isValid())
        return;
    for (const LedgerSource& s : LedgerSources(side)) {
        ThrowIfCanceled(feedback);
        sumSource(db, s, QStringLiteral("OrderDate < ?"), {from.toString(QStringLiteral("yyyy-MM-dd"))}, company, out);
    }
}

}  // namespace

QString LedgerSource::centsExpression(const Dialect& d) const
{
    // Example: plus {AllMoney} and minus {QiTa} give the dialect's rounding of
    // (coalesce(AllMoney,0)-coalesce(QiTa,0))*100 to 0 places, cast to BIGINT, so a null column
    // counts as 0 and 12.34 less 0.50 yields 1184.
    QString e;
    for (const QString& c : plus)
        e += (e.isEmpty() ? QString() : QStringLiteral("+")) + QStringLiteral("coalesce(%1,0)").arg(c);
    for (const QString& c : minus)
        e += QStringLiteral("-coalesce(%1,0)").arg(c);
    return QStringLiteral("CAST(%1 AS BIGINT)").arg(d.roundTo(QStringLiteral("(%1)*100").arg(e), 0));
}

const std::vector<LedgerSource>& LedgerSources(LedgerSide side)
{
    // Function-local statics are built on the first call and then reused, so the returned
    // references stay valid for the program's life.
    static const std::vector<LedgerSource> customer = buildSources(LedgerSide::Customer);
    static const std::vector<LedgerSource> supplier = buildSources(LedgerSide::Supplier);
    return side == LedgerSide::Customer ? customer : supplier;
}

qint64 ToCents(double money)
{
    // Rounds to the nearest cent: 12.34 gives 1234, even though 12.34*100 is not exactly 1234 in
    // binary.
    return qint64(std::llround(money * 100.0));
}

double FromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

std::vector<CompanyBalance> CompanyBalances(const Db& db, const BalanceCriteria& c, Feedback* feedback)
{
    ReadTransaction read(db);
    const std::vector<LedgerSource>& sources = LedgerSources(c.side);
    // One step for the company query plus two per source, before and within. With three sources,
    // done runs from 1 to 7 and progress reaches 100 on the last step.
    const double steps = double(sources.size()) * 2 + 1;
    int done = 0;
    auto step = [&] {
        ++done;
        if (feedback)
            feedback->setProgress(100.0 * done / steps);
        ThrowIfCanceled(feedback);
    };

    // Companies of the side, by name (unique per kind).
    std::map<QString, CompanyBalance> byName;
    {
        // CTag is bound to the side's value, 0 for customers or 1 for suppliers; a null QiChuS
        // counts as an opening of 0.
        QSqlQuery q = db.exec(QStringLiteral("Select CNo,CName,QiChuS from Company where CTag=?"), {int(c.side)});
        while (q.next()) {
            CompanyBalance& b = byName[q.value(1).toString()];
            b.number = q.value(0).toString();
            b.name = q.value(1).toString();
            b.opening = q.value(2).isNull() ? 0 : ToCents(q.value(2).toDouble());
        }
    }
    step();
    // Looks up or creates the entry by name. Names that only documents give get an entry with an
    // empty number and an opening of 0.
    auto entry = [&](const QString& name) -> CompanyBalance& {
        CompanyBalance& b = byName[name];
        b.name = name;
        return b;
    };

    QHash<QString, Sums> before;
    for (const LedgerSource& s : sources) {
        // Without a period start no before sum runs, but step still advances, so progress counts
        // every source.
        if (c.period.from.isValid())
            sumSource(db, s, QStringLiteral("OrderDate < ?"), {c.period.from.toString(QStringLiteral("yyyy-MM-dd"))},
                      nullptr, before);
        step();
    }
    // The net before the period joins the Company opening. For example, an opening of 10000,
    // earlier sales of 5000 and receipts of 2000 give 13000.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        entry(it.key()).opening += it.value().net();

    QHash<QString, Sums> within;
    for (const LedgerSource& s : sources) {
        // Movements are read only when both ends of the period are valid. Otherwise increase,
        // decrease and paid stay 0, and closing equals the opening.
        if (c.period.from.isValid() && c.period.to.isValid())
            sumSource(db, s, Dialect::dateRangeCondition(QStringLiteral("OrderDate")), Dialect::dateRangeParams(c.period),
                      nullptr, within);
        step();
    }
    for (auto it = within.cbegin(); it != within.cend(); ++it) {
        CompanyBalance& b = entry(it.key());
        b.increase += it.value().increase;
        b.decrease += it.value().decrease;
        b.paid += it.value().paid;
    }

    std::vector<CompanyBalance> out;
    out.reserve(byName.size());
    // The filter compares exact cents, so a balance of a single cent still counts as outstanding.
    for (auto& [name, b] : byName)
        if (!c.outstandingOnly || b.closing() != 0)
            out.push_back(std::move(b));
    // std::map already orders by name; the number breaks no tie (names are
    // unique per side), but keep the order defined if that ever changes.
    std::stable_sort(out.begin(), out.end(), [](const CompanyBalance& a, const CompanyBalance& b) {
        return a.name != b.name ? a.name < b.name : a.number < b.number;
    });
    return out;
}

CompanyLedger CompanyDetail(const Db& db, LedgerSide side, const QString& companyName, const DateRange& period,
                            Feedback* feedback)
{
    ReadTransaction read(db);
    CompanyLedger l;
    {
        QSqlQuery q = db.exec(QStringLiteral("Select CNo,QiChuS from Company where CTag=? and CName=?"),
                              {int(side), companyName});
        // No match leaves companyFound false, the number empty and the opening 0; the documents
        // are still read by name.
        if (q.next()) {
            l.companyFound = true;
            l.number = q.value(0).toString();
            l.opening = q.value(1).isNull() ? 0 : ToCents(q.value(1).toDouble());
        }
    }
    QHash<QString, Sums> before;
    sumBefore(db, side, period.from, &companyName, before, feedback);
    l.opening += before.value(companyName).net();

    // (date, number) -> line; documents of one day and number make one line.
    std::map<std::pair<QDate, QString>, LedgerLine> lines;
    const std::vector<LedgerSource>& sources = LedgerSources(side);
    int done = 0;
    for (const LedgerSource& s : sources) {
        ThrowIfCanceled(feedback);
        // Params follow the placeholders: the company name, then the status for countedCondition,
        // then the period's range values.
        QVariantList params{companyName, s.status};
        params += Dialect::dateRangeParams(period);
        QSqlQuery q = db.exec(QStringLiteral("Select OrderDate,%1,Sum(%2) from %3 where %4=? and %5 and %6 "
                                             "Group by OrderDate,%1")
                                  .arg(s.numberColumn, s.centsExpression(db.dialect()), s.table, s.companyColumn,
                                       countedCondition(s), Dialect::dateRangeCondition(QStringLiteral("OrderDate"))),
                              params);
        while (q.next()) {
            const QDate date = toDate(q.value(0));
            const QString no = q.value(1).toString();
            // For example, a sale and a receipt both numbered 0001 on one day add their increase
            // and paid into the same line.
            LedgerLine& line = lines[{date, no}];
            line.date = date;
            line.orderNo = no;
            addTo(line.increase, line.decrease, line.paid, s.role, centsOf(q.value(2)));
        }
        if (feedback)
            feedback->setProgress(100.0 * ++done / double(sources.size()));
    }
    // The map iterates by date, then number, and the running balance follows that order: an
    // opening of 10000, an increase of 5000 and then 3000 paid give 15000, then 12000.
    qint64 balance = l.opening;
    for (auto& [key, line] : lines) {
        balance += line.increase - line.decrease - line.paid;
        line.balance = balance;
        l.increase += line.increase;
        l.decrease += line.decrease;
        l.paid += line.paid;
        l.lines.push_back(std::move(line));
    }
    return l;
}

}  // namespace qf
