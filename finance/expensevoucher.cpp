/*
 * Validates and stores expense vouchers in the ZCOrder header table and its ZCOrderSub lines, and
 * moves them between statuses. save first normalises the voucher in memory and refuses its first
 * bad field. It then writes header and lines in one transaction: new vouchers go through the
 * shared numbering, and edits succeed only while the stored Tag is 0. remove, post and voidVoucher
 * change a row only when its Tag is the expected one; otherwise they read the Tag again to choose
 * the refusal message. Amounts are rounded to cents wherever they are parsed, loaded, summed or
 * written.
 */
#include "finance/expensevoucher.h"

#include "common/documenttables.h"
#include "common/format.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/textfields.h"
#include "session/currentoperator.h"

#include <cmath>
#include <functional>

namespace qf {

namespace {

const QString kGrid = QStringLiteral("sGrid");
const QString kGone = QStringLiteral("此单已被删除！");
// Upper bound on a line amount's size, applied after rounding to cents.
constexpr double kLineLimit = 9999999;

}  // namespace

QString VoucherStatusText(int status)
{
    switch (status) {
    case VoucherStatus::Saved: return QStringLiteral("未入账");
    case VoucherStatus::Posted: return QStringLiteral("已入账");
    case VoucherStatus::Voided: return QStringLiteral("已作废");
    default: return {};
    }
}

double ParseVoucherAmount(const QString& text)
{
    double v = 0;
    // Blank text is refused just like text that does not parse, rather than being read as 0.
    if (text.trimmed().isEmpty() || !ParseNumberText(text, &v))
        throw Refusal(QStringLiteral("请输入正确的金额！"), kGrid);
    // Rounding happens before the limit check, so 9999999.004 becomes 9999999.00 and passes, while
    // 9999999.01 is refused.
    v = roundMoney(v);
    if (std::fabs(v) > kLineLimit)
        throw Refusal(QStringLiteral("金额太大，请重输！"), kGrid);
    return v;
}

double VoucherTotal(const std::vector<VoucherLine>& lines)
{
    double sum = 0;
    for (const VoucherLine& l : lines)
        sum += roundMoney(l.amount.value_or(0));
    return roundMoney(sum);
}

std::optional<ExpenseVoucher> VoucherStore::load(const QString& orderNo) const
{
    const auto rows = m_db.records(QStringLiteral("Select * from ZCOrder where OrderNo=?"), {orderNo});
    if (rows.empty())
        return std::nullopt;
    const QSqlRecord& r = rows.front();
    ExpenseVoucher v;
    v.orderNo = r.value(QStringLiteral("OrderNo")).toString();
    v.orderDate = toDate(r.value(QStringLiteral("OrderDate")));
    v.company = r.value(QStringLiteral("Company")).toString();
    v.handleMan = r.value(QStringLiteral("HandleMan")).toString();
    v.maker = r.value(QStringLiteral("Operator")).toString();
    v.remark = r.value(QStringLiteral("Remark")).toString();
    v.xjTag = r.value(QStringLiteral("XJTag")).toInt();
    v.status = r.value(QStringLiteral("Tag")).toInt();
    v.allMoney = roundMoney(r.value(QStringLiteral("AllMoney")).toDouble());
    QSqlQuery q = m_db.exec(QStringLiteral("Select KeMu,Summary,KMoney from ZCOrderSub where OrderNo=? order by rid"),
                            {orderNo});
    while (q.next()) {
        VoucherLine l;
        l.subject = q.value(0).toString();
        l.summary = q.value(1).toString();
        // A null KMoney leaves the amount empty, like an untyped cell.
        if (!q.value(2).isNull())
            l.amount = roundMoney(q.value(2).toDouble());
        v.lines.push_back(std::move(l));
    }
    return v;
}

int VoucherStore::status(const QString& orderNo) const
{
    const QVariant v = m_db.scalar(QStringLiteral("Select Tag from ZCOrder where OrderNo=?"), {orderNo});
    // No row gives an invalid scalar, which is read as VoucherStatus::None.
    return v.isValid() ? v.toInt() : VoucherStatus::None;
}

std::optional<QString> VoucherStore::findPayee(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Matches the trimmed text against the number or the name of rows with CTag=1. When several
    // rows match, the one with the lowest CNo is taken.
    const QVariant name = m_db.scalar(
        QStringLiteral("Select CName from Company where CTag=1 and (CNo=? or CName=?) order by CNo") +
            m_db.dialect().limit(1),
        {t, t});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

QString VoucherStore::save(ExpenseVoucher& v, const CurrentOperator& op, const QString& originalNo) const
{
    v.orderNo = v.orderNo.trimmed();
    // Blank lines are dropped first, so empty grid rows neither block the save nor get written,
    // and the row indices given to onCell count only the remaining lines.
    std::erase_if(v.lines, [](const VoucherLine& l) { return l.isEmpty(); });
    // An edit may leave the number blank because it is written under originalNo; only a new
    // voucher needs a number.
    if (v.orderNo.isEmpty() && originalNo.isEmpty())
        throw Refusal(QStringLiteral("单号不能为空！"), QStringLiteral("edOrderNo"));
    RefuseNul(v.orderNo, QStringLiteral("单号"), QStringLiteral("edOrderNo"));
    RefuseNul(v.company, QStringLiteral("供应商"), QStringLiteral("cboCompany"));
    RefuseNul(v.handleMan, QStringLiteral("经手人"), QString());
    RefuseNul(v.remark, QStringLiteral("备注"), QStringLiteral("edRemark"));
    for (int i = 0; i < int(v.lines.size()); ++i) {
        if (HasNulCharacter(v.lines[size_t(i)].subject))
            throw NulRefusal(QStringLiteral("科目"), kGrid).onCell(i, QStringLiteral("KeMu"));
        if (HasNulCharacter(v.lines[size_t(i)].summary))
            throw NulRefusal(QStringLiteral("摘要"), kGrid).onCell(i, QStringLiteral("Summary"));
    }
    // The payee is looked up after the NUL checks and replaced by its stored name, so a typed
    // supplier number is saved as the supplier's CName.
    const std::optional<QString> payee = findPayee(v.company);
    if (!payee)
        throw Refusal(QStringLiteral("请输入正确的供应商编号或名称！"), QStringLiteral("cboCompany"));
    v.company = *payee;
    if (v.lines.empty())
        throw Refusal(QStringLiteral("科目不能为空！"), kGrid).onCell(0, QStringLiteral("KeMu"));
    // Lines are checked in order, and the first fault throws with its row and column. Each amount
    // is stored rounded, so the total computed below matches the written lines.
    for (int i = 0; i < int(v.lines.size()); ++i) {
        VoucherLine& l = v.lines[size_t(i)];
        if (l.subject.trimmed().isEmpty())
            throw Refusal(QStringLiteral("科目不能为空！"), kGrid).onCell(i, QStringLiteral("KeMu"));
        if (l.summary.trimmed().isEmpty())
            throw Refusal(QStringLiteral("摘要不能为空！"), kGrid).onCell(i, QStringLiteral("Summary"));
        if (!l.amount)
            throw Refusal(QStringLiteral("金额不能为空！"), kGrid).onCell(i, QStringLiteral("KMoney"));
        if (std::fabs(roundMoney(*l.amount)) > kLineLimit)
            throw Refusal(QStringLiteral("金额太大，请重输！"), kGrid).onCell(i, QStringLiteral("KMoney"));
        l.amount = roundMoney(*l.amount);
    }
    v.allMoney = VoucherTotal(v.lines);
    v.maker = op.EName;
    const QVariantList values{v.orderDate, v.company, v.handleMan, v.maker, v.remark, v.allMoney, v.xjTag};

    // What a refused statement was writing.
    auto writing = [](VoucherWriteError::Part part, const std::function<int()>& write) {
        try {
            return write();
        } catch (const VoucherWriteError&) {
            throw;
        } catch (const SqlError& e) {
            throw VoucherWriteError(e, part);
        }
    };
    Transaction tx(m_db);
    if (originalNo.isEmpty()) {
        // The callback writes header and lines under the number it is handed. v.orderNo then takes
        // the number InsertWithOrderNo returns.
        v.orderNo = InsertWithOrderNo(m_db, Kind::ZCOrder, v.orderNo, [&](const QString& no) {
            writing(VoucherWriteError::Header, [&] {
                return m_db.execute(QStringLiteral("Insert into ZCOrder(OrderNo,OrderDate,Company,HandleMan,Operator,"
                                                   "Remark,AllMoney,XJTag) values(?,?,?,?,?,?,?,?)"),
                                    QVariantList{no} + values);
            });
            writing(VoucherWriteError::Lines, [&] {
                writeLines(no, v.lines);
                return 0;
            });
        });
    } else {
        const int changed = writing(VoucherWriteError::Header, [&] {
            return m_db.execute(
                QStringLiteral("Update ZCOrder set OrderDate=?,Company=?,HandleMan=?,Operator=?,Remark=?,AllMoney=?,"
                               "XJTag=? where OrderNo=? and Tag=0"),
                values + QVariantList{originalNo});
        });
        // The Tag=0 guard means a posted, voided or deleted voucher changes no row. The status
        // read afterwards separates a deleted voucher (None) from the others.
        if (changed != 1)
            throw Refusal(status(originalNo) == VoucherStatus::None ? kGone : QStringLiteral("此单已入账，不能修改！"));
        writing(VoucherWriteError::Lines, [&] {
            // The old lines are deleted and rewritten, not matched one by one, within the same
            // transaction as the header update.
            m_db.execute(QStringLiteral("Delete from ZCOrderSub where OrderNo=?"), {originalNo});
            writeLines(originalNo, v.lines);
            return 0;
        });
        v.orderNo = originalNo;
    }
    tx.commit();
    v.status = VoucherStatus::Saved;
    return v.orderNo;
}

void VoucherStore::writeLines(const QString& orderNo, const std::vector<VoucherLine>& lines) const
{
    for (const VoucherLine& l : lines)
        m_db.execute(QStringLiteral("Insert into ZCOrderSub(OrderNo,KeMu,Summary,KMoney) values(?,?,?,?)"),
                     {orderNo, l.subject.trimmed(), l.summary, roundMoney(l.amount.value_or(0))});
}

void VoucherStore::remove(const QString& orderNo) const
{
    Transaction tx(m_db);
    // The header is deleted first, and only while its Tag is 0. The lines are deleted only after
    // that row is gone, so a posted voucher keeps its lines.
    if (m_db.execute(QStringLiteral("Delete from ZCOrder where OrderNo=? and Tag=0"), {orderNo}) != 1)
        throw Refusal(status(orderNo) == VoucherStatus::None ? kGone : QStringLiteral("此单已入账，不能删除！"));
    m_db.execute(QStringLiteral("Delete from ZCOrderSub where OrderNo=?"), {orderNo});
    tx.commit();
}

void VoucherStore::move(const QString& orderNo, int from, int to, const QString (&wrong)[3]) const
{
    // One changed row means the voucher was in `from`. Otherwise the current Tag picks the
    // message: voiding a voucher found at Tag 0 gives wrong[0], 此单还未入账，不能作废！.
    if (m_db.execute(QStringLiteral("Update ZCOrder set Tag=? where OrderNo=? and Tag=?"), {to, orderNo, from}) == 1)
        return;
    const int now = status(orderNo);
    // A Tag outside 0..2, including None for a deleted voucher, is reported as gone, so wrong is
    // only indexed within its three entries.
    if (now < 0 || now > 2)
        throw Refusal(kGone);
    throw Refusal(wrong[now]);
}

void VoucherStore::post(const QString& orderNo) const
{
    static const QString wrong[3] = {QStringLiteral("此单的状态已改变，请重新查询！"),
                                     QStringLiteral("对不起，此单已入账！"), QStringLiteral("对不起，此单已入账！")};
    move(orderNo, VoucherStatus::Saved, VoucherStatus::Posted, wrong);
}

void VoucherStore::voidVoucher(const QString& orderNo) const
{
    static const QString wrong[3] = {QStringLiteral("此单还未入账，不能作废！"),
                                     QStringLiteral("此单的状态已改变，请重新查询！"), QStringLiteral("此单已作废！")};
    move(orderNo, VoucherStatus::Posted, VoucherStatus::Voided, wrong);
}

}  // namespace qf
