/*
 * Builds a fixed set of companies, one goods item and 2026 documents for the ledger tests, which
 * check exact cent amounts against them. SetUp sets the stored openings and adds the extra
 * companies and goods. It then calls document, receipt and voucher, each of which saves through
 * the application's own stores and then posts, reverses, audits or voids as asked. balances and
 * find only read: the first calls CompanyBalances, and the second picks a row out of its result by
 * name.
 */
#include "ledgerfixture.h"

#include "common/numbering.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"

using namespace qf;

namespace fintest {

void LedgerTest::SetUp()
{
    FinanceTest::SetUp();
    // A fatal failure in the base setup leaves no usable database, so none of the inserts below
    // are tried.
    if (HasFatalFailure())
        return;
    db().execute(QStringLiteral("Update Company set QiChuS=100.1 where CNo='C1'"));
    db().execute(QStringLiteral("Update Company set QiChuS=50 where CNo='S1'"));
    // Rows with CTag 0 are listed among customers and CTag 1 among suppliers; S2 reuses the shop's
    // name, so each side has to keep the two apart.
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,QiChuS) values('C2',?,0,0)"), {kQuote});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,QiChuS) values('C3','静户',0,0)"));
    // C4 opens at 0.1 so that, with the 0.20 sale and the 0.30 receipt below, its balance comes to
    // zero only when summed in cents.
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,QiChuS) values('C4','零头',0,0.1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,QiChuS) values('S2',?,1,0)"), {kShop});
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    const qint64 gid = db().insertReturningId(
        QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values('G1','螺丝','个','B',1,2)"),
        QStringLiteral("GID"));
    // G1 starts with 1000 in stock before any document moves it.
    t->setOpeningStock(gid, 1000);

    // Customer 城南商店: counted
    document(Kind::OutOrder, "C1", {3, 5}, 10, 12.34, {.qiTa = 3.3});     // 120.10
    // The March sale above is 10 × 12.34 = 123.40, less its 3.30 qiTa, which gives the 120.10
    // noted; this sale (7 × 0.7) and the return below (2 × 12.34) are C1's only counted April
    // movements besides the receipt.
    document(Kind::OutOrder, "C1", {4, 10}, 7, 0.7);                      // 4.90
    document(Kind::BackOrder, "C1", {4, 15}, 2, 12.34);                   // 24.68
    receipt(kShop, {4, 20}, 50.05, ReceiptFlag::Audited);
    // ... and left out
    document(Kind::OutOrder, "C1", {4, 11}, 1, 100, {.cash = true});
    // The cash sale above, this unposted 200, the posted-then-reversed 300, the cash return of 40
    // and the unaudited and voided receipts all stay out of the ledger; the statement screen still
    // lists the two cash documents.
    document(Kind::OutOrder, "C1", {4, 12}, 1, 200, {.post = false});
    document(Kind::OutOrder, "C1", {4, 13}, 1, 300, {.reverse = true});
    document(Kind::BackOrder, "C1", {4, 16}, 1, 40, {.cash = true});
    receipt(kShop, {4, 21}, 30, ReceiptFlag::Unaudited);
    receipt(kShop, {4, 22}, 20, ReceiptFlag::Voided);
    // O'Brien's
    document(Kind::OutOrder, "C2", {4, 2}, 1, 10);
    // C2 ends April at 10.00 − 4.00 = 6.00, the 600 from which the one-day detail test starts May.
    receipt(kQuote, {4, 3}, 4, ReceiptFlag::Audited);
    // 零头: 0.10 + 0.20 − 0.30 is zero in cents, not in floating point
    document(Kind::OutOrder, "C4", {4, 6}, 2, 0.1);
    receipt(QStringLiteral("零头"), {4, 7}, 0.3, ReceiptFlag::Audited);

    // Supplier 华东供应: counted
    document(Kind::InOrderC, "S1", {3, 1}, 10, 5.55, {.shuiJin = 1.11, .qiTa = 2.22});  // 58.83
    // The March InOrderC above is 10 × 5.55 = 55.50 plus 1.11 and 2.22; this return counts 5.55
    // plus its 0.45 qiTa.
    document(Kind::BackOrderC, "S1", {4, 3}, 1, 5.55, {.qiTa = 0.45});                  // 6.00
    voucher("S1", {4, 4}, 20, VoucherStatus::Posted);
    // ... and left out
    document(Kind::InOrderC, "S1", {4, 8}, 1, 70, {.cash = true});
    // The cash intake above, this unposted one, and the saved, cash and voided vouchers below stay
    // out of S1's balance, which leaves only the 6.00 return and the 20.00 voucher in April.
    document(Kind::InOrderC, "S1", {4, 9}, 1, 80, {.post = false});
    voucher("S1", {4, 5}, 10, VoucherStatus::Saved);
    voucher("S1", {4, 6}, 7, VoucherStatus::Posted, true);
    voucher("S1", {4, 7}, 9, VoucherStatus::Voided);
    // The supplier named like the customer
    voucher("S2", {4, 5}, 3, VoucherStatus::Posted);
}

