/*
 * Builds the April 2026 data that the statistics tests read, on the database engine named by the
 * test parameter. CountTest::SetUp opens the test database and fills in the operator that every
 * save is made as. It then inserts an area, companies and subjects, and creates receipts and
 * expense vouchers inside and outside the period through receipt and voucher. Those two helpers
 * save through their stores, then audit or post, then void, as their flag or status asks.
 * TradeCountTest::SetUp runs the base first, because document needs db() and op. It adds goods
 * with opening stock and sales, returns and goods receipts, then fixes average prices and deletes
 * G3 last.
 */
#include "countfixture.h"

#include "common/documenttables.h"
#include "common/numbering.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "finance/expensevoucher.h"
#include "finance/receipt.h"

using namespace qf;

namespace stattest {

void CountTest::SetUp()
{
    // The parameter is the engine name, one of qftest::kEngines, as each INSTANTIATE_TEST_SUITE_P
    // supplies it.
    t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(*t);
    // Every save in this fixture passes op, so its fields must be set before any receipt, voucher
    // or document is created.
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = 0;
    op.loggedIn = true;
    // Area 02 holds exactly C2 and S2, so a window narrowed to this area lists one company.
    db().execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','南区',0,1)"));
    // CTag 0 rows are the customers and CTag 1 rows the suppliers. Names are bound as parameters,
    // so the apostrophes in kQuote and kQuotePayee reach the database as plain values.
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1',?,0)"), {kShop});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('C2',?,0,'02')"), {kQuote});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S1',?,1)"), {kSupplier});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('S2',?,1,'02')"), {kQuotePayee});
    // The expense window lists subjects by KMNo, so 运费 comes before 办公费.
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','运费')"));
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('02','办公费')"));

    // Receipts listed in April: 4.00 + 50.05 + 0.10 = 54.15
    receipt(kShop, {4, 20}, 50.05, ReceiptFlag::Audited);
    // Dated on the first day of the period, so the test can check that the lower bound is
    // included.
    receipt(kQuote, {4, 1}, 4, ReceiptFlag::Audited);
    // An empty summary2 makes the joined summary just 货款, while the default gives 货款四月份.
    receipt(kShop, {4, 30}, 0.1, ReceiptFlag::Audited, QString());
    // ... and left out: unaudited, voided after the audit, outside the period
    receipt(kShop, {4, 21}, 30, ReceiptFlag::Unaudited);
    // Voided goes through the audit first, because any flag other than Unaudited audits.
    receipt(kShop, {4, 22}, 20, ReceiptFlag::Voided);
    receipt(kShop, {3, 31}, 99, ReceiptFlag::Audited);
    receipt(kShop, {5, 1}, 98, ReceiptFlag::Audited);

    // Voucher lines listed in April: 10.10 + 20.20 + 0.30 + 5.00 + 1.00 = 36.60
    threeLines = voucher(kSupplier, {4, 4}, {{"运费", 10.1}, {"办公费", 20.2}, {"运费", 0.3}}, VoucherStatus::Posted);
    // cash sets xjTag to 1, which makes this 5.00 line the only cash-settled one.
    voucher(kSupplier, {4, 6}, {{"办公费", 5}}, VoucherStatus::Posted, true);
    voucher(kQuotePayee, {4, 30}, {{"运费", 1}}, VoucherStatus::Posted);
    // ... and left out: saved only, voided after posting, outside the period
    voucher(kSupplier, {4, 5}, {{"运费", 7}}, VoucherStatus::Saved);
    voucher(kSupplier, {4, 8}, {{"运费", 9}}, VoucherStatus::Voided);
    voucher(kSupplier, {3, 31}, {{"运费", 11}}, VoucherStatus::Posted);
}

// Dates the receipt in 2026 and fixes 张三 and 货款 as handler and first summary. It then saves,
// audits unless the flag is Unaudited, and voids only after that audit. It returns the number the
// store assigned.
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

