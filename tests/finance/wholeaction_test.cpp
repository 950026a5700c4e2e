// One user action is one transaction: a service called inside a caller's
// transaction joins it, and when the service fails part-way (a refusal after
// its first writes, a statement the database refuses) the caller cannot
// commit the half-done work, even when it caught the failure.  The commit
// refuses, rolls the whole action back and says so; on both engines.
#include "financefixture.h"

#include "common/refusal.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"

using namespace qf;
using namespace fintest;

namespace {

class WholeAction : public FinanceTest {
protected:
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // A database trigger that refuses every new voucher line (only the
    // owner may add one).
    void refuseVoucherLines()
    {
        const Db& owner = t->owner();
        if (db().engine() == Engine::SQLite) {
            owner.exec(QStringLiteral("CREATE TRIGGER qf_test_refuse BEFORE INSERT ON ZCOrderSub "
                                     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        } else {
            owner.exec(QStringLiteral("CREATE FUNCTION qf_test_refuse() RETURNS trigger AS $$ BEGIN "
                                     "RAISE EXCEPTION 'refused by the test'; END $$ LANGUAGE plpgsql"));
            owner.exec(QStringLiteral("CREATE TRIGGER qf_test_refuse BEFORE INSERT ON ZCOrderSub "
                                     "FOR EACH ROW EXECUTE FUNCTION qf_test_refuse()"));
        }
    }
};

}  // namespace

TEST_P(WholeAction, AServiceFailingInsideTheCallersTransactionDoomsIt)
{
    // A sale of two goods: the first is in stock, the second is not, so the
    // posting moves the status and the first stock before it refuses.
    db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    for (const char* gno : {"A", "B"})
        db().execute(QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,'个','B',1,2)"),
                     {QLatin1String(gno), QStringLiteral("货物") + QLatin1String(gno)});
    t->setOpeningStock(db().scalar(QStringLiteral("Select GID from Goods where GNo='A'")).toLongLong(), 5);
    const DocumentKind& sales = *documentKind(Kind::OutOrder);
    Document sale;
    sale.orderNo = QStringLiteral("00000001");
    sale.orderDate = QDate(2026, 5, 10);
    sale.company = QStringLiteral("C1");
    for (const char* gno : {"A", "B"}) {
        DocumentLine l;
        l.gno = QLatin1String(gno);
        l.gname = QStringLiteral("货物") + l.gno;
        l.count = 1;
        l.price = 2;
        sale.lines.push_back(l);
    }
    const QString saleNo = DocumentStore(db(), sales).save(sale, op);

    // A voucher of one line, edited into two lines the database refuses:
    // the header is updated and the old line deleted before the refusal.
    const QString voucherNo = saveVoucher({{QStringLiteral("运费"), 10}});
    refuseVoucherLines();
    ExpenseVoucher edited = *VoucherStore(db()).load(voucherNo);
    edited.remark = QStringLiteral("改过");
    edited.lines.push_back({QStringLiteral("房租"), QStringLiteral("五月"), 20});

    const struct {
        const char* what;
        std::function<void()> service;
    } failures[] = {
        {"posting refused on its second line",
         [&] { PostDocument(db(), sales, saleNo, PostAction::Post, op); }},
        {"voucher lines refused by the database",
         [&] { VoucherStore(db()).save(edited, op, voucherNo); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        QString commitError;
        {
            Transaction outer(db());
            db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('99','外层')"));
            try {
                f.service();
                ADD_FAILURE() << "the service did not fail";
            } catch (const Refusal&) {
            } catch (const SqlError&) {
            }
            // The caller goes on as if the failure did not matter.
            try {
                outer.commit();
            } catch (const SqlError& e) {
                commitError = e.engineMessage();
            }
        }
        EXPECT_EQ(commitError, QStringLiteral("此操作中有一步没有完成，全部更改已撤销，请重试。"));
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(count(QStringLiteral("Select count(*) from KeMu where KMNo='99'")), 0);
        EXPECT_EQ(count(QStringLiteral("Select Tag from OutOrder where OrderNo=?"), {saleNo}), 0);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from StockMove where Kind<>0")), 0);  // the opening stock's only
        EXPECT_EQ(count(QStringLiteral("Select Stock from GoodsStock")), 5);
        const ExpenseVoucher stored = *VoucherStore(db()).load(voucherNo);
        EXPECT_TRUE(stored.remark.isEmpty());
        ASSERT_EQ(stored.lines.size(), 1u);
        EXPECT_EQ(stored.lines[0].subject, QStringLiteral("运费"));
    }

    // The connection is fine afterwards, and a nested scope that commits
    // still joins the caller's commit.
    {
        Transaction outer(db());
        db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('98','外层')"));
        {
            Transaction inner(db());
            db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('97','内层')"));
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from KeMu where KMNo in ('97','98')")), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeAction, testing::ValuesIn(qftest::kEngines));
