// Nothing invalid is stored, whatever screen or workstation asks: a
// document without lines, a line naming no goods, a quantity of 0 where it
// means nothing; and 删除 removes exactly the document that was read, by
// its row id, only while it is unposted and unchanged since.
#include "docfixture.h"

#include "common/numbering.h"

using namespace qf;
using namespace doctest;

namespace {

class InvalidStore : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        goods = addGoods(QStringLiteral("B1"));
        material = addGoods(QStringLiteral("M1"), 1, 2, QStringLiteral("A01"));
        setStock(goods, 50);
        setStock(material, 50);
    }
    // A document of the kind, unsaved, with (goods number, quantity) lines
    // naming their goods by number only.
    Document draft(int kind, const std::vector<std::pair<QString, double>>& lines)
    {
        const DocumentKind& k = kindOf(kind);
        Document d;
        d.orderNo = *GetOrderNo(db(), kind);
        d.orderDate = QDate(2026, 5, 10);
        if (k.tradeHeader)
            d.company = k.tables->role == CompanyRole::Supplier ? QStringLiteral("S1") : QStringLiteral("C1");
        for (const auto& [gno, count] : lines) {
            DocumentLine l;
            l.gno = gno;
            l.gname = QStringLiteral("货物");
            l.count = count;
            l.price = 5;
            d.lines.push_back(l);
        }
        return d;
    }
    int headers(int kind) { return db().scalar(QStringLiteral("Select count(*) from %1").arg(kindOf(kind).tables->header)).toInt(); }
    int lines(int kind) { return db().scalar(QStringLiteral("Select count(*) from %1").arg(kindOf(kind).tables->lines)).toInt(); }
    // The goods a kind takes: materials for the material forms.
    static QString goodsFor(int kind) { return kind == Kind::OutOrderC || kind == Kind::InvOrderC ? QStringLiteral("M1") : QStringLiteral("B1"); }

    qint64 goods = 0;
    qint64 material = 0;
};

const int kAllKinds[] = {Kind::InOrderC, Kind::OutOrder,  Kind::BackOrder, Kind::BackOrderC,
                         Kind::OutOrderC, Kind::InvOrder, Kind::InvOrderC};

}  // namespace

// A document with no lines (or only empty rows) is refused for every kind,
// on the first line's number cell; nothing is stored.
TEST_P(InvalidStore, DocumentWithoutLinesIsRefusedForEveryKind)
{
    for (int kind : kAllKinds) {
        for (const bool emptyRow : {false, true}) {
            Document d = draft(kind, {});
            if (emptyRow)
                d.lines.push_back(DocumentLine{});
            try {
                DocumentStore(db(), kindOf(kind)).save(d, op);
                ADD_FAILURE() << "saved without lines: kind " << kind;
            } catch (const Refusal& r) {
                EXPECT_EQ(r.message(), kNoLines) << kind;
                EXPECT_EQ(r.field(), QStringLiteral("sGrid")) << kind;
                EXPECT_EQ(r.row(), 0) << kind;
                EXPECT_EQ(r.column(), QStringLiteral("GNo")) << kind;
            }
            EXPECT_EQ(headers(kind), 0) << kind;
        }
        // Editing a stored document down to no lines is refused the same way.
        Document one = draft(kind, {{goodsFor(kind), 1}});
        const QString no = DocumentStore(db(), kindOf(kind)).save(one, op);
        Document edited = *DocumentStore(db(), kindOf(kind)).load(no);
        edited.lines.clear();
        EXPECT_EQ(refusalOf([&] { DocumentStore(db(), kindOf(kind)).save(edited, op, no); }), kNoLines) << kind;
        EXPECT_EQ(lines(kind), 1) << kind;
    }
}

// A document stored without lines before they were refused cannot be
// posted either; it can still be reversed or un-posted when it was.
TEST_P(InvalidStore, DocumentWithoutLinesIsNotPosted)
{
    db().execute(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company,AllMoney,Tag) values('00000009','2026-05-01','城南商店',0,0)"));
    EXPECT_EQ(refusalOf([&] { post(Kind::OutOrder, QStringLiteral("00000009"), PostAction::Post); }),
              QStringLiteral("此单没有货物明细，不能入账！"));
    EXPECT_EQ(db().scalar(QStringLiteral("Select Tag from OutOrder")).toInt(), 0);
    db().execute(QStringLiteral("Update OutOrder set Tag=1"));
    EXPECT_EQ(refusalOf([&] { post(Kind::OutOrder, QStringLiteral("00000009"), PostAction::Reverse); }), QString());
}

// A line whose number names no goods is refused for every kind, on its
// number cell, before anything is written.
TEST_P(InvalidStore, UnknownGoodsNumberIsRefusedForEveryKind)
{
    for (int kind : kAllKinds) {
        Document d = draft(kind, {{goodsFor(kind), 1}, {QStringLiteral("ZZ9"), 2}});
        try {
            DocumentStore(db(), kindOf(kind)).save(d, op);
            ADD_FAILURE() << "saved a line of no goods: kind " << kind;
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), QStringLiteral("编号:ZZ9不存在，请检查！")) << kind;
            EXPECT_EQ(r.row(), 1) << kind;
            EXPECT_EQ(r.column(), QStringLiteral("GNo")) << kind;
        }
        EXPECT_EQ(headers(kind), 0) << kind;
        EXPECT_EQ(lines(kind), 0) << kind;
    }
}

