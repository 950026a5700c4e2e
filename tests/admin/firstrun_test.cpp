/*
 * Checks the first-run set-up against each database engine. A fresh database reports that set-up
 * is needed, and ApplyFirstRunSetup stores the trimmed company header, the logo, the name of
 * warehouse 01 and the starter accounting subjects in KeMu. A repeated run adds no subject twice,
 * and subjects the shop already has by number or by name are kept. Each refused set-up must name
 * the offending field and leave the header, the subjects and the warehouse as they were, even when
 * the refusal comes after the header was written.
 */
#include "admintest.h"
#include "support/refusalof.h"
#include "app/companyinfo.h"
#include "main/firstrun.h"

#include <QTemporaryDir>
#include <functional>

using namespace qf;
using admintest::encodedPicture;
using admintest::writeFile;
using qftest::TestDb;

namespace {

// A complete set-up from which each test changes only what it checks; the firm name carries spaces
// on both sides so that the stored name shows they were trimmed.
FirstRunSetup filledSetup()
{
    FirstRunSetup s;
    s.company.CompName = QStringLiteral("  张三贸行  ");
    s.company.JianName = QStringLiteral("张三");
    s.company.Tell = QStringLiteral("0571-8888 8888");
    s.company.Email = QStringLiteral("shop@example.com");
    s.company.Address = QStringLiteral("杭州市西湖路1号");
    s.warehouseName = QStringLiteral("门市仓");
    s.starterSubjects = true;
    return s;
}

// Reads the first value of a query as an int; the tests only pass count(*) queries to it.
int count(const Db& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

}  // namespace

class FirstRunTest : public admintest::EngineTest {};

TEST_P(FirstRunTest, ANewDatabaseAsksUntilTheFirmHasANameAndTheSetUpStoresEverything)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    // A newly created test database needs the set-up even before its header row is removed.
    EXPECT_TRUE(FirstRunNeeded(db));
    db.execute(QStringLiteral("Delete from CompInfo"));
    EXPECT_TRUE(FirstRunNeeded(db));  // no header row at all

    QTemporaryDir dir;
    FirstRunSetup s = filledSetup();
    // The set-up takes a logo by path, so a real PNG is written to a temporary folder; the check
    // on LoadCompanyLogo below shows it was read and stored.
    s.logoFile = writeFile(dir, "logo.png", encodedPicture("PNG", Qt::red));
    ApplyFirstRunSetup(db, s);

    EXPECT_FALSE(FirstRunNeeded(db));
    const CompanyRecord r = LoadCompanyRecord(db);
    EXPECT_EQ(r.fields.CompName, QStringLiteral("张三贸行"));
    EXPECT_EQ(r.fields.JianName, QStringLiteral("张三"));
    EXPECT_EQ(r.fields.Tell, QStringLiteral("0571-8888 8888"));
    EXPECT_EQ(r.fields.Email, QStringLiteral("shop@example.com"));
    EXPECT_EQ(r.fields.Address, QStringLiteral("杭州市西湖路1号"));
    EXPECT_FALSE(LoadCompanyLogo(r.logoBlob).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("select StockName from Stock where StockNo='01'")).toString(),
              QStringLiteral("门市仓"));
    // The expected count is taken from the starter list itself, so the test still holds if that
    // list grows or shrinks.
    const int subjects = int(StarterSubjects().size());
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from KeMu")), subjects);

    // Run again (a second workstation, or the set-up repeated): no subject twice.
    ApplyFirstRunSetup(db, s);
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from KeMu")), subjects);
}

TEST_P(FirstRunTest, StarterSubjectsLeaveTheShopsOwnSubjectsAlone)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    // The shop's own subjects: one holds number 01, another the name 工资.
    db.execute(QStringLiteral("insert into KeMu(KMNo,KMName) values('01','货款利息')"));
    db.execute(QStringLiteral("insert into KeMu(KMNo,KMName) values('99','工资')"));
    FirstRunSetup s = filledSetup();
    ApplyFirstRunSetup(db, s);
    // The two shop rows count toward the total, yet the total equals the starter list's size: two
    // starter entries, the one numbered 01 and the one named 工资, were left out.
    EXPECT_EQ(db.scalar(QStringLiteral("select KMName from KeMu where KMNo='01'")).toString(),
              QStringLiteral("货款利息"));
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from KeMu where KMName=?"), {QStringLiteral("工资")}), 1);
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from KeMu")), int(StarterSubjects().size()));

    // Without the starter set nothing is added; without a name the warehouse keeps its own.
    TestDb t2(engine());
    // A second, untouched database, so the checks below start with an empty KeMu and the default
    // warehouse name 总仓.
    QF_REQUIRE_DB(t2);
    s.starterSubjects = false;
    s.warehouseName.clear();
    ApplyFirstRunSetup(t2.db(), s);
    EXPECT_EQ(count(t2.db(), QStringLiteral("select count(*) from KeMu")), 0);
    EXPECT_EQ(t2.db().scalar(QStringLiteral("select StockName from Stock where StockNo='01'")).toString(),
              QStringLiteral("总仓"));
}

TEST_P(FirstRunTest, ARefusedSetUpStoresNothing)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    QTemporaryDir dir;
    // Warehouse 02 takes the name 门市仓 first, so the last case's renaming of warehouse 01 collides
    // with it.
    db.execute(QStringLiteral("insert into Stock(StockNo,StockName) values('02','门市仓')"));
    // what labels a failure, change spoils one field of a filled set-up, field is the control name
    // the refusal must carry.
    struct Case {
        const char* what;
        std::function<void(FirstRunSetup&)> change;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"no firm name", [](FirstRunSetup& s) { s.company.CompName = QStringLiteral("   "); }, "edCName"},
        {"name too long", [](FirstRunSetup& s) { s.company.CompName = QString(101, u'商'); }, "edCName"},
        {"short name too long", [](FirstRunSetup& s) { s.company.JianName = QString(21, u'商'); }, "edJianName"},
        {"logo no picture",
         [&dir](FirstRunSetup& s) { s.logoFile = writeFile(dir, "logo.jpg", QByteArray("not a picture")); },
         "edLogo"},
        {"logo missing", [&dir](FirstRunSetup& s) { s.logoFile = dir.filePath(QStringLiteral("gone.png")); },
         "edLogo"},
        // Warehouse 02 has the name already: refused after the header was
        // written in the same transaction, which must be taken back.
        {"warehouse name taken", [](FirstRunSetup& s) { s.warehouseName = QStringLiteral("门市仓"); },
         "ledStockName"},
    };
    for (const Case& c : cases) {
        FirstRunSetup s = filledSetup();
        c.change(s);
        // RefusalOf runs the call and yields the Refusal it raised, or nothing when the call went
        // through.
        const std::optional<Refusal> r = qftest::RefusalOf([&] { ApplyFirstRunSetup(db, s); });
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->field(), QLatin1String(c.field)) << c.what;
        // After every refusal the database must look untouched: set-up still needed, no subjects,
        // and warehouse 01 still named 总仓.
        EXPECT_TRUE(FirstRunNeeded(db)) << c.what;
        EXPECT_EQ(count(db, QStringLiteral("select count(*) from KeMu")), 0) << c.what;
        EXPECT_EQ(db.scalar(QStringLiteral("select StockName from Stock where StockNo='01'")).toString(),
                  QStringLiteral("总仓"))
            << c.what;
    }
}

// Every TEST_P of this suite runs once per engine name in kEngines; engine() hands that name to
// TestDb.
INSTANTIATE_TEST_SUITE_P(Engines, FirstRunTest, testing::ValuesIn(qftest::kEngines));
