/*
 * Keeps a month's wage sheet as GongZ rows, one per employee, each also carrying the month, pay
 * date, full-day count and posting flag. PayrollStore loads a month into a PaySheet, saves a sheet
 * by deleting and reinserting the month's rows, deletes a month, posts it by setting Flag to 1,
 * and copies it to the next month. Each write runs in a transaction after LockWageSheet on a
 * per-month key and refuses months already posted. Save, remove and post compare affected row
 * counts to detect another workstation's change.
 */
#include "finance/payroll.h"

#include "common/format.h"
#include "common/refusal.h"
#include "finance/sheetlock.h"

#include <QHash>

namespace qf {

namespace {

// Nineteen columns, in the order the save insert binds them; Flag is added separately.
const QString kColumns = QStringLiteral(
    "GZMonth,FaFDate,ChuQDay,ENo,EName,JBGongZ,XYGongZ,QQGongZ,EmpChuQDay,YFJBGongZ,YFXYGongZ,YFQQGongZ,"
    "JBFei,BuZ,PeiXFei,SheBFei,ChuBFei,LastMoney,Remark");
// The same columns without GZMonth and FaFDate: copyToNextMonth binds the new month itself and
// leaves the pay date empty.
const QString kAmountColumns = QStringLiteral(
    "ChuQDay,ENo,EName,JBGongZ,XYGongZ,QQGongZ,EmpChuQDay,YFJBGongZ,YFXYGongZ,YFQQGongZ,JBFei,BuZ,"
    "PeiXFei,SheBFei,ChuBFei,LastMoney,Remark");

QString inMonth() { return QStringLiteral(" where ") + Dialect::dateRangeCondition(QStringLiteral("GZMonth")); }
QVariantList monthParams(const QDate& m) { return Dialect::dateRangeParams(Dialect::monthRange(m.year(), m.month())); }
// Every write for a month locks the same key; for example, April 2026 uses GongZ:2026-04.
QString lockKey(const QDate& m) { return QStringLiteral("GongZ:") + m.toString(QStringLiteral("yyyy-MM")); }

qint64 cents(const std::optional<double>& v)
{
    qint64 c = 0;
    // A missing value, or one ScaledRound reports false for, counts as 0 cents.
    return v && ScaledRound(*v, 2, &c) ? c : 0;
}

// An empty cell is stored as 0, rounded by roundMoney.
QVariant money(const std::optional<double>& v) { return roundMoney(v.value_or(0)); }

const QString kPosted = QStringLiteral("本月工资单已入账，不能修改！");
const QString kChanged = QStringLiteral("此月工资单已被其他用户修改或删除，请重新查询！");

}  // namespace

double PayNetPay(const PayRow& r)
{
    // Summing whole cents avoids floating drift. YFJBGongZ 3000, JBFei 200.50 and SheBFei 300 give
    // 300000 + 20050 - 30000 = 290050, returned as 2900.50.
    const qint64 plus = cents(r.YFJBGongZ) + cents(r.YFXYGongZ) + cents(r.YFQQGongZ) + cents(r.JBFei) + cents(r.BuZ);
    const qint64 minus = cents(r.PeiXFei) + cents(r.SheBFei) + cents(r.ChuBFei);
    return double(plus - minus) / 100.0;
}

std::optional<std::pair<QString, QString>> FindPayrollEmployee(const Db& db, const QString& text, bool byName)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // By name, the text becomes a prefix pattern under the dialect's like condition; by number, it
    // must match ENo exactly. Employee t01 is never returned.
    const QString where = byName ? db.dialect().likeCondition(QStringLiteral("EName")) : QStringLiteral("ENo=?");
    const auto rows = db.records(QStringLiteral("Select ENo,EName from Employee where ENo<>'t01' and ") + where +
                                     QStringLiteral(" order by ENo") + db.dialect().limit(1),
                                 {byName ? Dialect::prefixPattern(t) : t});
    // Only the first match in ENo order is taken, because of the limit of 1.
    if (rows.empty())
        return std::nullopt;
    return std::make_pair(rows.front().value(0).toString(), rows.front().value(1).toString());
}

