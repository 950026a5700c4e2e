/*
 * Validates receipts and keeps them in the Receipt table, moving each through the statuses 0, 1
 * and 2, and also looks up customers. save checks the required fields first, then inserts under a
 * number that InsertWithReceiptNo settles, or updates a row only while its Flag is still 0.
 * remove, audit and voidReceipt each change exactly one row, guarded by the status that row must
 * have. When a guarded statement touches no row, flag() reads the stored status again, so the
 * Refusal can say whether the receipt is gone or has moved on. ReceiptStore holds only a reference
 * to its Db.
 */
#include "finance/receipt.h"

#include "common/format.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/textfields.h"
#include "session/currentoperator.h"

#include <cmath>

namespace qf {

namespace {

// Used whenever flag() finds no row, meaning the receipt was deleted elsewhere.
const QString kGone = QStringLiteral("此收据已被删除！");

}  // namespace

QString ReceiptStatusText(int flag)
{
    switch (flag) {
    case ReceiptFlag::Unaudited: return QStringLiteral("未审核");
    case ReceiptFlag::Audited: return QStringLiteral("已审核");
    case ReceiptFlag::Voided: return QStringLiteral("已作废");
    // ReceiptFlag::None and any other value give an empty string.
    default: return {};
    }
}

double ParseReceiptAmount(const QString& text)
{
    double v = 0;
    // Blank text gets the same refusal as text that does not parse.
    if (text.trimmed().isEmpty() || !ParseNumberText(text, &v))
        throw Refusal(QStringLiteral("请输入正确的金额！"), QStringLiteral("edAllMoney"));
    // Rounding comes before the range check, so 99999999.996 becomes 100000000.00 and is refused,
    // while 99999999.99 passes; fabs applies the same limit to negative amounts.
    v = roundMoney(v);
    if (std::fabs(v) >= 100000000.0)
        throw Refusal(QStringLiteral("对不起，金额超出范围！"), QStringLiteral("edAllMoney"));
    return v;
}

std::optional<Receipt> ReceiptStore::load(const QString& number) const
{
    // Only the first matching row is read.
    const auto rows = m_db.records(QStringLiteral("Select * from Receipt where ThOrderNo=?"), {number});
    if (rows.empty())
        return std::nullopt;
    const QSqlRecord& q = rows.front();
    Receipt r;
    r.number = q.value(QStringLiteral("ThOrderNo")).toString();
    r.orderDate = toDate(q.value(QStringLiteral("OrderDate")));
    r.customer = q.value(QStringLiteral("Customer")).toString();
    r.handleMan = q.value(QStringLiteral("HandleMan")).toString();
    r.summary1 = q.value(QStringLiteral("Summary1")).toString();
    r.summary2 = q.value(QStringLiteral("Summary2")).toString();
    r.allMoney = roundMoney(q.value(QStringLiteral("AllMoney")).toDouble());
    r.remark = q.value(QStringLiteral("Remark")).toString();
    r.operatorName = q.value(QStringLiteral("Operator")).toString();
    r.flag = q.value(QStringLiteral("Flag")).toInt();
    return r;
}

int ReceiptStore::flag(const QString& number) const
{
    // No row gives an invalid QVariant, which maps to None.
    const QVariant v = m_db.scalar(QStringLiteral("Select Flag from Receipt where ThOrderNo=?"), {number});
    return v.isValid() ? v.toInt() : ReceiptFlag::None;
}

QString ReceiptStore::save(Receipt& r, const CurrentOperator& op, const QString& originalNo) const
{
    struct Required {
        const QString* text;
        const char* message;
        const char* field;
    };
    // Checked in the form's order, so the refusal names the first empty control; text that is only
    // spaces counts as empty.
    const Required required[] = {
        {&r.customer, "请输入单位名称或姓名！", "cboCustomer"},
        {&r.handleMan, "请输入经手人！", "cboHandleMan"},
        {&r.summary1, "请输入摘要！", "edSummary1"},
    };
    for (const Required& q : required)
        if (q.text->trimmed().isEmpty())
            throw Refusal(QString::fromUtf8(q.message), QLatin1String(q.field));
    RefuseNul(r.customer, QStringLiteral("单位名称"), QStringLiteral("cboCustomer"));
    RefuseNul(r.handleMan, QStringLiteral("经手人"), QStringLiteral("cboHandleMan"));
    RefuseNul(r.summary1, QStringLiteral("摘要"), QStringLiteral("edSummary1"));
    RefuseNul(r.summary2, QStringLiteral("摘要"), QStringLiteral("edSummary2"));
    RefuseNul(r.remark, QStringLiteral("备注"), QStringLiteral("edRemark"));
    // The number has no control on the form, so its field name is empty.
    RefuseNul(r.number, QStringLiteral("单号"), QString());
    // Repeats ParseReceiptAmount's limit for amounts that were set without parsing.
    if (std::fabs(roundMoney(r.allMoney)) >= 100000000.0)
        throw Refusal(QStringLiteral("对不起，金额超出范围！"), QStringLiteral("edAllMoney"));

    // Only customer and handler are trimmed; the summaries and remark are stored as typed.
    r.customer = r.customer.trimmed();
    r.handleMan = r.handleMan.trimmed();
    r.allMoney = roundMoney(r.allMoney);
    r.operatorName = op.EName;
    // The Insert puts the number in front of these values; the Update puts it behind them for its
    // where clause.
    const QVariantList values{r.orderDate, r.customer, r.handleMan, r.summary1, r.summary2,
                              r.allMoney, r.remark, r.operatorName};
    if (originalNo.isEmpty()) {
        // The lambda is called with each number tried; the number actually stored is written back
        // to r.number.
        r.number = InsertWithReceiptNo(m_db, r.number, [&](const QString& no) {
            m_db.execute(QStringLiteral("Insert into Receipt(ThOrderNo,OrderDate,Customer,HandleMan,Summary1,Summary2,"
                                        "AllMoney,Remark,Operator) values(?,?,?,?,?,?,?,?,?)"),
                         QVariantList{no} + values);
        });
    } else {
        const int changed = m_db.execute(
            QStringLiteral("Update Receipt set OrderDate=?,Customer=?,HandleMan=?,Summary1=?,Summary2=?,AllMoney=?,"
                           "Remark=?,Operator=? where ThOrderNo=? and Flag=0"),
            values + QVariantList{originalNo});
        // No row changed means the receipt was either deleted or is no longer at Flag 0; flag()
        // tells which.
        if (changed != 1)
            throw Refusal(flag(originalNo) == ReceiptFlag::None ? kGone : QStringLiteral("此单已审核，不能修改！"));
        r.number = originalNo;
    }
    r.flag = ReceiptFlag::Unaudited;
    return r.number;
}

void ReceiptStore::remove(const QString& number) const
{
    if (m_db.execute(QStringLiteral("Delete from Receipt where ThOrderNo=? and Flag=0"), {number}) == 1)
        return;
    // Any remaining status, audited or voided, gets the audited message.
    throw Refusal(flag(number) == ReceiptFlag::None ? kGone : QStringLiteral("此单已审核，不能删除！"));
}

void ReceiptStore::move(const QString& number, int from, int to, const QString (&wrong)[3]) const
{
    // A compare-and-set: the row moves only if it still holds `from`.
    if (m_db.execute(QStringLiteral("Update Receipt set Flag=? where ThOrderNo=? and Flag=?"), {to, number, from}) == 1)
        return;
    const int now = flag(number);
    // Any status outside 0..2, None included, is reported as deleted; otherwise wrong[now]
    // explains it. For example, voiding a receipt found at 0 gives wrong[0], "not yet audited".
    if (now < 0 || now > 2)
        throw Refusal(kGone);
    throw Refusal(wrong[now]);
}

void ReceiptStore::audit(const QString& number) const
{
    static const QString wrong[3] = {QStringLiteral("此单的状态已改变，请重新查询！"),
                                     QStringLiteral("对不起，此单已审核或作废！"),
                                     QStringLiteral("对不起，此单已审核或作废！")};
    move(number, ReceiptFlag::Unaudited, ReceiptFlag::Audited, wrong);
}

void ReceiptStore::voidReceipt(const QString& number) const
{
    static const QString wrong[3] = {QStringLiteral("此单还未审核，不能作废！"),
                                     QStringLiteral("此单的状态已改变，请重新查询！"),
                                     QStringLiteral("此单已作废！")};
    move(number, ReceiptFlag::Audited, ReceiptFlag::Voided, wrong);
}

}  // namespace qf

namespace qf {

// The trimmed text is matched against either the number or the name of CTag 0 companies; when
// several match, the lowest CNo wins.
std::optional<QString> FindCustomerName(const Db& db, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QVariant name = db.scalar(
        QStringLiteral("Select CName from Company where CTag=0 and (CNo=? or CName=?) order by CNo") + db.dialect().limit(1),
        {t, t});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

}  // namespace qf
