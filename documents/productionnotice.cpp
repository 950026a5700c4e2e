/*
 * Reads and writes production notices in the JHOrder table. The three readers share one column
 * list and one sort order, and all go through read(), which maps columns by position. Each write
 * runs in a Transaction and is checked by its affected row count. A row that no longer exists is
 * refused with one shared message instead of being reported as done.
 */
#include "documents/productionnotice.h"

#include "common/documenttables.h"
#include "common/numbering.h"
#include "common/refusal.h"

#include <QSqlQuery>

namespace qf {

namespace {

// read() takes these by position, 0 for rid through 9 for Tag, so the list and read() must change
// together.
const QString kColumns = QStringLiteral("rid,OrderNo,BDate,EDate,ZuB,GongZ,Remark,Pic,Operator,Tag");
// rid comes last, so notices with the same date, group and kind of work keep a stable order.
const QString kOrder = QStringLiteral(" order by BDate desc,ZuB,GongZ,rid");

// Drains the query it is given; no rows gives an empty vector.
std::vector<ProductionNotice> read(QSqlQuery q)
{
    std::vector<ProductionNotice> out;
    while (q.next()) {
        ProductionNotice n;
        n.rid = q.value(0).toLongLong();
        n.orderNo = q.value(1).toString();
        n.scheduled = toDate(q.value(2));
        n.due = toDate(q.value(3));
        n.group = q.value(4).toString();
        n.work = q.value(5).toString();
        n.remark = q.value(6).toString();
        n.picture = q.value(7).toString();
        n.operatorName = q.value(8).toString();
        n.tag = q.value(9).toInt();
        out.push_back(std::move(n));
    }
    return out;
}

const QString& goneMessage()
{
    // Built on first use and shared by the update, delete and finish refusals.
    static const QString m = QStringLiteral("此单已被删除，请刷新！");
    return m;
}

}  // namespace

std::vector<ProductionNotice> OpenNotices(const Db& db)
{
    return read(db.exec(QStringLiteral("Select ") + kColumns + QStringLiteral(" from JHOrder where Tag=?") + kOrder,
                        {int(NoticeStatus::Open)}));
}

std::vector<ProductionNotice> FindNotices(const Db& db, const NoticeSearch& s)
{
    // The date range on BDate comes first. Each of number, group and work adds an equality test
    // only when it is not blank after trimming, and the trimmed text is compared. For example, a
    // group of "A" alone adds " and ZuB=?" with "A".
    QString sql = QStringLiteral("Select ") + kColumns + QStringLiteral(" from JHOrder where ") +
                  Dialect::dateRangeCondition(QStringLiteral("BDate"));
    QVariantList params = Dialect::dateRangeParams({s.from, s.to});
    auto exact = [&](const QString& value, const char* column) {
        if (value.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral("=?");
        params << value.trimmed();
    };
    exact(s.orderNo, "OrderNo");
    exact(s.group, "ZuB");
    exact(s.work, "GongZ");
    // Tag is always tested, so a search returns either open notices or finished ones, never both.
    sql += QStringLiteral(" and Tag=?") + kOrder;
    params << (s.finished ? int(NoticeStatus::Finished) : int(NoticeStatus::Open));
    return read(db.exec(sql, params));
}

std::optional<ProductionNotice> LoadNotice(const Db& db, qint64 rid)
{
    // The first matching row is taken; no row gives nullopt.
    std::vector<ProductionNotice> found =
        read(db.exec(QStringLiteral("Select ") + kColumns + QStringLiteral(" from JHOrder where rid=?"), {rid}));
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

void SaveNotice(const Db& db, ProductionNotice& n, const QString& operatorName)
{
    // Both checks run before the transaction opens, so a refusal writes nothing.
    if (n.orderNo.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请先点增加按钮,再保存！"), QStringLiteral("btnAdd"));
    if (n.group.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请输入组别！"), QStringLiteral("cboZuB"));
    // Holds BDate, EDate, ZuB, GongZ, Remark, Pic and Operator in that order. The insert puts the
    // number in front of them, and the update adds the rid after them.
    const QVariantList values{n.scheduled, n.due, n.group.trimmed(), n.work.trimmed(), n.remark, n.picture,
                              operatorName};
    Transaction tx(db);
    if (n.rid == 0) {
        qint64 rid = 0;
        // InsertWithOrderNo hands the lambda the number to try and returns the number it stored,
        // which can differ from the one shown. The lambda sets rid each time it runs.
        const QString no = InsertWithOrderNo(db, Kind::JHOrder, n.orderNo.trimmed(), [&](const QString& number) {
            rid = db.insertReturningId(
                QStringLiteral("Insert into JHOrder(OrderNo,BDate,EDate,ZuB,GongZ,Remark,Pic,Operator,Tag) "
                               "values(?,?,?,?,?,?,?,?,0)"),
                QStringLiteral("rid"), QVariantList{number} + values);
        });
        // n changes only after the commit, so a failed insert leaves the caller's notice with rid
        // 0 and its shown number.
        tx.commit();
        n.rid = rid;
        n.orderNo = no;
        n.tag = NoticeStatus::Open;
    } else {
        const int changed = db.execute(
            QStringLiteral("Update JHOrder set BDate=?,EDate=?,ZuB=?,GongZ=?,Remark=?,Pic=?,Operator=? where rid=?"),
            values + QVariantList{n.rid});
        // No updated row means the notice was deleted meanwhile; the refusal is thrown before the
        // commit.
        if (changed != 1)
            throw Refusal(goneMessage());
        tx.commit();
    }
    // Set on both paths, matching the Operator column just written.
    n.operatorName = operatorName;
}

void DeleteNotice(const Db& db, qint64 rid)
{
    Transaction tx(db);
    // Any count other than 1 is refused, so a vanished notice is never reported as deleted.
    if (db.execute(QStringLiteral("Delete from JHOrder where rid=?"), {rid}) != 1)
        throw Refusal(goneMessage());
    tx.commit();
}

void FinishNotice(const Db& db, qint64 rid)
{
    Transaction tx(db);
    // Refused when no row is updated for this rid.
    if (db.execute(QStringLiteral("Update JHOrder set Tag=? where rid=?"), {int(NoticeStatus::Finished), rid}) != 1)
        throw Refusal(goneMessage());
    tx.commit();
}

}  // namespace qf
