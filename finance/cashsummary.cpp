/*
 * Builds one month's summary of the six amount columns. For each source, in column order, it
 * queries the posted daily sums inside the month; for the two cash-moving sources it also sums
 * everything posted before the month. Each query result becomes whole cents and is collected in
 * date-keyed maps of amounts and signed cash moves. These maps are then walked in date order to
 * carry the cash forward from the opening and to add up the column totals. InitialCash and
 * SetInitialCash read and write the stored starting amount that the opening builds on.
 */
#include "finance/cashsummary.h"

#include "common/documenttables.h"
#include "common/feedback.h"
#include "common/refusal.h"
#include "finance/ledger.h"

#include <map>

namespace qf {

namespace {

// A source of one amount column: the table, its posted status and whether
// it moves the cash (+1 in, -1 out, 0 not).
struct CashSource {
    LedgerSource source;
    int cashSign = 0;
};

LedgerSource allMoneyOf(const QString& table, const QString& statusColumn)
{
    LedgerSource s;
    s.table = table;
    s.statusColumn = statusColumn;
    s.status = 1;
    s.onAccountOnly = false;  // cash-settled documents are counted here
    s.plus = {QStringLiteral("AllMoney")};
    return s;
}

LedgerSource documentOf(int kind)
{
    return allMoneyOf(documentTablesOf(kind)->header, QStringLiteral("Tag"));
}

// In the order of CashColumn.
const std::array<CashSource, CashColumn::Count>& cashSources()
{
    // Built on the first call and shared by every later run.
    static const std::array<CashSource, CashColumn::Count> sources{{
        {documentOf(Kind::OutOrder), 0},
        {documentOf(Kind::BackOrder), 0},
        {allMoneyOf(QStringLiteral("Receipt"), QStringLiteral("Flag")), 1},
        {documentOf(Kind::InOrderC), 0},
        {documentOf(Kind::BackOrderC), 0},
        {documentOf(Kind::ZCOrder), -1},
    }};
    return sources;
}

qint64 centsOf(const QVariant& v)
{
    // A null sum (no matching rows) counts as 0; any other value is rounded to a whole number of
    // cents.
    return v.isNull() ? 0 : qRound64(v.toDouble());
}

}  // namespace

CashMonth MonthCashSummary(const Db& db, int year, int month, Feedback* feedback)
{
    CashMonth m;
    m.first = QDate(year, month, 1);
    // QDate rejects a month outside 1–12, so such input is refused before any query runs.
    if (!m.first.isValid())
        throw Refusal(QStringLiteral("请输入正确的年月！"), QStringLiteral("cboYear"));
    const DateRange period = Dialect::monthRange(year, month);
    const QString from = m.first.toString(QStringLiteral("yyyy-MM-dd"));

    ReadTransaction read(db);
    m.initial = InitialCash(db);
    m.opening = m.initial;
    std::map<QDate, CashDay> days;
    std::map<QDate, qint64> cashMoves;
    int done = 0;
    for (int c = 0; c < int(CashColumn::Count); ++c) {
        ThrowIfCanceled(feedback);
        const CashSource& cs = cashSources()[size_t(c)];
        const LedgerSource& s = cs.source;
        const QString status = s.statusColumn + QStringLiteral("=?");
        const QString cents = s.centsExpression(db.dialect());
        // Only cash-moving sources need their total before the month. For example, an initial
        // 100000 cents, earlier receipts of 50000 and earlier vouchers of 20000 give an opening of
        // 130000.
        if (cs.cashSign != 0) {
            const QVariant before = db.scalar(
                QStringLiteral("Select Sum(%1) from %2 where %3 and OrderDate < ?").arg(cents, s.table, status),
                {s.status, from});
            m.opening += cs.cashSign * centsOf(before);
        }
        QVariantList params{s.status};
        params += Dialect::dateRangeParams(period);
        QSqlQuery q = db.exec(QStringLiteral("Select OrderDate,Sum(%1) from %2 where %3 and %4 Group by OrderDate")
                                  .arg(cents, s.table, status, Dialect::dateRangeCondition(QStringLiteral("OrderDate"))),
                              params);
        while (q.next()) {
            const QDate date = toDate(q.value(0));
            CashDay& day = days[date];
            day.date = date;
            const qint64 amount = centsOf(q.value(1));
            day.amounts[size_t(c)] += amount;
            cashMoves[date] += cs.cashSign * amount;
        }
        if (feedback)
            feedback->setProgress(100.0 * ++done / double(CashColumn::Count));
    }
    qint64 cash = m.opening;
    for (auto& [date, day] : days) {
        // std::map iterates in date order, so the running cash follows the calendar. With an
        // opening of 130000, a day with 3000 received and 1000 paid ends at 132000.
        cash += cashMoves[date];
        day.cash = cash;
        for (size_t c = 0; c < day.amounts.size(); ++c)
            m.totals[c] += day.amounts[c];
        m.days.push_back(day);
    }
    m.closing = cash;
    return m;
}

qint64 InitialCash(const Db& db)
{
    const QVariant v = db.scalar(QStringLiteral("Select CSJieCun from CSJieCun"));
    // No row, or a null value, means the initial cash was never set.
    return v.isValid() && !v.isNull() ? ToCents(v.toDouble()) : 0;
}

bool SetInitialCash(const Db& db, qint64 cents)
{
    if (cents < 0)
        throw Refusal(QStringLiteral("请输入大于0的数!"), QStringLiteral("edCSJieCun"));
    Transaction t(db);
    const QVariant value = FromCents(cents);
    // An update that touched no row means the table is empty, so the row is inserted instead.
    if (db.execute(QStringLiteral("Update CSJieCun Set CSJieCun=?"), {value}) == 0)
        db.execute(QStringLiteral("Insert into CSJieCun(CSJieCun) values(?)"), {value});
    // Every row (there should be one) must now hold the value.
    bool stored = false;
    QSqlQuery q = db.exec(QStringLiteral("Select CSJieCun from CSJieCun"));
    while (q.next()) {
        stored = !q.value(0).isNull() && ToCents(q.value(0).toDouble()) == cents;
        if (!stored)
            break;
    }
    // An empty table after the write also leaves stored false, and returning here skips the
    // commit.
    if (!stored)
        return false;
    t.commit();
    return true;
}

}  // namespace qf
