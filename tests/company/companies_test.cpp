/*
 * Exercises the company master-data functions on each database engine the suite is instantiated
 * with: adding, modifying, deleting, listing and searching companies. Each test builds Company
 * values with the local company() helper and passes them to the functions under test. It then
 * checks the refusal message (and sometimes the form field) raised, or reads back what the
 * database holds, often as a plain SQL row count. CompanyTest adds two Area rows to the base
 * fixture, so that listings by area prefix have a child area and a second top-level area to tell
 * apart.
 */
#include "masterdata/companies.h"
#include "common/company.h"
#include "common/refusal.h"
#include "enginetest.h"
#include "support/testdb.h"
#include "printers.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;
using companytest::EngineTest;
using companytest::refusal;

namespace {

// Only number, name, kind and area are set; every other field keeps its default. The area defaults
// to "01" for tests that don't care about it.
Company company(const char* no, const QString& name, CompanyKind kind, const char* area = "01")
{
    Company c;
    c.CNo = QString::fromUtf8(no);
    c.CName = name;
    c.kind = kind;
    c.ANo = QString::fromUtf8(area);
    return c;
}

// Keeps the order in which the rows came back, so an expected name list also fixes the sort order
// the query must produce.
QStringList names(const std::vector<QSqlRecord>& rows)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QStringLiteral("CName")).toString();
    return out;
}

// Counts rows, mostly to prove that refused calls stored nothing.
int count(const Db& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

}  // namespace

class CompanyTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in the base setup leaves no usable database, so the extra areas are not
        // inserted.
        if (HasFatalFailure())
            return;
        // "0101" has ALevel 2 and its number extends "01", so a listing by "01" reaches its
        // companies but a listing by "0101" does not reach "01".
        db().execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('0101','东区',1,2)"));
        // A second level-1 area that shares no prefix with "01".
        db().execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','南方',0,1)"));
    }
};

TEST_P(CompanyTest, NumberUniqueOverBothKindsNameUniqueWithinKind)
{
    // One message covers both kinds: the number is refused whatever kind already holds it.
    const QString taken = QStringLiteral("此编号已经存在，注意：客户、供应商编号不能相同！");
    AddCompany(db(), company("C1", QStringLiteral("甲"), CompanyKind::Customer), false);
    EXPECT_EQ(refusal([&] { AddCompany(db(), company("C1", QStringLiteral("乙"), CompanyKind::Supplier), false); }), taken);
    // " C1 " is refused as taken, so the number is compared after the surrounding spaces are
    // trimmed.
    EXPECT_EQ(refusal([&] { AddCompany(db(), company(" C1 ", QStringLiteral("丙"), CompanyKind::Customer), false); }), taken);
    EXPECT_EQ(refusal([&] { AddCompany(db(), company("C2", QStringLiteral("甲"), CompanyKind::Customer), false); }),
              QStringLiteral("此客户名称已经存在！"));
    // A supplier may carry a customer's name.
    const qint64 s = AddCompany(db(), company("S1", QStringLiteral("甲"), CompanyKind::Supplier), false);
    // The second supplier named 甲 is refused, while the first was accepted: the name rule is per
    // kind.
    EXPECT_EQ(refusal([&] { AddCompany(db(), company("S2", QStringLiteral("甲"), CompanyKind::Supplier), false); }),
              QStringLiteral("此供应商名称已经存在！"));
    // Modifying: its own number is fine, another company's number is not.
    Company sup = *CompanyById(db(), s);
    sup.Phone = QStringLiteral("123");
    // An empty message means the call went through. Saving with the company's own unchanged number
    // must not collide with its own row.
    EXPECT_EQ(refusal([&] { ModifyCompany(db(), sup, false); }), QString());
    sup.CNo = QStringLiteral("C1");
    // Switching the stored supplier to the customer's number is refused with the same message used
    // for adding.
    EXPECT_EQ(refusal([&] { ModifyCompany(db(), sup, false); }), taken);
    // The database keeps both rules too (another workstation bypassing the checks).
    EXPECT_THROW(db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('X9','甲',0)")), SqlError);
    // Only C1 and S1 remain: none of the refused calls, nor the raw insert, left a row behind.
    EXPECT_EQ(count(db(), QStringLiteral("Select count(*) from Company")), 2);
}

TEST_P(CompanyTest, FieldChecks)
{
    // Each case pairs a bad company with the expected message and the name of the form field the
    // Refusal points at, so the window can focus that field.
    struct Case {
        Company c;
        const char* message;
        const char* field;
    } cases[] = {
        {company("", QStringLiteral("甲"), CompanyKind::Customer), "请输入客户编号！", "ledCNo"},
        {company("C1", QStringLiteral("  "), CompanyKind::Supplier), "请输入客户名称！", "ledCName"},
        {company("C12345678901", QStringLiteral("甲"), CompanyKind::Customer), "单位编号不能超过10个字符！", "ledCNo"},
        {company("C1", QString(51, u'名'), CompanyKind::Customer), "单位名称不能超过50个字符！", "ledCName"},
        {company("C1", QStringLiteral("甲"), CompanyKind::Customer, "99"), "请输入正确的区域编号或名称！", "cboArea"},
        {[] {
             // The case is built in a lambda because the opening balance is not a parameter of
             // company().
             Company c = company("C1", QStringLiteral("甲"), CompanyKind::Customer);
             c.QiChuS = 1e13;  // past what the database keeps
             return c;
         }(),
         "期初数太大，请重输！", "ledQiChuS"},
    };
    for (const Case& k : cases) {
        // Each case must throw Refusal. Reaching ADD_FAILURE means the company was stored, and the
        // failure is reported with the message it should have had. Lengths: "C12345678901" is 12
        // characters against the limit of 10, and the name is 51 characters against 50.
        try {
            AddCompany(db(), k.c, false);
            ADD_FAILURE() << k.message;
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), QString::fromUtf8(k.message));
            EXPECT_EQ(r.field(), QLatin1String(k.field));
        }
    }
    // No case reached the table.
    EXPECT_EQ(count(db(), QStringLiteral("Select count(*) from Company")), 0);
}