// Gives the voucher the next ZCOrder number before saving, with op's name as handler. Posting
// happens unless the status is Saved, and voiding only after posting. The returned number is what
// rows are compared against.
QString CountTest::voucher(const QString& payee, std::pair<int, int> monthDay,
                           const std::vector<std::pair<QString, double>>& lines, int status, bool cash)
{
    ExpenseVoucher v;
    // The number is dereferenced without a check, so numbering must yield one here.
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

namespace stattest {

void TradeCountTest::SetUp()
{
    CountTest::SetUp();
    // If the base setup failed fatally, nothing more is built on a database that may not be there.
    if (HasFatalFailure())
        return;
    // kBranch and kSecondWorks contain kShop's and kSupplier's names, so a match on a part of a
    // name would wrongly pick them up.
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C3',?,0)"), {kBranch});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C4',?,0)"), {kWild});
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S3',?,1)"), {kSecondWorks});
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','材料',0,1)"));
    // The goods in a table: number, name and type code, with G1 and G3 in B and G2 in A.
    const struct {
        const char* gno;
        const char* gname;
        const char* type;
    } goods[] = {{"G1", "螺丝", "B"}, {"G2", "螺母", "A"}, {"G3", "垫片", "B"}};
    for (const auto& g : goods) {
        const qint64 gid = db().insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,GColor,TypeNo,InPrice,Price) values(?,?,'个','',?,1,2)"),
            QStringLiteral("GID"), {QString::fromLatin1(g.gno), QString::fromUtf8(g.gname), QString::fromLatin1(g.type)});
        // Every goods starts with 1000 in stock, more than any quantity moved below.
        t->setOpeningStock(gid, 1000);
    }

    // Sales in April: 城南商店 527.00, 城南商店分店 50.00, O'Brien's 5.00, 5%_店 19.99
    profitSale = document(Kind::OutOrder, kShop, {4, 10}, {{"G1", 10, 30}, {"G2", 10, 20}},
                          {.yunFei = 5, .shuiJin = 3, .huiKou = 2});
    // 1 × 27 at G1's average price yields zero profit. Together with 500 above, 城南商店's April sales
    // come to 527.00.
    document(Kind::OutOrder, kShop, {4, 12}, {{"G1", 1, 27}}, {.cash = true});  // sold at its average price
    // 2 × 10 + 1 × 30 = 50.00, one line of which is the goods deleted at the end.
    mixedSale = document(Kind::OutOrder, kBranch, {4, 15}, {{"G3", 2, 10}, {"G1", 1, 30}});
    // 1 × 5 of G3 only, so after the delete no line of this sale has its goods.
    missingSale = document(Kind::OutOrder, kQuote, {4, 20}, {{"G3", 1, 5}});
    document(Kind::OutOrder, kWild, {4, 21}, {{"G2", 1, 19.99}});
    // ... and left out: saved only, reversed, outside the period
    document(Kind::OutOrder, kShop, {4, 11}, {{"G1", 1, 100}}, {.post = false});
    // Reverse posts first and then reverses, so this sale was posted once but must not count.
    document(Kind::OutOrder, kShop, {4, 13}, {{"G1", 1, 200}}, {.reverse = true});
    document(Kind::OutOrder, kShop, {3, 31}, {{"G1", 1, 300}});

    // Customer returns in April: 城南商店 60.00 (profit 2 x 3 - 其它 1 = 5)
    shopReturn = document(Kind::BackOrder, kShop, {4, 16}, {{"G1", 2, 30}}, {.qiTa = 1});
    document(Kind::BackOrder, kShop, {4, 17}, {{"G1", 1, 30}}, {.post = false});

    // Goods receipts in April: 华东供应 55.50 + 7.00, 华东供应二厂 10.00, O'Neil供应 4.00
    document(Kind::InOrderC, kSupplier, {4, 3}, {{"G1", 10, 5.55}}, {.shuiJin = 1.11, .qiTa = 2.22});
    // 3 × 2 + 1 × 1 = 7.00, settled in cash.
    document(Kind::InOrderC, kSupplier, {4, 5}, {{"G2", 3, 2}, {"G1", 1, 1}}, {.cash = true});
    document(Kind::InOrderC, kSecondWorks, {4, 9}, {{"G1", 1, 10}});
    document(Kind::InOrderC, kQuotePayee, {4, 8}, {{"G2", 1, 4}});
    // ... and left out
    document(Kind::InOrderC, kSupplier, {4, 6}, {{"G1", 1, 70}}, {.post = false});
    document(Kind::InOrderC, kSupplier, {4, 7}, {{"G1", 1, 80}}, {.reverse = true});
    document(Kind::InOrderC, kSupplier, {3, 30}, {{"G1", 1, 90}});

    // The average prices the profits are computed with (receipts post their own).
    db().execute(QStringLiteral("Update Goods set AvePrice=27 where GNo='G1'"));
    db().execute(QStringLiteral("Update Goods set AvePrice=18 where GNo='G2'"));
    // Goods deleted with their documents still there, as an older database
    // allowed: the database refuses it now.
    t->withoutRules(QStringLiteral("Delete from Goods where GNo='G3'"));
}

// Saves a document of the given kind with the next number of that kind, copying the options'
// charges and cash flag. It posts when post or reverse is set, then reverses if asked; a reversal
// always follows a post. It returns the saved number.
QString TradeCountTest::document(int kind, const QString& company, std::pair<int, int> monthDay,
                                 const std::vector<TradeLine>& lines, TradeOptions o)
{
    const DocumentKind& k = *documentKind(kind);
    Document d;
    d.orderNo = *GetOrderNo(db(), kind);
    d.orderDate = QDate(2026, monthDay.first, monthDay.second);
    d.company = company;
    d.xjTag = o.cash ? 1 : 0;
    d.yunFei = o.yunFei;
    d.shuiJin = o.shuiJin;
    d.huiKou = o.huiKou;
    d.qiTa = o.qiTa;
    for (const TradeLine& t : lines) {
        DocumentLine l;
        l.gno = QString::fromLatin1(t.gno);
        // The goods name is looked up at save time, so the goods must still exist when this runs.
        l.gname = db().scalar(QStringLiteral("Select GName from Goods where GNo=?"), {l.gno}).toString();
        l.gunit = QStringLiteral("个");
        l.count = t.count;
        l.price = t.price;
        d.lines.push_back(l);
    }
    const QString no = DocumentStore(db(), k).save(d, op);
    if (o.post || o.reverse)
        PostDocument(db(), k, no, PostAction::Post, op);
    if (o.reverse)
        PostDocument(db(), k, no, PostAction::Reverse, op);
    return no;
}

}  // namespace stattest