// Builds a one-line G1 document dated in 2026 with count × price and saves it as op; it posts when
// either post or reverse is set, so reverse alone still posts first and reverses afterwards.
void LedgerTest::document(int kind, const char* company, std::pair<int, int> monthDay, double count, double price,
                          Options o)
{
    const DocumentKind& k = *documentKind(kind);
    Document d;
    // The result of GetOrderNo is dereferenced directly, so it has to yield a number for every
    // kind passed here.
    d.orderNo = *GetOrderNo(db(), kind);
    d.orderDate = QDate(2026, monthDay.first, monthDay.second);
    d.company = QString::fromUtf8(company);
    // A cash flag becomes xjTag 1, and the ledger leaves such documents out.
    d.xjTag = o.cash ? 1 : 0;
    d.shuiJin = o.shuiJin;
    d.qiTa = o.qiTa;
    DocumentLine l;
    l.gno = QStringLiteral("G1");
    l.gname = QStringLiteral("螺丝");
    l.count = count;
    l.price = price;
    d.lines.push_back(l);
    const QString no = DocumentStore(db(), k).save(d, op);
    if (o.post || o.reverse)
        PostDocument(db(), k, no, PostAction::Post, op);
    if (o.reverse)
        PostDocument(db(), k, no, PostAction::Reverse, op);
}

// Every flag except Unaudited audits the receipt, and Voided voids it after that audit, so a
// voided receipt has always been audited first.
void LedgerTest::receipt(const QString& customer, std::pair<int, int> monthDay, double amount, int flag)
{
    Receipt r = sampleReceipt(amount);
    r.customer = customer;
    r.orderDate = QDate(2026, monthDay.first, monthDay.second);
    ReceiptStore store(db());
    const QString no = store.save(r, op);
    if (flag != ReceiptFlag::Unaudited)
        store.audit(no);
    if (flag == ReceiptFlag::Voided)
        store.voidReceipt(no);
}

// Follows the same pattern as receipt: every status except Saved is posted, and Voided is posted
// and then voided; cash sets xjTag to 1.
void LedgerTest::voucher(const char* payee, std::pair<int, int> monthDay, double amount, int status, bool cash)
{
    ExpenseVoucher v;
    v.orderNo = *GetOrderNo(db(), Kind::ZCOrder);
    v.orderDate = QDate(2026, monthDay.first, monthDay.second);
    v.company = QString::fromUtf8(payee);
    v.handleMan = op.EName;
    v.xjTag = cash ? 1 : 0;
    v.lines.push_back({QStringLiteral("运费"), QStringLiteral("说明"), amount});
    VoucherStore store(db());
    const QString no = store.save(v, op);
    if (status != VoucherStatus::Saved)
        store.post(no);
    if (status == VoucherStatus::Voided)
        store.voidVoucher(no);
}

std::vector<CompanyBalance> LedgerTest::balances(LedgerSide side, DateRange period, bool outstanding)
{
    // Calls CompanyBalances without a Feedback argument, unlike the cancel test, which passes a
    // canceled one.
    return CompanyBalances(db(), {side, period, outstanding});
}

// Returns the first row whose name matches exactly, or nullptr; the pointer points into rows and
// is valid only while that vector lives.
const CompanyBalance* LedgerTest::find(const std::vector<CompanyBalance>& rows, const QString& name)
{
    for (const CompanyBalance& b : rows)
        if (b.name == name)
            return &b;
    return nullptr;
}

}  // namespace fintest