TEST_P(CompanyTest, ListsByAreaPrefixAndFind)
{
    // The name holds a quote and the LIKE wildcards % and _. The searches below show they are
    // matched as plain characters: searching "%" finds only this name, not every company.
    const QString quoted = QStringLiteral("O'Neil 5%_商行");
    Company a = company("C1", quoted, CompanyKind::Customer, "01");
    a.Phone = QStringLiteral("0571-888");
    a.Remark = QStringLiteral("老客户");
    AddCompany(db(), a, true);
    Company b = company("C2", QStringLiteral("东区商行"), CompanyKind::Customer, "0101");
    // Stored because the add passes true. The QiChuS filter below finds C2 by this value.
    b.QiChuS = 500;
    AddCompany(db(), b, true);
    AddCompany(db(), company("C3", QStringLiteral("南方公司"), CompanyKind::Customer, "02"), true);
    AddCompany(db(), company("S1", QStringLiteral("东区供应"), CompanyKind::Supplier, "0101"), true);
    // C4 has an empty area, so it appears when the area code is empty but under no prefix.
    AddCompany(db(), company("C4", QStringLiteral("无区域"), CompanyKind::Customer, ""), true);

    const CompanyKind cust = CompanyKind::Customer;
    // "01" yields C1 and C2 from the child area "0101", in that order. S1 in "0101" is left out
    // because it is a supplier.
    EXPECT_EQ(names(CompaniesOfArea(db(), cust, QStringLiteral("01"))), (QStringList{quoted, QStringLiteral("东区商行")}));
    EXPECT_EQ(names(CompaniesOfArea(db(), cust, QStringLiteral("0101"))), QStringList{QStringLiteral("东区商行")});
    // An empty area code lists every customer, C4 included: four rows.
    EXPECT_EQ(CompaniesOfArea(db(), cust, QString()).size(), 4u);
    EXPECT_EQ(CompaniesOfArea(db(), CompanyKind::Supplier, QString()).size(), 1u);
    // The rows also carry the area name AName of the company's area, here that of "0101".
    EXPECT_EQ(CompaniesOfArea(db(), cust, QStringLiteral("0101")).front().value(QStringLiteral("AName")).toString(), QStringLiteral("东区"));

    // A case sets only the fields it needs. The expectations assume that fields left at their
    // defaults impose no condition.
    auto filter = [](auto set) {
        CompanyFilter f;
        set(f);
        return f;
    };
    // Name search is a case-insensitive substring: "o'neil 5%" finds the quoted name. Phone
    // matches a part ("888" in "0571-888"). Remark finds nothing for "老" but finds "老客户". QiChuS
    // 500 picks out C2.
    struct Case {
        CompanyFilter f;
        QStringList expected;
    } cases[] = {
        {filter([](CompanyFilter& f) { f.CName = QStringLiteral("o'neil 5%"); }), {quoted}},
        {filter([](CompanyFilter& f) { f.CName = QStringLiteral("%"); }), {quoted}},
        {filter([](CompanyFilter& f) { f.CName = QStringLiteral("商行"); }), {quoted, QStringLiteral("东区商行")}},
        {filter([](CompanyFilter& f) { f.areaCode = QStringLiteral("01"); f.CName = QStringLiteral("东"); }),
         {QStringLiteral("东区商行")}},
        // Any part of the number; the name also by its pinyin initials,
        // in either reading of 商行.
        {filter([](CompanyFilter& f) { f.CNo = QStringLiteral("c"); }),
         {quoted, QStringLiteral("东区商行"), QStringLiteral("南方公司"), QStringLiteral("无区域")}},
        {filter([](CompanyFilter& f) { f.CNo = QStringLiteral("X"); }), {}},
        {filter([](CompanyFilter& f) { f.CName = QStringLiteral("dqsh"); }), {QStringLiteral("东区商行")}},
        {filter([](CompanyFilter& f) { f.CName = QStringLiteral("DQSX"); }), {QStringLiteral("东区商行")}},
        {filter([](CompanyFilter& f) { f.CName = QStringLiteral("d_sh"); }), {}},
        {filter([](CompanyFilter& f) { f.CNo = QStringLiteral("C3"); }), {QStringLiteral("南方公司")}},
        {filter([](CompanyFilter& f) { f.Phone = QStringLiteral("888"); }), {quoted}},
        {filter([](CompanyFilter& f) { f.Remark = QStringLiteral("老"); }), {}},
        {filter([](CompanyFilter& f) { f.Remark = QStringLiteral("老客户"); }), {quoted}},
        {filter([](CompanyFilter& f) { f.QiChuS = 500.0; }), {QStringLiteral("东区商行")}},
    };
    // The joined expected names go into the failure output to tell the cases apart.
    for (const Case& k : cases)
        EXPECT_EQ(names(FindCompanies(db(), cust, k.f)), k.expected) << k.expected.join(u',').toStdString();

    // With no text, all four customers are returned. With text, matching covers the number ("c3"),
    // the name (a quote in "'n" is matched as a character) and the initials ("nfgs"). "sh" finds
    // both names ending in 商行.
    EXPECT_EQ(PickCompanies(db(), cust).size(), 4u);
    EXPECT_EQ(names(PickCompanies(db(), cust, QStringLiteral("'n"))), QStringList{quoted});
    EXPECT_EQ(names(PickCompanies(db(), cust, QStringLiteral("c3"))), QStringList{QStringLiteral("南方公司")});
    EXPECT_EQ(names(PickCompanies(db(), CompanyKind::Supplier, QStringLiteral("东"))), QStringList{QStringLiteral("东区供应")});
    EXPECT_EQ(names(PickCompanies(db(), cust, QStringLiteral("nfgs"))), QStringList{QStringLiteral("南方公司")});
    EXPECT_EQ(names(PickCompanies(db(), cust, QStringLiteral("sh"))), (QStringList{quoted, QStringLiteral("东区商行")}));
    EXPECT_EQ(names(PickCompanies(db(), CompanyKind::Supplier, QStringLiteral("dqgy"))), QStringList{QStringLiteral("东区供应")});
}

