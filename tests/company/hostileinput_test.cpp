// Hostile texts through the master-data services: quotes, wildcards,
// backslashes, SQL fragments, control characters, NUL, bidirectional marks,
// emoji and texts over the column's width.  Each is either stored exactly as
// the text rule leaves it (single-line texts trimmed) and found again by the
// exact and the partial searches, which take wildcards literally, or refused
// with a clear message and nothing stored.

#include "masterdata/companies.h"
#include "masterdata/goods.h"
#include "enginetest.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace qf;
using companytest::EngineTest;
using companytest::refusal;

namespace {

struct Hostile {
    const char* what;
    QString text;
    bool refused = false;  // by the text rule: NUL, wider than the column
};

std::vector<Hostile> corpus()
{
    return {
        {"apostrophe", QStringLiteral("O'Brien 商行")},
        {"double quotes", QStringLiteral("\"引号\"公司")},
        {"percent", QStringLiteral("100% 纯棉")},
        {"underscore", QStringLiteral("a_b")},
        {"lone percent", QStringLiteral("%")},
        {"lone underscore", QStringLiteral("_")},
        {"backslash", QStringLiteral("back\\slash")},
        {"escaped percent", QStringLiteral("\\%")},
        {"statement", QStringLiteral("'; DROP TABLE Company; --")},
        {"always true", QStringLiteral("x' OR '1'='1")},
        {"comment", QStringLiteral("/* 注释 */ 商店")},
        {"emoji", QStringLiteral("笑脸😀商店")},
        {"right-to-left override", QStringLiteral("\u202Eevil\u202C 商店")},
        {"tab", QStringLiteral("tab\there")},
        {"control character", QStringLiteral("ctrl") + QChar(1) + QStringLiteral("char")},
        {"spaces around", QStringLiteral("  留空  ")},
        {"NUL inside", QStringLiteral("NUL") + QChar(0) + QStringLiteral("inside"), true},
        {"over the width", QString(CompanyLimits::CName + 1, QChar(u'长')), true},
    };
}

QStringList names(const std::vector<QSqlRecord>& rows, const char* column)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QLatin1String(column)).toString();
    return out;
}

}  // namespace

class HostileInput : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('HX','成品',0,1)"));
        areas = rows("Area");
        // A bystander that a wildcard taken as such would find.
        Company other;
        other.CNo = QStringLiteral("Z1");
        other.CName = QStringLiteral("旁人商店");
        other.ANo = QStringLiteral("01");
        AddCompany(db(), other, true);
    }
    int areas = 0;
    int rows(const char* table) { return db().scalar(QStringLiteral("Select count(*) from %1").arg(QLatin1String(table))).toInt(); }
};

TEST_P(HostileInput, CompanyNamesAreStoredAsTypedOrRefusedAndFoundLiterally)
{
    int n = 0;
    for (const Hostile& h : corpus()) {
        SCOPED_TRACE(h.what);
        Company c;
        c.CNo = QStringLiteral("H%1").arg(++n);
        c.CName = h.text;
        c.Address = h.text;  // a second field of the same rule
        c.ANo = QStringLiteral("01");
        const int before = rows("Company");
        qint64 cid = 0;
        const QString refused = refusal([&] { cid = AddCompany(db(), c, true); });
        EXPECT_EQ(!refused.isEmpty(), h.refused) << refused.toStdString();
        if (!refused.isEmpty()) {
            EXPECT_EQ(rows("Company"), before) << "a refused company was stored";
            EXPECT_GT(refused.size(), 3) << refused.toStdString();
            continue;
        }
        const QString stored = h.text.trimmed();
        const std::optional<Company> back = CompanyById(db(), cid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->CName, stored);
        EXPECT_EQ(back->Address, stored);
        const std::optional<Company> byName = CompanyByName(db(), CompanyKind::Customer, stored);
        ASSERT_TRUE(byName);
        EXPECT_EQ(byName->CID, cid);
        // Partial searches: this company is found, and nothing that does not
        // hold the typed text literally.
        CompanyFilter f;
        f.CName = stored;
        for (const QStringList& found : {names(FindCompanies(db(), CompanyKind::Customer, f), "CName"),
                                         names(PickCompanies(db(), CompanyKind::Customer, stored), "CName")}) {
            EXPECT_TRUE(found.contains(stored));
            for (const QString& name : found)
                EXPECT_TRUE(name.contains(stored, Qt::CaseInsensitive)) << name.toStdString();
        }
    }
    EXPECT_EQ(rows("Area"), areas);
    EXPECT_TRUE(CompanyByName(db(), CompanyKind::Customer, QStringLiteral("旁人商店")));
}

TEST_P(HostileInput, GoodsTextsAreStoredAsTypedOrRefusedAndFoundLiterally)
{
    int n = 0;
    for (const Hostile& h : corpus()) {
        SCOPED_TRACE(h.what);
        GoodsInput in;
        in.typeNo = QStringLiteral("HX");
        in.gNo = QStringLiteral("H%1").arg(++n);
        in.gName = h.text;
        in.remark = h.text;
        in.gUnit = QStringLiteral("个");
        const int before = rows("Goods");
        qint64 gid = 0;
        const QString refused = refusal([&] { gid = AddGoods(db(), in); });
        EXPECT_EQ(!refused.isEmpty(), h.refused) << refused.toStdString();
        if (!refused.isEmpty()) {
            EXPECT_EQ(rows("Goods"), before) << "refused goods were stored";
            EXPECT_GT(refused.size(), 3) << refused.toStdString();
            continue;
        }
        const std::optional<QSqlRecord> back = GoodsByGid(db(), gid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->value(QStringLiteral("GName")).toString(), h.text.trimmed());
        GoodsFind f;
        f.gName = h.text.trimmed();
        const QStringList found = names(FindGoods(db(), f), "GName");
        EXPECT_TRUE(found.contains(h.text.trimmed()));
        for (const QString& name : found)
            EXPECT_TRUE(name.contains(h.text.trimmed(), Qt::CaseInsensitive)) << name.toStdString();
        GoodsSearch s;
        s.text = h.text.trimmed();
        EXPECT_TRUE(names(GoodsWithStock(db(), s), "GNo").contains(in.gNo));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from GType where TypeNo='HX'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileInput, testing::ValuesIn(qftest::kEngines));
