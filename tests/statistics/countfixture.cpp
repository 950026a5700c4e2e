#include "countfixture.h"

#include "common/documenttables.h"
#include "common/numbering.h"
#include "finance/expensevoucher.h"
#include "finance/receipt.h"

using namespace qf;

namespace stattest {

void CountTest::SetUp()
{
    t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(*t);
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = 0;
    op.loggedIn = true;
    db().execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','南区',0,1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1',?,0)"), {kShop});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('C2',?,0,'02')"), {kQuote});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S1',?,1)"), {kSupplier});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('S2',?,1,'02')"), {kQuotePayee});
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','运费')"));
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('02','办公费')"));

    // Receipts listed in April: 4.00 + 50.05 + 0.10 = 54.15
    receipt(kShop, {4, 20}, 50.05, ReceiptFlag::Audited);
    receipt(kQuote, {4, 1}, 4, ReceiptFlag::Audited);
    receipt(kShop, {4, 30}, 0.1, ReceiptFlag::Audited, QString());
    // ... and left out: unaudited, voided after the audit, outside the period
    receipt(kShop, {4, 21}, 30, ReceiptFlag::Unaudited);
    receipt(kShop, {4, 22}, 20, ReceiptFlag::Voided);
    receipt(kShop, {3, 31}, 99, ReceiptFlag::Audited);
    receipt(kShop, {5, 1}, 98, ReceiptFlag::Audited);

    // Voucher lines listed in April: 10.10 + 20.20 + 0.30 + 5.00 + 1.00 = 36.60
    threeLines = voucher(kSupplier, {4, 4}, {{"运费", 10.1}, {"办公费", 20.2}, {"运费", 0.3}}, VoucherStatus::Posted);
    voucher(kSupplier, {4, 6}, {{"办公费", 5}}, VoucherStatus::Posted, true);
    voucher(kQuotePayee, {4, 30}, {{"运费", 1}}, VoucherStatus::Posted);
    // ... and left out: saved only, voided after posting, outside the period
    voucher(kSupplier, {4, 5}, {{"运费", 7}}, VoucherStatus::Saved);
    voucher(kSupplier, {4, 8}, {{"运费", 9}}, VoucherStatus::Voided);
    voucher(kSupplier, {3, 31}, {{"运费", 11}}, VoucherStatus::Posted);
}

QString CountTest::receipt(const QString& customer, std::pair<int, int> monthDay, double amount, int flag,
                           const QString& summary2)
{
    Receipt r;
    r.orderDate = QDate(2026, monthDay.first, monthDay.second);
    r.customer = customer;
    r.handleMan = QStringLiteral("张三");
    r.summary1 = QStringLiteral("货款");
    r.summary2 = summary2;
    r.allMoney = amount;
    ReceiptStore store(db());
    const QString no = store.save(r, op);
    if (flag != ReceiptFlag::Unaudited)
        store.audit(no);
    if (flag == ReceiptFlag::Voided)
        store.voidReceipt(no);
    return no;
}

QString CountTest::voucher(const QString& payee, std::pair<int, int> monthDay,
                           const std::vector<std::pair<QString, double>>& lines, int status, bool cash)
{
    ExpenseVoucher v;
    v.orderNo = *GetOrderNo(db(), Kind::ZCOrder);
    v.orderDate = QDate(2026, monthDay.first, monthDay.second);
    v.company = payee;
    v.handleMan = op.EName;
    v.xjTag = cash ? 1 : 0;
    for (const auto& [subject, amount] : lines)
        v.lines.push_back({subject, QStringLiteral("说明") + subject, amount});
    VoucherStore store(db());
    const QString no = store.save(v, op);
    if (status != VoucherStatus::Saved)
        store.post(no);
    if (status == VoucherStatus::Voided)
        store.voidVoucher(no);
    return no;
}

}  // namespace stattest