// The initials follow the name on every save: the card, and a company a
// document adds by its name.
TEST_P(CompanyTest, InitialsFollowTheNameOnEverySave)
{
    const CompanyKind cust = CompanyKind::Customer;
    // The name is given with the right flag set, so the add goes through the same path as the
    // later card edit.
    const qint64 id = AddCompany(db(), company("C1", QStringLiteral("南方公司"), cust), true);
    Company c = *CompanyById(db(), id);
    c.CName = QStringLiteral("张三贸行");
    // The modify path recomputes the initials: "zsmh" now finds the new name and "nfgs" finds
    // nothing.
    ModifyCompany(db(), c, true);
    EXPECT_EQ(names(PickCompanies(db(), cust, QStringLiteral("zsmh"))), QStringList{QStringLiteral("张三贸行")});
    EXPECT_TRUE(PickCompanies(db(), cust, QStringLiteral("nfgs")).empty());
    // The kind is passed as its int value. This is the path a document uses to add a company by
    // name alone.
    ASSERT_TRUE(AddCompanyIfMissing(db(), QStringLiteral("城南银行"), int(cust)));
    EXPECT_EQ(names(PickCompanies(db(), cust, QStringLiteral("cnyh"))), QStringList{QStringLiteral("城南银行")});
}

TEST_P(CompanyTest, OpeningBalanceNeedsRightAndLocksOnceSet)
{
    Company c = company("C1", QStringLiteral("甲"), CompanyKind::Customer);
    c.QiChuS = 300;
    // Added without the right, the 300 is dropped and 0 is stored.
    const qint64 noRight = AddCompany(db(), c, false);
    EXPECT_DOUBLE_EQ(CompanyById(db(), noRight)->QiChuS, 0);

    Company stored = *CompanyById(db(), noRight);
    stored.QiChuS = 200;
    // The modify call writes the card but leaves the balance at 0.
    ModifyCompany(db(), stored, false);  // without right 111: unchanged
    EXPECT_DOUBLE_EQ(CompanyById(db(), noRight)->QiChuS, 0);
    ModifyCompany(db(), stored, true);  // 0 may still be set
    EXPECT_DOUBLE_EQ(CompanyById(db(), noRight)->QiChuS, 200);
    // A stored nonzero balance such as 200 counts as locked.
    EXPECT_TRUE(OpeningBalanceLocked(200));
    stored.QiChuS = 999;
    ModifyCompany(db(), stored, true);  // once set it stays
    EXPECT_DOUBLE_EQ(CompanyById(db(), noRight)->QiChuS, 200);
    // 0.001 is not locked, so the lock test is not a plain nonzero check.
    EXPECT_FALSE(OpeningBalanceLocked(0.001));
}