std::optional<PaySheet> PayrollStore::load(const QDate& month) const
{
    const auto rows = m_db.records(QStringLiteral("Select * from GongZ") + inMonth() + QStringLiteral(" order by ENo,rid"),
                                   monthParams(month));
    if (rows.empty())
        return std::nullopt;
    PaySheet s;
    // Header values are read from the first row; save writes the same ones on every row.
    s.month = QDate(month.year(), month.month(), 1);
    s.payDate = toDate(rows.front().value(QStringLiteral("FaFDate")));
    s.fullDays = rows.front().value(QStringLiteral("ChuQDay")).toDouble();
    s.posted = rows.front().value(QStringLiteral("Flag")).toInt() == 1;
    for (const QSqlRecord& q : rows) {
        // Keeps a null column as an empty optional, so an empty cell reloads as empty rather than
        // 0.
        auto num = [&q](const char* c) -> std::optional<double> {
            const QVariant v = q.value(QLatin1String(c));
            if (v.isNull())
                return std::nullopt;
            return v.toDouble();
        };
        PayRow r;
        r.ENo = q.value(QStringLiteral("ENo")).toString();
        r.EName = q.value(QStringLiteral("EName")).toString();
        r.JBGongZ = num("JBGongZ");
        r.XYGongZ = num("XYGongZ");
        r.QQGongZ = num("QQGongZ");
        r.EmpChuQDay = num("EmpChuQDay");
        r.YFJBGongZ = num("YFJBGongZ");
        r.YFXYGongZ = num("YFXYGongZ");
        r.YFQQGongZ = num("YFQQGongZ");
        r.JBFei = num("JBFei");
        r.BuZ = num("BuZ");
        r.PeiXFei = num("PeiXFei");
        r.SheBFei = num("SheBFei");
        r.ChuBFei = num("ChuBFei");
        r.LastMoney = q.value(QStringLiteral("LastMoney")).toDouble();
        r.Remark = q.value(QStringLiteral("Remark")).toString();
        s.rows.push_back(std::move(r));
    }
    return s;
}

bool PayrollStore::monthExists(const QDate& month) const
{
    return m_db.exists(QStringLiteral("Select 1 from GongZ") + inMonth(), monthParams(month));
}

void PayrollStore::checkEmployees(const PaySheet& sheet) const
{
    // Every row's 工号 and 姓名 are one employee's (never t01's).
    QHash<QString, QString> names;
    // All employees are read once into a hash, so each row costs a single lookup.
    QSqlQuery q = m_db.exec(QStringLiteral("Select ENo,EName from Employee where ENo<>'t01'"));
    while (q.next())
        names.insert(q.value(0).toString(), q.value(1).toString());
    const QString grid = QStringLiteral("sGrid");
    for (int i = 0; i < int(sheet.rows.size()); ++i) {
        const PayRow& r = sheet.rows[size_t(i)];
        const auto it = names.constFind(r.ENo);
        if (it == names.constEnd())
            throw Refusal(QStringLiteral("请输入正确的工号！"), grid).onCell(i, QStringLiteral("ENo"));
        if (it.value() != r.EName)
            throw Refusal(QStringLiteral("工号“%1”是“%2”的，请输入正确的姓名！").arg(r.ENo, it.value()), grid)
                .onCell(i, QStringLiteral("EName"));
    }
}

void PayrollStore::check(const PaySheet& sheet)
{
    const QString grid = QStringLiteral("sGrid");
    // Checks run in grid order and stop at the first failure, which sends the operator to the
    // first missing cell.
    if (!sheet.month.isValid())
        throw Refusal(QStringLiteral("请输入正确的年月！"), QStringLiteral("cboMonth"));
    // A sheet without rows would delete the month: its empty first row is refused.
    if (sheet.rows.empty())
        throw Refusal(QStringLiteral("员工编号不能为空！"), grid).onCell(0, QStringLiteral("ENo"));
    for (int i = 0; i < int(sheet.rows.size()); ++i) {
        const PayRow& r = sheet.rows[size_t(i)];
        if (r.ENo.trimmed().isEmpty())
            throw Refusal(QStringLiteral("员工编号不能为空！"), grid).onCell(i, QStringLiteral("ENo"));
        if (r.EName.trimmed().isEmpty())
            throw Refusal(QStringLiteral("员工姓名不能为空！"), grid).onCell(i, QStringLiteral("EName"));
        if (!r.JBGongZ)
            throw Refusal(QStringLiteral("基本工资不能为空！"), grid).onCell(i, QStringLiteral("JBGongZ"));
        if (!r.EmpChuQDay)
            throw Refusal(QStringLiteral("出勤天数不能为空！"), grid).onCell(i, QStringLiteral("EmpChuQDay"));
        if (!r.YFJBGongZ)
            throw Refusal(QStringLiteral("应发的基本工资不能为空！"), grid).onCell(i, QStringLiteral("YFJBGongZ"));
    }
}

