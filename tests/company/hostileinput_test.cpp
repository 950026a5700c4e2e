// Hostile texts through the master-data services: quotes, wildcards,
// backslashes, SQL fragments, control characters, NUL, bidirectional marks,
// emoji and texts over the column's width.  Each is either stored exactly as
// the text rule leaves it (single-line texts trimmed) and found again by the
// exact and the partial searches, which take wildcards literally, or refused
// with a clear message and nothing stored.

#include "masterdata/companies.h"
#include "masterdata/companyimport.h"
#include "masterdata/goods.h"
#include "enginetest.h"
#include "support/hostiletexts.h"
#include "support/workbookfiles.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using companytest::EngineTest;
using companytest::refusal;

namespace {

using qftest::Hostile;

std::vector<Hostile> corpus()
{
    return qftest::HostileTexts(CompanyLimits::CName);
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
        EXPECT_EQ(!refused.isEmpty(), h.rule != Hostile::Stored) << refused.toStdString();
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
        EXPECT_EQ(!refused.isEmpty(), h.rule != Hostile::Stored) << refused.toStdString();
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

// A company workbook as another program writes it, with a hostile text as
// a company's name and address (control characters as "_xHHHH_"), then
// imported: the text is stored as the text rule leaves it, or the import is
// refused naming the row and the field, and the companies stay as they were.
TEST_P(HostileInput, CompanyImportStoresCellTextsAsTypedOrRefusesTheRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto cells = [](int row, const QStringList& texts) {
        QByteArray xml = "<row r=\"" + QByteArray::number(row) + "\">";
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QString text;
            for (const QChar ch : texts[i].toHtmlEscaped())
                text += ch.unicode() < 0x20 && ch != u'\t' ? QStringLiteral("_x%1_").arg(ch.unicode(), 4, 16, QChar(u'0'))
                                                             : QString(ch);
            xml += "<c r=\"" + QByteArray(1, char('A' + i)) + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                   + text.toUtf8() + "</t></is></c>";
        }
        return xml + "</row>";
    };
    QStringList headers;
    for (const CompanySheetColumn& c : CompanySheetColumns())
        headers << QString::fromUtf8(c.caption);
    auto snapshot = [&] {
        QStringList out;
        for (const Company& c : CompaniesFromRecords(CompaniesOfArea(db(), CompanyKind::Customer, QString())))
            out << c.CNo + u'|' + c.CName + u'|' + c.Address;
        out.sort();
        return out;
    };
    int n = 0;
    for (const Hostile& h : corpus()) {
        SCOPED_TRACE(h.what);
        const QString path = dir.filePath(QStringLiteral("import%1.xlsx").arg(++n));
        const QByteArray sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                                 + cells(1, headers) + cells(2, {QStringLiteral("Z1"), QStringLiteral("旁人商店")})
                                 + cells(3, {QStringLiteral("H%1").arg(n), h.text, {}, {}, {}, {}, h.text, {}})
                                 + "</sheetData></worksheet>";
        ASSERT_TRUE(qftest::WriteZipParts(path, qftest::OneSheetWorkbook(kCompanySheet, sheet)));
        const QStringList before = snapshot();
        const QString refused = refusal([&] { ImportCompanies(db(), CompanyKind::Customer, path, true); });
        if (h.rule != Hostile::Stored) {
            EXPECT_TRUE(refused.startsWith(QStringLiteral("第3行：单位名称"))) << refused.toStdString();
            EXPECT_EQ(snapshot(), before) << "a refused import changed the companies";
            continue;
        }
        ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
        const std::optional<Company> back = CompanyByName(db(), CompanyKind::Customer, h.text.trimmed());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->CNo, QStringLiteral("H%1").arg(n));
        EXPECT_EQ(back->Address, h.text.trimmed());
        EXPECT_EQ(rows("Company"), 2);  // the import replaced the customers
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileInput, testing::ValuesIn(qftest::kEngines));
