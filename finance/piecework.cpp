/*
 * Finds process steps and employees for the piece-rate journal and reads, checks, writes and posts
 * one employee's month of lines in GZOrder. save, remove and post each open a transaction, take
 * the month's lock, refuse if any of the employee's lines is posted, then delete, insert or update
 * and commit; the count of rows touched shows whether the month was changed elsewhere since it was
 * loaded. postMonth takes the same lock to post the whole month at once. Wages are computed by
 * LineWage before the lines are written, never taken from the screen.
 */
#include "finance/piecework.h"

#include "common/refusal.h"
#include "finance/sheetlock.h"
#include "session/currentoperator.h"

namespace qf {

namespace {

// The month condition comes first in the SQL, so its parameters must precede ENo in every
// parameter list.
QString inMonth() { return QStringLiteral(" where ") + Dialect::dateRangeCondition(QStringLiteral("GZMonth")); }
QVariantList monthParams(const QDate& m) { return Dialect::dateRangeParams(Dialect::monthRange(m.year(), m.month())); }
// Posting a whole month and saving one employee's month exclude each other:
// both take the month's lock.
QString lockKey(const QDate& m) { return QStringLiteral("GZOrder:") + m.toString(QStringLiteral("yyyy-MM")); }

// Shown when the count of rows deleted or updated does not match what the screen loaded.
const QString kChanged = QStringLiteral("此员工本月计件工资流水账已被其他用户修改或删除，请重新查询！");

std::optional<double> num(const QVariant& v)
{
    // A NULL column stays no value rather than 0, so an empty cell loads back empty.
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

}  // namespace

std::optional<double> WageDeduction(const WageLine& l)
{
    // Example: 2 scrapped pieces at cost 3.5 give a deduction of 7.
    if (!l.FPCount || !l.CenBen)
        return std::nullopt;
    return roundMoney(*l.FPCount * *l.CenBen);
}

std::optional<double> LineWage(const WageLine& l)
{
    const std::optional<double> d = WageDeduction(l);
    // Empty also when the deduction is; with price 1.2, 100 pieces, multiplier 1.5 and a deduction
    // of 7, the wage is 180 - 7 = 173.
    if (!l.Price || !l.GXCount || !l.BeiShu || !d)
        return std::nullopt;
    return roundMoney(*l.Price * *l.GXCount * *l.BeiShu - *d);
}

std::optional<ProcessStep> FindProcessStep(const Db& db, const QString& text, bool byName)
{
    const QString t = text.trimmed();
    // Blank text finds nothing without a query.
    if (t.isEmpty())
        return std::nullopt;
    // By name, a prefix match through the dialect's LIKE condition; by number, an exact match. The
    // lowest GXNo among the matches wins.
    const QString where = byName ? db.dialect().likeCondition(QStringLiteral("GXName")) : QStringLiteral("GXNo=?");
    const auto rows = db.records(QStringLiteral("Select GXNo,GXName,Price,CenBen from GongXu where ") + where +
                                     QStringLiteral(" order by GXNo") + db.dialect().limit(1),
                                 {byName ? Dialect::prefixPattern(t) : t});
    if (rows.empty())
        return std::nullopt;
    const QSqlRecord& q = rows.front();
    // A NULL price or cost reads as 0 here.
    return ProcessStep{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
}

std::optional<std::pair<QString, QString>> FindWageEmployee(const Db& db, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The text is bound three times: an employee whose number equals it sorts before one whose
    // full name does, then by ENo.
    const auto rows = db.records(QStringLiteral("Select ENo,EName from Employee where ENo<>'t01' and (ENo=? or EName=?) "
                                                "order by case when ENo=? then 0 else 1 end,ENo") +
                                     db.dialect().limit(1),
                                 {t, t, t});
    if (rows.empty())
        return std::nullopt;
    return std::make_pair(rows.front().value(0).toString(), rows.front().value(1).toString());
}

QStringList WageEmployeeNames(const Db& db)
{
    QStringList names;
    for (const QSqlRecord& q : db.records(QStringLiteral("Select EName from Employee where ENo<>'t01' order by ENo")))
        names << q.value(0).toString();
    return names;
}

std::optional<WageSheet> PieceworkStore::load(const QDate& month, const QString& eno) const
{
    QVariantList params = monthParams(month);
    params << eno;
    // Lines come back in rid order, the order they were entered.
    const auto rows = m_db.records(QStringLiteral("Select * from GZOrder") + inMonth() + QStringLiteral(" and ENo=? order by rid"),
                                   params);
    if (rows.empty())
        return std::nullopt;
    WageSheet s;
    s.month = QDate(month.year(), month.month(), 1);
    s.ENo = eno;
    // Name and posted state are read from the first line only.
    s.EName = rows.front().value(QStringLiteral("EName")).toString();
    s.posted = rows.front().value(QStringLiteral("Tag")).toInt() == 1;
    for (const QSqlRecord& q : rows) {
        WageLine l;
        l.GZDay = q.value(QStringLiteral("GZDay")).toString();
        l.PGNo = q.value(QStringLiteral("PGNo")).toString();
        l.GXNo = q.value(QStringLiteral("GXNo")).toString();
        l.GXName = q.value(QStringLiteral("GXName")).toString();
        l.Price = num(q.value(QStringLiteral("Price")));
        l.GXCount = num(q.value(QStringLiteral("GXCount")));
        l.BeiShu = num(q.value(QStringLiteral("BeiShu")));
        l.FPCount = num(q.value(QStringLiteral("FPCount")));
        l.CenBen = num(q.value(QStringLiteral("CenBen")));
        // HJMoney is read as stored; save computes it again.
        l.HJMoney = num(q.value(QStringLiteral("HJMoney")));
        s.lines.push_back(std::move(l));
    }
    return s;
}

void PieceworkStore::check(const WageSheet& sheet)
{
    if (!sheet.month.isValid())
        throw Refusal(QStringLiteral("请输入正确的年月！"), QStringLiteral("cboMonth"));
    const QString grid = QStringLiteral("sGrid");
    // A sheet without lines would delete the month: its empty first line is refused.
    if (sheet.lines.empty())
        throw Refusal(QStringLiteral("工序号不能为空！"), grid).onCell(0, QStringLiteral("GXNo"));
    for (int i = 0; i < int(sheet.lines.size()); ++i) {
        const WageLine& l = sheet.lines[size_t(i)];
        const struct {
            bool empty;
            const char* message;
            const char* column;
        } required[] = {
            {l.GXNo.trimmed().isEmpty(), "工序号不能为空！", "GXNo"},
            {l.GXName.trimmed().isEmpty(), "工序名称不能为空！", "GXName"},
            {!l.Price, "单价天数不能为空！", "Price"},
            {!l.GXCount, "数量天数不能为空！", "GXCount"},
            {!l.BeiShu, "倍数天数不能为空！", "BeiShu"},
            {!l.FPCount, "废品数量不能为空！", "FPCount"},
            {!l.CenBen, "成本价不能为空！", "CenBen"},
        };
        // Columns are checked left to right on each line, so the refusal names the first empty
        // cell of the first incomplete line.
        for (const auto& r : required)
            if (r.empty)
                throw Refusal(QString::fromUtf8(r.message), grid).onCell(i, QLatin1String(r.column));
    }
    // The employee box is checked only after every line passes.
    if (sheet.ENo.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请输入员工编号或姓名！"), QStringLiteral("cboEmployee"));
}

void PieceworkStore::save(WageSheet& sheet, bool loadedWithLines, const CurrentOperator& op) const
{
    // Checked before the transaction, so an incomplete sheet takes no lock.
    check(sheet);
    sheet.month = QDate(sheet.month.year(), sheet.month.month(), 1);
    // Because check has required every factor, each line gets a computed wage, whatever HJMoney
    // held before.
    for (WageLine& l : sheet.lines)
        l.HJMoney = LineWage(l);
    QVariantList key = monthParams(sheet.month);
    key << sheet.ENo;
    Transaction tx(m_db);
    // Taken before the posted test so a posting of the same month cannot run between the test and
    // the writes.
    LockWageSheet(m_db, lockKey(sheet.month));
    if (m_db.exists(QStringLiteral("Select 1 from GZOrder") + inMonth() + QStringLiteral(" and ENo=? and Tag<>0"), key))
        throw Refusal(QStringLiteral("本月工资流水账已入账，不能修改！"));
    const int removed = m_db.execute(QStringLiteral("Delete from GZOrder") + inMonth() + QStringLiteral(" and ENo=?"), key);
    // A sheet loaded with lines that now deletes none was deleted elsewhere; a new sheet that
    // deletes some was saved elsewhere meanwhile. Either way the throw leaves the transaction
    // uncommitted.
    if ((removed > 0) != loadedWithLines)
        throw Refusal(kChanged);
    for (const WageLine& l : sheet.lines) {
        // The factors are dereferenced without a test because check required them; GXNo and GXName
        // are stored trimmed and every line starts unposted.
        m_db.execute(QStringLiteral("Insert into GZOrder(GZMonth,ENo,EName,GZDay,PGNo,GXNo,GXName,Price,GXCount,BeiShu,"
                                    "FPCount,CenBen,HJMoney,Operator,Tag) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
                     {sheet.month, sheet.ENo, sheet.EName, l.GZDay, l.PGNo, l.GXNo.trimmed(), l.GXName.trimmed(),
                      roundQty(*l.Price), roundQty(*l.GXCount), roundQty(*l.BeiShu), roundQty(*l.FPCount),
                      roundQty(*l.CenBen), l.HJMoney ? QVariant(*l.HJMoney) : QVariant(), op.EName});
    }
    tx.commit();
    // The sheet counts as unposted only once the commit has succeeded.
    sheet.posted = false;
}

void PieceworkStore::remove(const QDate& month, const QString& eno) const
{
    QVariantList key = monthParams(month);
    key << eno;
    Transaction tx(m_db);
    LockWageSheet(m_db, lockKey(month));
    if (m_db.exists(QStringLiteral("Select 1 from GZOrder") + inMonth() + QStringLiteral(" and ENo=? and Tag<>0"), key))
        throw Refusal(QStringLiteral("本月工资单已入账，不能删除！"));
    // No rows deleted means the month was deleted elsewhere since it was loaded.
    if (m_db.execute(QStringLiteral("Delete from GZOrder") + inMonth() + QStringLiteral(" and ENo=?"), key) == 0)
        throw Refusal(kChanged);
    tx.commit();
}

void PieceworkStore::post(const QDate& month, const QString& eno) const
{
    QVariantList key = monthParams(month);
    key << eno;
    Transaction tx(m_db);
    LockWageSheet(m_db, lockKey(month));
    if (m_db.exists(QStringLiteral("Select 1 from GZOrder") + inMonth() + QStringLiteral(" and ENo=? and Tag<>0"), key))
        throw Refusal(QStringLiteral("本月工资流水账已入账！"));
    // Only unposted lines are updated; none left means the month was deleted meanwhile.
    if (m_db.execute(QStringLiteral("Update GZOrder set Tag=1") + inMonth() + QStringLiteral(" and ENo=? and Tag=0"), key) == 0)
        throw Refusal(kChanged);
    tx.commit();
}

int PieceworkStore::postMonth(const QDate& month) const
{
    Transaction tx(m_db);
    LockWageSheet(m_db, lockKey(month));
    // No refusal when nothing is unposted: the count is then 0.
    const int n = m_db.execute(QStringLiteral("Update GZOrder set Tag=1") + inMonth() + QStringLiteral(" and Tag=0"),
                               monthParams(month));
    tx.commit();
    return n;
}

}  // namespace qf