void PayrollStore::save(PaySheet& sheet, bool loadedWithRows) const
{
    // check tests the trimmed text, so whitespace-only numbers and names are refused before the
    // trimming below.
    check(sheet);
    sheet.month = QDate(sheet.month.year(), sheet.month.month(), 1);
    for (PayRow& r : sheet.rows) {
        r.ENo = r.ENo.trimmed();
        r.EName = r.EName.trimmed();
        // LastMoney is always recomputed from the items here, replacing whatever value the row
        // held.
        r.LastMoney = PayNetPay(r);
    }
    // Runs before the transaction opens, so this employee read is not under the month's lock.
    checkEmployees(sheet);
    Transaction tx(m_db);
    LockWageSheet(m_db, lockKey(sheet.month));
    if (m_db.exists(QStringLiteral("Select 1 from GongZ") + inMonth() + QStringLiteral(" and Flag<>0"),
                    monthParams(sheet.month)))
        throw Refusal(kPosted);
    // The whole month is replaced: all of its rows are deleted and the sheet's rows are inserted
    // anew.
    const int removed = m_db.execute(QStringLiteral("Delete from GongZ") + inMonth(), monthParams(sheet.month));
    // Adding a month another workstation has saved meanwhile, or editing one
    // it has deleted: the operator's sheet would silently replace or revive it.
    if ((removed > 0) != loadedWithRows)
        throw Refusal(kChanged);
    const QString insert = QStringLiteral("Insert into GongZ(") + kColumns +
                           QStringLiteral(",Flag) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)");
    for (const PayRow& r : sheet.rows) {
        // An invalid pay date is bound as a null QVariant. Quantities go through roundQty and
        // amounts through money, so empty cells store 0.
        m_db.execute(insert, {sheet.month, sheet.payDate.isValid() ? QVariant(sheet.payDate) : QVariant(),
                              roundQty(sheet.fullDays), r.ENo, r.EName, money(r.JBGongZ), money(r.XYGongZ),
                              money(r.QQGongZ), roundQty(r.EmpChuQDay.value_or(0)), money(r.YFJBGongZ),
                              money(r.YFXYGongZ), money(r.YFQQGongZ), money(r.JBFei), money(r.BuZ),
                              money(r.PeiXFei), money(r.SheBFei), money(r.ChuBFei), r.LastMoney, r.Remark});
    }
    tx.commit();
    // Every inserted row has Flag 0, so the saved sheet is unposted.
    sheet.posted = false;
}

void PayrollStore::remove(const QDate& month) const
{
    Transaction tx(m_db);
    LockWageSheet(m_db, lockKey(month));
    if (m_db.exists(QStringLiteral("Select 1 from GongZ") + inMonth() + QStringLiteral(" and Flag<>0"), monthParams(month)))
        throw Refusal(QStringLiteral("本月工资单已入账，不能删除！"));
    // Nothing deleted means the month no longer has rows since it was shown.
    if (m_db.execute(QStringLiteral("Delete from GongZ") + inMonth(), monthParams(month)) == 0)
        throw Refusal(kChanged);
    tx.commit();
}

void PayrollStore::post(const QDate& month) const
{
    Transaction tx(m_db);
    LockWageSheet(m_db, lockKey(month));
    if (m_db.exists(QStringLiteral("Select 1 from GongZ") + inMonth() + QStringLiteral(" and Flag<>0"), monthParams(month)))
        throw Refusal(QStringLiteral("本月工资单已入账！"));
    // Only unposted rows are flagged, so zero updated rows means the month has no rows any more.
    if (m_db.execute(QStringLiteral("Update GongZ set Flag=1") + inMonth() + QStringLiteral(" and Flag=0"),
                     monthParams(month)) == 0)
        throw Refusal(kChanged);
    tx.commit();
}

QDate PayrollStore::copyToNextMonth(const QDate& month) const
{
    const QDate from(month.year(), month.month(), 1);
    const QDate next = from.addMonths(1);
    Transaction tx(m_db);
    // The lock and the existence test are on the next month, the one this writes.
    LockWageSheet(m_db, lockKey(next));
    if (monthExists(next))
        throw Refusal(QStringLiteral("对不起，下个月的工资单已经存在！"));
    // Row by row with bound values: a date bound in a select list has no
    // type on PostgreSQL.
    const auto rows = m_db.records(QStringLiteral("Select ") + kAmountColumns + QStringLiteral(" from GongZ") + inMonth() +
                                       QStringLiteral(" order by ENo,rid"),
                                   monthParams(from));
    if (rows.empty())
        throw Refusal(kChanged);
    // Counts the columns from the commas: 16 commas give 17, so the insert gets one placeholder
    // for the month plus 17.
    const int n = int(kAmountColumns.count(QLatin1Char(','))) + 1;
    const QString insert = QStringLiteral("Insert into GongZ(GZMonth,") + kAmountColumns + QStringLiteral(",Flag) values(?") +
                           QStringLiteral(",?").repeated(n) + QStringLiteral(",0)");
    for (const QSqlRecord& q : rows) {
        // The month comes first, then the row's values in kAmountColumns order, matching the
        // insert's column list.
        QVariantList values{next};
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        m_db.execute(insert, values);
    }
    tx.commit();
    return next;
}

}  // namespace qf