TEST_P(CompanyTest, RenameRewritesDocumentsOfItsKindOnly)
{
    const QString oldName = QStringLiteral("同名'商行");
    const QString newName = QStringLiteral("新名商行");
    const qint64 cust = AddCompany(db(), company("C1", oldName, CompanyKind::Customer), false);
    const qint64 sup = AddCompany(db(), company("S1", oldName, CompanyKind::Supplier), false);
    // Each pair is a document table and the column that holds the company's name. Receipt is keyed
    // by ThOrderNo, the others by OrderNo.
    const char* const customerDocs[][2] = {{"OutOrder", "Company"}, {"BackOrder", "Company"}, {"Receipt", "Customer"}};
    const char* const supplierDocs[][2] = {{"InOrderC", "Company"}, {"InOrder", "Company"}, {"BackOrderC", "Company"},
                                           {"ZCOrder", "Company"}};
    // Writes one document naming oldName into each table, so three customer tables and four
    // supplier tables each hold the old name once.
    auto insertDocs = [&](const auto& docs) {
        for (const auto& d : docs) {
            const QString key = QLatin1String(d[0]) == QLatin1String("Receipt") ? QStringLiteral("ThOrderNo")
                                                                                   : QStringLiteral("OrderNo");
            db().execute(QStringLiteral("Insert into %1(%2,%3) values(?,?)").arg(QLatin1String(d[0]), key, QLatin1String(d[1])),
                         {QStringLiteral("00000001"), oldName});
        }
    };
    insertDocs(customerDocs);
    insertDocs(supplierDocs);
    // Sums, over the given tables, the documents that name the given company.
    auto named = [&](const auto& docs, const QString& name) {
        int n = 0;
        for (const auto& d : docs)
            n += count(db(), QStringLiteral("Select count(*) from %1 where %2=?").arg(QLatin1String(d[0]), QLatin1String(d[1])),
                       {name});
        return n;
    };

    // A failing statement part-way rolls the whole rename back.
    t->owner().exec(QStringLiteral("ALTER TABLE Receipt RENAME TO ReceiptAway"));
    // The rewrite of Receipt must fail on the renamed table. The company row and all three
    // customer documents must still show the old name, so the name change and the document
    // rewrites are undone together.
    Company c = *CompanyById(db(), cust);
    c.CName = newName;
    EXPECT_THROW(ModifyCompany(db(), c, false), SqlError);
    // The table is restored before checking, so the later rename runs against the normal schema.
    t->owner().exec(QStringLiteral("ALTER TABLE ReceiptAway RENAME TO Receipt"));
    EXPECT_EQ(CompanyById(db(), cust)->CName, oldName);
    EXPECT_EQ(named(customerDocs, oldName), 3);

    ModifyCompany(db(), c, false);
    EXPECT_EQ(CompanyById(db(), cust)->CName, newName);
    // All three customer tables follow the new name, Receipt's Customer column included.
    EXPECT_EQ(named(customerDocs, newName), 3);
    EXPECT_EQ(named(supplierDocs, oldName), 4);  // the same-named supplier's documents stay
    EXPECT_EQ(CompanyById(db(), sup)->CName, oldName);

    // Changing only the number rewrites nothing else.
    Company s = *CompanyById(db(), sup);
    // The number changes while the name stays, so no document table is rewritten.
    s.CNo = QStringLiteral("S9");
    ModifyCompany(db(), s, false);
    EXPECT_EQ(named(supplierDocs, oldName), 4);

    s.CName = newName;  // now the supplier's documents follow
    ModifyCompany(db(), s, false);
    // Only the four supplier tables move to the new name. The customer tables already hold it from
    // the earlier rename.
    EXPECT_EQ(named(supplierDocs, newName), 4);
}

