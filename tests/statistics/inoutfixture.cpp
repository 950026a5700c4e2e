/*
 * Builds and fills the database the in/out statistics tests read. SetUp opens a test database for
 * the engine named by the test parameter and adds two goods categories and two companies.
 * addGoods, openWith and snapshot write goods, opening stock and monthly snapshots directly.
 * document saves a real document through DocumentStore, posts and reverses it through PostDocument
 * when asked, and redates its journal rows. SetUp must run first, and goods must be added before a
 * document names them, since document looks each line's GID up by number.
 */
#include "inoutfixture.h"

#include "common/documenttables.h"
#include "common/numbering.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"

using namespace qf;

namespace stattest {

void InOutTest::SetUp()
{
    // The parameter is the engine name as a Latin-1 C string.
    t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(*t);
    // The operator every save and post in document() acts as.
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = 0;
    op.loggedIn = true;
    // 'B' is addGoods' default category; 'C' is the other one, given to one item by the tests.
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('C','配件',0,1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S1','华东供应',1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1','城南商店',0)"));
}

qint64 InOutTest::addGoods(const QString& gno, const QString& typeNo)
{
    // The name is "货物" plus the number, which is the name the tests expect back; colour and unit
    // are fixed.
    return db().insertReturningId(
        QStringLiteral("Insert into Goods(GNo,GName,GColor,GUnit,TypeNo,InPrice,Price) values(?,?,'红','个',?,1,2)"),
        QStringLiteral("GID"), {gno, QStringLiteral("货物") + gno, typeNo});
}

void InOutTest::openWith(qint64 gid, const QString& gno, double stock)
{
    // Kind 0 with an empty order number, dated 18:00 on 30 April, so the row lies before any May
    // range.
    t->owner().execute(QStringLiteral("Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty,MoveDate) "
                                      "values(?,'01',0,'',0,?,?)"),
                       {gid, stock, QDateTime(QDate(2026, 4, 30), QTime(18, 0))});
    snapshot(QDate(2026, 4, 1), gno, stock);
}

void InOutTest::snapshot(const QDate& month, const QString& gno, double stock)
{
    db().execute(QStringLiteral("Insert into MonthRep(RepDate,GNo,GName,GColor,GUnit,LMStock) values(?,?,?,'红','个',?)"),
                 {month, gno, QStringLiteral("货物") + gno, stock});
}

QString InOutTest::document(int kind, const QDate& date, const std::vector<std::tuple<QString, double, QString>>& lines,
                            bool post, bool reverse)
{
    // The kind must be known, since the result is dereferenced.
    const DocumentKind& k = *documentKind(kind);
    Document d;
    d.orderNo = *GetOrderNo(db(), kind);
    d.orderDate = date;
    // Only kinds with a trade header get a company: the supplier row for supplier-role kinds, the
    // customer row otherwise.
    if (k.tradeHeader)
        d.company = k.tables->role == CompanyRole::Supplier ? QStringLiteral("华东供应") : QStringLiteral("城南商店");
    for (const auto& [gno, count, name] : lines) {
        DocumentLine l;
        l.gno = gno;
        l.gid = db().scalar(QStringLiteral("Select GID from Goods where GNo=?"), {gno}).toLongLong();
        l.gname = name.isEmpty() ? QStringLiteral("货物") + gno : name;
        l.gunit = QStringLiteral("个");
        l.count = count;
        l.price = 2;
        // A stocktake line carries the book stock, so posting records count minus book: G2 counted
        // 13 against 10 gives +3.
        if (kind == Kind::InvOrder)
            l.bookStock = db().scalar(QStringLiteral("Select Stock from GoodsStock where GID=?"), {l.gid}).toDouble();
        d.lines.push_back(l);
    }
    const QString no = DocumentStore(db(), k).save(d, op);
    if (post)
        PostDocument(db(), k, no, PostAction::Post, op);
    if (reverse)
        PostDocument(db(), k, no, PostAction::Reverse, op);
    // The movements dated as if posted on the document's day.
    t->withoutRules(QStringLiteral("Update StockMove set MoveDate=? where Kind=? and OrderNo=?"),
                    {QDateTime(date, QTime(12, 0)), kind, no});
    return no;
}

}  // namespace stattest
