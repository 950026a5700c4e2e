/*
 * Builds a fresh test database for each engine named by the test parameter, seeded with two goods
 * types, one supplier, one customer and an administrator operator. The helpers then add goods, set
 * opening stock, and save and post documents through the real store and posting code, so tests
 * exercise the same path as the forms. SetUp must run before any helper, since every one of them
 * goes through t and db(). A refusal thrown by the code under test is turned into its message
 * text, and the journal check compares every stock row against its journal.
 */
#include "docfixture.h"

#include "common/numbering.h"

using namespace qf;

namespace doctest {

void DocTest::SetUp()
{
    // The parameter names the engine. If ok() is false, SetUp fails fatally and gtest skips the
    // test body.
    t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(t->ok());
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = 0;
    op.loggedIn = true;
    // Type B (the default in addGoods) and type A, the supplier S1 with CTag 1 and the customer C1
    // with CTag 0; saveDocument picks S1 or C1 by the kind's company role.
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','材料',0,1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S1','华东供应',1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1','城南商店',0)"));
}

qint64 DocTest::addGoods(const QString& gno, double inPrice, double price, const QString& typeNo)
{
    return db().insertReturningId(
        QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,?,?,?,?)"), QStringLiteral("GID"),
        {gno, QStringLiteral("货物") + gno, QStringLiteral("个"), typeNo, inPrice, price});
}

void DocTest::setStock(qint64 gid, double s)
{
    t->setOpeningStock(gid, s);
}

std::optional<double> DocTest::stock(qint64 gid)
{
    // Only warehouse '01' is read. A missing row gives an invalid QVariant and so nullopt, which
    // tests can tell apart from a stock of 0.
    const QVariant v = db().scalar(QStringLiteral("Select Stock from GoodsStock where GID=? and StockNo='01'"), {gid});
    if (!v.isValid())
        return std::nullopt;
    return roundQty(v.toDouble());
}

QString DocTest::saveDocument(int kind, const std::vector<std::tuple<QString, double, double>>& lines,
                              const QString& company)
{
    const DocumentKind& k = kindOf(kind);
    Document d;
    // The kind's next number from the numbering code; the optional is taken as set.
    d.orderNo = *GetOrderNo(db(), kind);
    d.orderDate = QDate(2026, 5, 10);
    // Kinds without a trade header store no company. The others use the company given, or else S1
    // for supplier-role kinds and C1 for all other kinds.
    if (!k.tradeHeader)
        d.company.clear();
    else
    d.company = !company.isEmpty() ? company
                : k.tables->role == CompanyRole::Supplier ? QStringLiteral("S1")
                                                           : QStringLiteral("C1");
    for (const auto& [gno, count, price] : lines) {
        DocumentLine l;
        l.gno = gno;
        // GID is looked up by goods number; a number with no row gives 0 through the invalid
        // QVariant.
        l.gid = db().scalar(QStringLiteral("Select GID from Goods where GNo=?"), {gno}).toLongLong();
        l.gname = QStringLiteral("货物") + gno;
        l.count = count;
        l.price = price;
        d.lines.push_back(l);
    }
    return DocumentStore(db(), k).save(d, op);
}

PostOutcome DocTest::post(int kind, const QString& no, PostAction a)
{
    return PostDocument(db(), kindOf(kind), no, a, op);
}

QString DocTest::refusalOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Refusal& r) {
        return r.message();
    }
    return {};
}

void DocTest::expectJournalMatchesStock()
{
    QSqlQuery q = db().exec(QStringLiteral("Select GID,StockNo,Stock from GoodsStock"));
    // Each GoodsStock row's stock, rounded by roundQty, must equal what JournalStock derives from
    // the journal for the same goods and warehouse. The GID is printed on a mismatch.
    while (q.next())
        EXPECT_DOUBLE_EQ(JournalStock(db(), q.value(0).toLongLong(), q.value(1).toString()), roundQty(q.value(2).toDouble()))
            << "goods " << q.value(0).toLongLong();
}

}  // namespace doctest
