/*
 * Tests FindDocuments and FindDocumentLines, once for each engine in qftest::kEngines.
 * FindDocuments lists the documents of a kind that match a FinderCriteria, and FindDocumentLines
 * lists the lines of one of them. The fixture saves three sales through DocumentStore. Each case
 * changes one criterion in a copy of a month-wide search and compares the numbers found.
 */
#include "docfixture.h"

#include "documents/finder.h"
#include "formfixture.h"

using namespace qf;
using namespace doctest;

class Finder : public DocTest {
protected:
    // The three sales give each criterion something to split: C1 holds 1 and 3, B50% is in 2 and
    // 3, and only 2 and 3 are cash.
    void SetUp() override
    {
        DocTest::SetUp();
        if (HasFatalFailure())
            return;
        addGoods(QStringLiteral("A"));
        addGoods(QStringLiteral("B50%"));
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C2','城北商店',0)"));
        sale(QDate(2026, 3, 1), QStringLiteral("C1"), 0, {QStringLiteral("A")});
        sale(QDate(2026, 3, 2), QStringLiteral("C2"), 1, {QStringLiteral("B50%")});
        sale(QDate(2026, 3, 3), QStringLiteral("C1"), 1, {QStringLiteral("A"), QStringLiteral("B50%")});
    }
    void sale(QDate day, const QString& company, int cash, const QStringList& goods)
    {
        Document d;
        // Numbers run 00000001, 00000002 and on from m_no; found keeps only the last character,
        // which stays unique only below ten documents.
        d.orderNo = QStringLiteral("0000000%1").arg(++m_no);
        d.orderDate = day;
        d.company = company;
        d.xjTag = cash;
        // Each line is 2 × 3 = 6 and qiTa is 1, so sale 3 totals 12 and is paid 11.
        d.qiTa = 1;
        for (const QString& g : goods) {
            DocumentLine l;
            l.gno = g;
            l.gname = QStringLiteral("货物") + g;
            l.count = 2;
            l.price = 3;
            d.lines.push_back(l);
        }
        DocumentStore(db(), kindOf(Kind::OutOrder)).save(d, op);
    }
    QStringList found(const FinderCriteria& c, int kind = Kind::OutOrder)
    {
        QStringList numbers;
        for (const FoundDocument& f : FindDocuments(db(), kindOf(kind), c))
            numbers << f.orderNo.right(1);
        return numbers;
    }
    int m_no = 0;
};

TEST_P(Finder, CriteriaNarrowTheList)
{
    formtest::storeInitials(db());
    FinderCriteria all;
    all.from = QDate(2026, 3, 1);
    all.to = QDate(2026, 3, 31);
    struct Case {
        const char* name;
        std::function<void(FinderCriteria&)> set;
        QStringList want;
    } cases[] = {
        {"everything in the range", [](FinderCriteria&) {}, {"1", "2", "3"}},
        {"single day without 至", [](FinderCriteria& c) { c.range = false; c.from = QDate(2026, 3, 2); }, {"2"}},
        {"number", [](FinderCriteria& c) { c.orderNo = QStringLiteral("00000003"); }, {"3"}},
        {"part of a goods name, % literal", [](FinderCriteria& c) { c.goodsName = QStringLiteral("50%"); }, {"2", "3"}},
        {"part of the company", [](FinderCriteria& c) { c.company = QStringLiteral("城南"); }, {"1", "3"}},
        {"part of the company's number", [](FinderCriteria& c) { c.company = QStringLiteral("c2"); }, {"2"}},
        {"the company's initials", [](FinderCriteria& c) { c.company = QStringLiteral("CNSD"); }, {"1", "3"}},
        {"the goods' initials", [](FinderCriteria& c) { c.goodsName = QStringLiteral("hwa"); }, {"1", "3"}},
        {"initials, _ literal", [](FinderCriteria& c) { c.goodsName = QStringLiteral("hw_"); }, {}},
        {"cash flag", [](FinderCriteria& c) { c.cash = 1; }, {"2", "3"}},
        {"status", [](FinderCriteria& c) { c.status = 1; }, {}},
        {"range end is inclusive", [](FinderCriteria& c) { c.to = QDate(2026, 3, 2); }, {"1", "2"}},
    };
    // Company numbers match regardless of case (c2 finds C2), names also match by their initials,
    // and % and _ are taken literally. Status 1 finds nothing because no sale here is posted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinderCriteria k = all;
        c.set(k);
        EXPECT_EQ(found(k), c.want);
    }
    const std::vector<FoundDocument> docs = FindDocuments(db(), kindOf(Kind::OutOrder), all);
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[2].company, QStringLiteral("城南商店"));
    EXPECT_DOUBLE_EQ(docs[2].allMoney, 12.0);
    EXPECT_DOUBLE_EQ(docs[2].paid, 11.0);  // 金额合计 − 其它
    const std::vector<FoundLine> lines = FindDocumentLines(db(), kindOf(Kind::OutOrder), docs[2].orderNo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].gno, QStringLiteral("B50%"));
    EXPECT_DOUBLE_EQ(lines[1].amount, 6.0);
    // A document whose lines are gone is not listed.
    t->withoutRules(QStringLiteral("Delete from OutOrderSub where OrderNo='00000001'"));
    // After the lines of document 1 are deleted its header stays, yet it is no longer listed.
    EXPECT_EQ(found(all), QStringList({"2", "3"}));
}

TEST_P(Finder, StocktakeLinesCarryDifferenceAndMaterialFormsMatchExactly)
{
    const qint64 m = addGoods(QStringLiteral("M1"), 1, 2, QStringLiteral("A01"));
    setStock(m, 4);
    Document s;
    s.orderNo = QStringLiteral("00000001");
    s.orderDate = QDate(2026, 3, 5);
    s.remark = QStringLiteral("月底盘点");
    DocumentLine l;
    l.gid = m;
    l.gno = QStringLiteral("M1");
    l.gname = QStringLiteral("钢板");
    l.count = 2.5;
    l.bookStock = 4;
    l.price = 3;
    s.lines = {l};
    DocumentStore(db(), kindOf(Kind::InvOrder)).save(s, op);
    DocumentStore(db(), kindOf(Kind::InvOrderC)).save(s, op);
    // The line's difference is count minus book stock, 2.5 − 4 = −1.5, and its amount is that
    // difference times the price, −1.5 × 3 = −4.5.
    const std::vector<FoundLine> lines = FindDocumentLines(db(), kindOf(Kind::InvOrder), s.orderNo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].difference, -1.5);
    EXPECT_DOUBLE_EQ(lines[0].amount, -4.5);
    FinderCriteria c;
    c.from = QDate(2026, 3, 1);
    c.to = QDate(2026, 3, 31);
    c.remark = QStringLiteral("月底");
    // The same document is saved as both stocktake kinds: the goods stocktake matches part of the
    // remark, the material stocktake only the whole remark.
    EXPECT_EQ(found(c, Kind::InvOrder), QStringList({"1"}));
    EXPECT_EQ(found(c, Kind::InvOrderC), QStringList());
    c.remark = QStringLiteral("月底盘点");
    EXPECT_EQ(found(c, Kind::InvOrderC), QStringList({"1"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, Finder, testing::ValuesIn(qftest::kEngines));