TEST_P(CompanyTest, DeleteRefusedWhileDocumentsOfItsKindNameIt)
{
    const qint64 cust = AddCompany(db(), company("C1", QStringLiteral("甲"), CompanyKind::Customer), false);
    const qint64 sup = AddCompany(db(), company("S1", QStringLiteral("甲"), CompanyKind::Supplier), false);
    // ZCOrder is one of the supplier document tables, so this row blocks deleting the supplier
    // only, even though the customer has the same name.
    db().execute(QStringLiteral("Insert into ZCOrder(OrderNo,Company) values('00000001','甲')"));
    EXPECT_EQ(refusal([&] { DeleteCompany(db(), sup); }), QStringLiteral("“甲”已有单据，不能删除！"));
    EXPECT_TRUE(CompanyById(db(), sup).has_value());
    // The supplier's expense voucher does not hold the customer.
    EXPECT_EQ(refusal([&] { DeleteCompany(db(), cust); }), QString());
    EXPECT_FALSE(CompanyById(db(), cust).has_value());
    // Once the document is gone, the supplier deletes without a refusal and the table is empty.
    db().execute(QStringLiteral("Delete from ZCOrder"));
    DeleteCompany(db(), sup);
    EXPECT_EQ(count(db(), QStringLiteral("Select count(*) from Company")), 0);
}

// Runs every test once for each engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, CompanyTest, testing::ValuesIn(qftest::kEngines));