// A quantity of 0 means nothing on receipts, sales, returns and
// requisitions; a counted 0 on a stocktake is a count.
TEST_P(InvalidStore, QuantityZeroIsRefusedButACountedZeroIsKept)
{
    for (int kind : kAllKinds) {
        const bool counts = kind == Kind::InvOrder || kind == Kind::InvOrderC;
        Document d = draft(kind, {{goodsFor(kind), 0.00001}});  // 0 once stored to four decimals
        const QString refusal = refusalOf([&] { DocumentStore(db(), kindOf(kind)).save(d, op); });
        if (counts) {
            EXPECT_EQ(refusal, QString()) << kind;
            EXPECT_EQ(*DocumentStore(db(), kindOf(kind)).load(d.orderNo)->lines.front().count, 0.0) << kind;
        } else {
            EXPECT_EQ(refusal, QStringLiteral("数量不能为0！")) << kind;
            EXPECT_EQ(headers(kind), 0) << kind;
        }
    }
}

// 删除 acts on the document read, by its row id: never one that was not
// stored, never one changed, posted or gone since it was read.
TEST_P(InvalidStore, DeleteRemovesExactlyTheDocumentRead)
{
    const DocumentKind& k = kindOf(Kind::OutOrderC);
    const DocumentStore store(db(), k);
    const QString kept = saveDocument(Kind::OutOrderC, {{QStringLiteral("M1"), 1, 0}});
    const QString no = saveDocument(Kind::OutOrderC, {{QStringLiteral("M1"), 2, 0}});
    Db other = t->openSecond(QStringLiteral("other-workstation"));
    const DocumentStore elsewhere(other, k);

    // A new document proposing a number another workstation stored: nothing
    // of the other's is touched.
    Document unsaved = draft(Kind::OutOrderC, {{QStringLiteral("M1"), 3}});
    unsaved.orderNo = no;
    EXPECT_EQ(refusalOf([&] { store.remove(unsaved); }), QStringLiteral("此单还没有保存，不能删除！"));
    EXPECT_TRUE(store.load(no));

    struct Case {
        const char* what;
        std::function<void()> meanwhile;  // on the other workstation, after this one read it
        const char* refusal;              // empty: deleted
    } const cases[] = {
        {"edited elsewhere",
         [&] {
             Document d = *elsewhere.load(no);
             d.lines.front().count = 7;
             elsewhere.save(d, op, no);
         },
         "此单已被其他用户修改，不能删除！请重新查询后再操作。"},
        {"remark changed elsewhere",
         [&] {
             Document d = *elsewhere.load(no);
             d.remark = QStringLiteral("改了");
             elsewhere.save(d, op, no);
         },
         "此单已被其他用户修改，不能删除！请重新查询后再操作。"},
        {"posted elsewhere", [&] { PostDocument(other, k, no, PostAction::Post, op); }, "此单已入帐，不能删除！"},
        {"reversed and still there", [&] { PostDocument(other, k, no, PostAction::Reverse, op); }, "此单已入帐，不能删除！"},
    };
    for (const Case& c : cases) {
        const Document read = *store.load(no);
        c.meanwhile();
        EXPECT_EQ(refusalOf([&] { store.remove(read); }), QString::fromUtf8(c.refusal)) << c.what;
        EXPECT_TRUE(store.load(no)) << c.what;
    }

    // Unchanged since it was read: exactly that one goes, lines and all.
    const Document read = *store.load(kept);
    store.remove(read);
    EXPECT_FALSE(store.load(kept));
    EXPECT_TRUE(store.load(no));
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from OutOrderCSub where OrderNo=?"), {kept}).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from OutOrderCSub where OrderNo=?"), {no}).toInt(), 1);
    EXPECT_EQ(refusalOf([&] { store.remove(read); }), QStringLiteral("此单已被删除！"));

    // A number reused by a later document is another row: the old read
    // deletes nothing.  (An unposted one: posted history cannot be deleted.)
    const QString reused = saveDocument(Kind::OutOrderC, {{QStringLiteral("M1"), 4, 0}});
    const Document stale = *store.load(reused);
    other.execute(QStringLiteral("Delete from OutOrderC where OrderNo=?"), {reused});
    other.execute(QStringLiteral("Insert into OutOrderC(OrderNo,OrderDate,Operator,Tag) values(?,'2026-05-11','别人',0)"), {reused});
    EXPECT_EQ(refusalOf([&] { store.remove(stale); }), QStringLiteral("此单已被删除！"));
    EXPECT_TRUE(store.load(reused));
    other.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, InvalidStore, testing::ValuesIn(qftest::kEngines));
