/*
 * Tests the company spreadsheet round trip. A grid's companies are exported to a sheet and written
 * as xlsx, then read back with ImportCompanies (from a file) or ImportCompanySheet (from rows
 * already read). An import replaces the companies of one kind, so tests compare a sorted text
 * snapshot of the stored companies before and after. Every refused or failing import must leave
 * that snapshot as it was. The fixture seeds area "02" and three companies, then writes each
 * workbook to a new numbered file in a temporary directory.
 */
#include "masterdata/companyimport.h"
#include "masterdata/companies.h"
#include "common/refusal.h"
#include "masterdata/ui/frmcompany.h"
#include "masterdata/ui/recordgrid.h"
#include "enginetest.h"
#include "support/testdb.h"
#include "printers.h"
#include "support/workbookfiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;
using companytest::EngineTest;
using companytest::refusal;

namespace {

// The area is always "01". The opening balance is set only when given.
Company company(const QString& no, const QString& name, CompanyKind kind, double opening = 0)
{
    Company c;
    c.CNo = no;
    c.CName = name;
    c.kind = kind;
    c.ANo = QStringLiteral("01");
    c.QiChuS = opening;
    return c;
}

// Number, name, phone, contact, mobile, area, e-mail, opening balance: what
// a round trip must keep.
QStringList snapshot(const Db& db, CompanyKind kind)
{
    QStringList out;
    // An empty area code lists every company of the kind, and CompaniesFromRecords turns the rows
    // into Company values with their stored fields.
    for (const Company& c : CompaniesFromRecords(CompaniesOfArea(db, kind, QString())))
        out << QStringList{c.CNo, c.CName, c.Phone, c.LinkMan, c.Mobel, c.ANo, c.EMail, QString::number(c.QiChuS)}.join(u'|');
    // Sorted so the comparison does not depend on the order rows come back in, which an import may
    // change.
    out.sort();
    return out;
}

// Builds a sheet as the reader would hand it over: named kCompanySheet, with the column captions
// as row 1. So the first data row is sheet row 2, and the second data row is the "第3行" of the
// messages.
SheetData sheetOf(const QList<QStringList>& dataRows)
{
    SheetData s;
    s.name = QLatin1String(kCompanySheet);
    QStringList headers;
    for (const CompanySheetColumn& c : CompanySheetColumns())
        headers << QString::fromUtf8(c.caption);
    s.rows << headers << dataRows;
    return s;
}

// What "导出&O" writes for the companies the window lists.
ExportSheet exported(const Db& db, CompanyKind kind, bool withOpening)
{
    // Goes through a TRecordGrid as the window does. withOpening decides whether the balance
    // column is filled.
    TRecordGrid grid;
    grid.setRecords(CompaniesOfArea(db, kind, QString()));
    return RecordListSheet(&grid, CompanyListExport(withOpening));
}

}  // namespace

class CompanyImportTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        // Without the temporary directory, the workbooks written by the tests have nowhere to go.
        ASSERT_TRUE(dir.isValid());
        db().execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','南方',0,1)"));
        // "007" checks that leading zeros survive as text. The quotes in the name and contact
        // check quoting. 1250.5 is a fractional balance that has already been set.
        Company a = company(QStringLiteral("007"), QStringLiteral("O'Hara 贸易"), CompanyKind::Customer, 1250.5);
        a.Phone = QStringLiteral("0571-8888");
        a.Mobel = QStringLiteral("013800000000");
        a.LinkMan = QStringLiteral("王'五");
        a.EMail = QStringLiteral("a@b.cn");
        a.ANo = QStringLiteral("02");
        AddCompany(db(), a, true);
        AddCompany(db(), company(QStringLiteral("C02"), QStringLiteral("东方商行"), CompanyKind::Customer), true);
        // A supplier with a customer's name, which a customer import must leave alone.
        AddCompany(db(), company(QStringLiteral("S01"), QStringLiteral("东方商行"), CompanyKind::Supplier), true);
    }
    // The counter gives each call a fresh companiesN.xlsx path. A failed write fails the test, but
    // the path is still returned.
    QString write(const ExportSheet& s)
    {
        const QString path = dir.filePath(QStringLiteral("companies%1.xlsx").arg(++files));
        QString error;
        EXPECT_TRUE(WriteXlsx(path, s, &error)) << error.toStdString();
        return path;
    }
    QTemporaryDir dir;
    // Shared with the damaged and oversized tests, which number their own file names from it.
    int files = 0;
};

TEST_P(CompanyImportTest, OwnExportImportsBackUnchanged)
{
    const CompanyKind cust = CompanyKind::Customer;
    const QStringList before = snapshot(db(), cust);
    const ExportSheet sheet = exported(db(), cust, true);
    EXPECT_EQ(sheet.sheetName, QStringLiteral("qfxcompany"));
    // There is no area or e-mail column, yet the snapshot after the import still matches. So these
    // fields are kept for companies already stored.
    EXPECT_EQ(sheet.headers.join(u','), QStringLiteral("单位编号,单位名称,电话,传真,联系人,手机,地址,期初数"));
    // Two customers are imported, and the supplier count stays at 1.
    EXPECT_EQ(ImportCompanies(db(), cust, write(sheet), true).imported, 2);
    EXPECT_EQ(snapshot(db(), cust), before);  // leading zeros, quotes, area, e-mail, balance kept
    EXPECT_EQ(snapshot(db(), CompanyKind::Supplier).size(), 1);

    // A company the documents added without a number survives the trip too.
    db().execute(QStringLiteral("Insert into Company(CName,ANo,CTag) values('手填客户','01',0)"));
    // The company added without a number appears in the snapshot with an empty number. The
    // re-import counts it, making 3, and keeps it.
    const QStringList withUnnumbered = snapshot(db(), cust);
    EXPECT_EQ(ImportCompanies(db(), cust, write(exported(db(), cust, true)), true).imported, 3);
    EXPECT_EQ(snapshot(db(), cust), withUnnumbered);
}

TEST_P(CompanyImportTest, BadWorkbookChangesNothingAndNamesTheRow)
{
    const QStringList before = snapshot(db(), CompanyKind::Customer);
    // A document now names 东方商行, so any import that leaves that company out is refused.
    db().execute(QStringLiteral("Insert into OutOrder(OrderNo,Company) values('00000001','东方商行')"));
    const QStringList good{QStringLiteral("N1"), QStringLiteral("新客户"), {}, {}, {}, {}, {}, {}};
    // A copy of the good row with one cell replaced, so each case breaks exactly one thing.
    auto with = [&](int col, const QString& value) {
        QStringList r = good;
        r[col] = value;
        return r;
    };
    // Carries the documented company as the first data row, so the cases fail only on their second
    // row.
    const QStringList eastern{QStringLiteral("C02"), QStringLiteral("东方商行"), {}, {}, {}, {}, {}, {}};
    // Duplicates are reported against the earlier row, and "A%2" must appear in the message as
    // written. "007" with 99 clashes with the 1250.5 already stored. The last case omits 东方商行
    // altogether.
    struct Case {
        QList<QStringList> rows;
        const char* message;
    } cases[] = {
        {{eastern, with(7, QStringLiteral("abc"))}, "第3行：请输入正确的期初数！"},
        {{eastern, with(1, QString(51, u'长'))}, "第3行：单位名称不能超过50个字符！"},
        {{eastern, with(0, QStringLiteral("C02"))}, "第3行：单位编号“C02”与第2行重复！"},
        {{with(0, QStringLiteral("A%2")), with(0, QStringLiteral("A%2"))}, "第3行：单位编号“A%2”与第2行重复！"},
        {{eastern, with(0, QStringLiteral("S01"))}, "第3行：此编号已经存在，注意：客户、供应商编号不能相同！"},
        {{eastern, {QStringLiteral("007"), QStringLiteral("O'Hara 贸易"), {}, {}, {}, {}, {}, QStringLiteral("99")}},
         "第3行：期初数设置以后不能修改！"},
        {{good}, "“东方商行”已有单据，导入的文件中不能没有此单位！"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(refusal([&] { ImportCompanySheet(db(), CompanyKind::Customer, sheetOf(k.rows), true); }),
                  QString::fromUtf8(k.message));
        // The snapshot is checked after every case, not just at the end.
        EXPECT_EQ(snapshot(db(), CompanyKind::Customer), before) << k.message;
    }
    // Dropping the last cell of the headers and the row leaves seven columns, and the whole file
    // is refused before any row is read.
    SheetData seven = sheetOf({eastern});
    for (QStringList& r : seven.rows)
        r.removeLast();
    EXPECT_EQ(refusal([&] { ImportCompanySheet(db(), CompanyKind::Customer, seven, true); }),
              QStringLiteral("Excel文件中的列数不对！"));
    // Rows of other widths than the headers' (a sheet not made by the
    // reader): a row running past them is refused by its number.
    SheetData wide = sheetOf({eastern, eastern + QStringList{QStringLiteral("多出")}});
    // The headers have eight columns and the second data row has nine, so only that row, sheet row
    // 3, is named.
    EXPECT_EQ(refusal([&] { ImportCompanySheet(db(), CompanyKind::Customer, wide, true); }),
              QStringLiteral("第3行：Excel文件中的列数不对！"));
    EXPECT_EQ(snapshot(db(), CompanyKind::Customer), before);

    // Files that cannot be read, or lack the sheet.
    const QString text = dir.filePath(QStringLiteral("plain.xlsx"));
    // Plain text under an xlsx name.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    // Only the start of the message is fixed. What follows it is not checked.
    EXPECT_TRUE(refusal([&] { ImportCompanies(db(), CompanyKind::Customer, text, true); })
                    .startsWith(QStringLiteral("打开Excel文件时出错，请重试！")));
    ExportSheet other = exported(db(), CompanyKind::Customer, true);
    // The refusal names the sheet the exporter writes, qfxcompany.
    other.sheetName = QStringLiteral("Sheet1");
    EXPECT_EQ(refusal([&] { ImportCompanies(db(), CompanyKind::Customer, write(other), true); }),
              QStringLiteral("Excel文件中没有工作表“qfxcompany”！"));
    EXPECT_EQ(snapshot(db(), CompanyKind::Customer), before);

    // A failing statement inside the replacement rolls everything back.
    t->owner().exec(QStringLiteral("CREATE UNIQUE INDEX ux_test_fax ON Company (Fax) WHERE Fax <> ''"));
    // Column 3 is the fax. Two rows share fax "1", so the temporary unique index makes the
    // database fail after the import's own checks have passed. The SqlError must arrive with the
    // earlier changes undone.
    const QList<QStringList> clash{eastern, with(3, QStringLiteral("1")),
                                   {QStringLiteral("N2"), QStringLiteral("又一个"), {}, QStringLiteral("1"), {}, {}, {}, {}}};
    EXPECT_THROW(ImportCompanySheet(db(), CompanyKind::Customer, sheetOf(clash), true), SqlError);
    EXPECT_EQ(snapshot(db(), CompanyKind::Customer), before);
}

// Damaged files: empty, cut short at any length, bytes flipped inside,
// noise under a workbook's name.  Each is refused with a message, and the
// companies stay as they were.
TEST_P(CompanyImportTest, DamagedFilesAreRefusedAndChangeNothing)
{
    const QStringList before = snapshot(db(), CompanyKind::Customer);
    QFile good(write(exported(db(), CompanyKind::Customer, true)));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray workbook = good.readAll();
    good.close();
    // Filled only in builds with FreeXL. Otherwise the two cut-short old-workbook cases are not
    // added.
    QByteArray legacy;
#ifdef QF_HAVE_FREEXL
    QFile xls(QStringLiteral(QF_TEST_DATA_DIR "/companies.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    legacy = xls.readAll();
#endif
    QByteArray flipped = workbook;
    // Inverts up to 64 bytes starting a third of the way in. The size bound keeps the loop inside
    // short data.
    for (qsizetype i = flipped.size() / 3; i < flipped.size() / 3 + 64 && i < flipped.size(); ++i)
        flipped[i] = char(~flipped[i]);
    struct Damaged {
        const char* what;
        const char* suffix;
        QByteArray bytes;
    };
    std::vector<Damaged> damaged{
        {"empty workbook", "xlsx", {}},
        {"first 100 bytes", "xlsx", workbook.left(100)},
        {"first half", "xlsx", workbook.left(workbook.size() / 2)},
        {"all but the last byte", "xlsx", workbook.left(workbook.size() - 1)},
        {"bytes flipped inside", "xlsx", flipped},
        {"noise under an old workbook's name", "xls", QByteArray(4096, '\x5a')},
        {"empty old workbook", "xls", {}},
    };
    if (!legacy.isEmpty()) {
        damaged.push_back({"old workbook, first half", "xls", legacy.left(legacy.size() / 2)});
        damaged.push_back({"old workbook, first 512 bytes", "xls", legacy.left(512)});
    }
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.what);
        // Each case gets its own file, and its suffix is part of the name.
        const QString path = dir.filePath(QStringLiteral("damaged%1.%2").arg(++files).arg(QLatin1String(d.suffix)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.bytes);
        f.close();
        const QString refused = refusal([&] { ImportCompanies(db(), CompanyKind::Customer, path, true); });
        // Any message is accepted, as long as the import is refused and changes nothing.
        EXPECT_FALSE(refused.isEmpty());
        EXPECT_EQ(snapshot(db(), CompanyKind::Customer), before);
    }
}

// Files too large to read: a 100 MB file under either suffix (a hole on
// disk) and a company sheet whose cells would take all memory.  Each is
// refused with the reason, and the companies stay as they were.
TEST_P(CompanyImportTest, OversizedFilesAreRefusedAndChangeNothing)
{
    const QStringList before = snapshot(db(), CompanyKind::Customer);
    // Row 1 reaches column XFD, the 16384th, and there is a row 1000. The sheet's extent is
    // therefore 1000 × 16384 = 16,384,000 cells, over the 5000000 the message names, while its XML
    // stays a few hundred bytes.
    const QString sheet = QStringLiteral(
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>单位编号</t></is></c><c r="XFD1"><v>1</v></c></row>)"
        R"(<row r="1000"><c r="A1000" t="inlineStr"><is><t>N1</t></is></c></row></sheetData></worksheet>)");
    struct Case {
        const char* what;
        std::function<bool(const QString&)> write;
        QString reason;
    } cases[] = {
        {"100 MB workbook",
         [](const QString& p) { return qftest::WriteSparseFile(p, "PK\x03\x04", 100 * 1024 * 1024); },
         QStringLiteral("文件太大（100 MB）")},
        {"100 MB old workbook",
         [](const QString& p) { return qftest::WriteSparseFile(p, QByteArray::fromHex("D0CF11E0A1B11AE1"), 100 * 1024 * 1024); },
         QStringLiteral("文件太大（100 MB）")},
        {"sheet of a thousand rows by 16384 columns",
         [&](const QString& p) { return qftest::WriteZipParts(p, qftest::OneSheetWorkbook(kCompanySheet, sheet.toUtf8())); },
         QStringLiteral("工作表“qfxcompany”超过5000000个单元格")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("big%1.xlsx").arg(++files));
        ASSERT_TRUE(c.write(path));
        const QString refused = refusal([&] { ImportCompanies(db(), CompanyKind::Customer, path, true); });
        // The refusal must start with the open error and contain the case's own reason.
        EXPECT_TRUE(refused.startsWith(QStringLiteral("打开Excel文件时出错，请重试！"))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(c.reason)) << refused.toStdString();
        EXPECT_EQ(snapshot(db(), CompanyKind::Customer), before);
        // Removed at once, so the 100 MB files do not pile up in the directory.
        QFile::remove(path);
    }
}

TEST_P(CompanyImportTest, RowsWithoutANameAreLeftOutAndCounted)
{
    // The rows work out as follows. 东方商行, 新客户 and the short N4 row are imported: 3. N1 with no
    // name, N2 with a blank name and N5 with only a number are skipped: 3. N1 is skipped rather
    // than refused for its "abc" balance, so a missing name is checked first.
    const QList<QStringList> rows{
        {QStringLiteral("C02"), QStringLiteral("东方商行"), {}, {}, {}, {}, {}, {}},
        {QStringLiteral("N1"), QString(), QStringLiteral("123"), {}, {}, {}, {}, QStringLiteral("abc")},
        {{}, {}, {}, {}, {}, {}, {}, {}},
        {QStringLiteral("N2"), QStringLiteral("  "), {}, {}, {}, {}, {}, {}},
        {QStringLiteral("N3"), QStringLiteral("新客户"), {}, {}, {}, {}, {}, {}},
        {QStringLiteral("N4"), QStringLiteral("短行")},  // rows ending early end in empty cells
        {QStringLiteral("N5")},
    };
    // Imported with the right set, though no surviving row carries a balance.
    const CompanyImportResult r = ImportCompanySheet(db(), CompanyKind::Customer, sheetOf(rows), true);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.skipped, 3);  // the empty row is no row at all
    QStringList names;
    // Names are collected from the stored customers and sorted, so row order does not matter.
    for (const Company& c : CompaniesFromRecords(CompaniesOfArea(db(), CompanyKind::Customer, QString())))
        names << c.CName;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("东方商行"), QStringLiteral("新客户"), QStringLiteral("短行")}));
    // Imported companies are found by their initials, in either reading of 商行.
    for (const char* initials : {"dfsx", "dfsh"})
        EXPECT_EQ(CompaniesFromRecords(PickCompanies(db(), CompanyKind::Customer, QLatin1String(initials))).size(), 1u)
            << initials;
}

TEST_P(CompanyImportTest, OpeningBalancesFollowRight111)
{
    const CompanyKind cust = CompanyKind::Customer;
    // Without the right, the balance cell of every exported row is empty.
    const ExportSheet hidden = exported(db(), cust, false);
    for (const QStringList& r : hidden.rows)
        EXPECT_TRUE(r[7].isEmpty());
    const ExportSheet shown = exported(db(), cust, true);
    // 007's row as exported: leading zeros kept in the number and mobile, and e-mail and area
    // absent.
    EXPECT_TRUE(shown.rows.contains(QStringList{QStringLiteral("007"), QStringLiteral("O'Hara 贸易"), QStringLiteral("0571-8888"), {},
                                                QStringLiteral("王'五"), QStringLiteral("013800000000"), {}, QStringLiteral("1250.5")}));

    // Without the right the column is ignored: stored balances stay, new ones are 0.
    const QList<QStringList> rows{{QStringLiteral("007"), QStringLiteral("O'Hara 贸易"), {}, {}, {}, {}, {}, QStringLiteral("1")},
                                  {QStringLiteral("C02"), QStringLiteral("东方商行"), {}, {}, {}, {}, {}, QStringLiteral("300")},
                                  {QStringLiteral("N1"), QStringLiteral("新客户"), {}, {}, {}, {}, {}, QStringLiteral("40")}};
    // Without the right, 007's locked 1250.5 ignores the 1, and 300 and 40 are dropped.
    ImportCompanySheet(db(), cust, sheetOf(rows), false);
    auto opening = [&](const char* name) { return CompanyByName(db(), cust, QString::fromUtf8(name))->QiChuS; };
    EXPECT_DOUBLE_EQ(opening("O'Hara 贸易"), 1250.5);
    EXPECT_DOUBLE_EQ(opening("东方商行"), 0);
    EXPECT_DOUBLE_EQ(opening("新客户"), 0);
    // The sheet has no area column, and the new company is stored in area "01".
    EXPECT_EQ(CompanyByName(db(), cust, QStringLiteral("新客户"))->ANo, QStringLiteral("01"));

    // With it, balances still 0 are set; an empty cell keeps the stored one.
    QList<QStringList> withRight = rows;
    // An empty cell leaves 007's stored balance as it is.
    withRight[0][7].clear();
    ImportCompanySheet(db(), cust, sheetOf(withRight), true);
    EXPECT_DOUBLE_EQ(opening("O'Hara 贸易"), 1250.5);
    // 东方商行 still had 0, so with the right its 300 is set.
    EXPECT_DOUBLE_EQ(opening("东方商行"), 300);
    EXPECT_DOUBLE_EQ(opening("新客户"), 40);
}

TEST_P(CompanyImportTest, LegacyXlsWorkbook)
{
#ifdef QF_HAVE_FREEXL
    const QString path = QStringLiteral(QF_TEST_DATA_DIR "/companies.xls");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // The fixture's customers are removed, so the file's three are the only ones left.
    db().execute(QStringLiteral("Delete from Company where CTag=0"));
    EXPECT_EQ(ImportCompanies(db(), CompanyKind::Customer, path, true).imported, 3);
    EXPECT_EQ(snapshot(db(), CompanyKind::Customer),
              (QStringList{QStringLiteral("007|O'Hara 贸易|0571-8888|王'五|13800000000|01||1250.5"),
                           QStringLiteral("108|北方公司|12345|||01||0"),
                           QStringLiteral("C02|东方商行||||01||0")}));
#else
    // Without FreeXL there is nothing to read the old format with, so the test is skipped.
    GTEST_SKIP() << "built without FreeXL: legacy .xls workbooks cannot be read";
#endif
}

// Runs every import test once for each engine in qftest::kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, CompanyImportTest, testing::ValuesIn(qftest::kEngines));
