// The company import from an opened workbook: the sheet's rows are any
// cells at all, of any number per row.  The input is one option byte (bit
// 0: suppliers, bit 1: may set opening balances, bit 2: without the import
// area "01"), then the rows as text: rows end with a line break, cells with
// a tab.
//
// The import either refuses with a reason (naming the row when a row is at
// fault) and changes nothing, or replaces the companies of the kind by the
// named rows of the sheet and touches nothing else.
#include "common/refusal.h"
#include "fuzz/fuzzing.h"
#include "fuzz/workbooks.h"
#include "masterdata/companyimport.h"

using namespace qf;

namespace {

QList<QByteArray> seeds()
{
    // The company sheet as the exporter writes it and the reader reads it.
    QList<QByteArray> out;
    for (const ExportSheet& sheet : qffuzz::ExporterSheets()) {
        if (sheet.sheetName != QLatin1String(kCompanySheet))
            continue;
        QList<SheetData> read;
        if (!ReadWorkbookData(qffuzz::ExportedWorkbook(sheet), &read) || read.isEmpty())
            qffuzz::Fail("the exporter's company sheet does not read back");
        const QByteArray rows = qffuzz::RowsText(read.front().rows);
        out << QByteArray(1, '\x03') + rows << QByteArray(1, '\x00') + rows << QByteArray(1, '\x05') + rows;
    }
    return out;
}

// Every column of every company, in one text per company, sorted.
QStringList snapshot(const Db& db)
{
    QStringList out;
    for (const QSqlRecord& r : db.records(QStringLiteral("Select * from Company"))) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i).toString();
        out << values.join(u'|');
    }
    out.sort();
    return out;
}

// The companies and documents each input starts from: a customer with an
// opening balance, one without a number that a sales order names, a
// supplier, and the import area.
void putBaseline(const Db& db, bool withImportArea)
{
    Transaction tx(db);
    db.execute(QStringLiteral("Delete from Company"));
    db.execute(QStringLiteral("Delete from OutOrder"));
    db.execute(QStringLiteral("Delete from Area"));
    db.execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','南方',0,1)"));
    if (withImportArea)
        db.execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('01','默认地区',0,1)"));
    Company a;
    a.CNo = QStringLiteral("007");
    a.CName = QStringLiteral("O'Hara 贸易");
    a.ANo = QStringLiteral("02");
    a.QiChuS = 1250.5;
    InsertCompanyRow(db, a);
    Company b;
    b.CName = QStringLiteral("散客");
    b.ANo = QStringLiteral("02");
    InsertCompanyRow(db, b);
    Company s;
    s.CNo = QStringLiteral("S01");
    s.CName = QStringLiteral("晴枫供应");
    s.ANo = QStringLiteral("02");
    s.kind = CompanyKind::Supplier;
    InsertCompanyRow(db, s);
    db.execute(QStringLiteral("Insert into OutOrder(OrderNo,OrderDate,Company,Tag) values('000001','2024-01-02',?,0)"), {b.CName});
    tx.commit();
}

}  // namespace

QF_FUZZ_TARGET(companyimport, seeds)
{
    const Db& db = qffuzz::ScratchDb(QStringLiteral("companyimport"));
    qffuzz::Input in(data, size);
    const uint8_t options = in.byte();
    const CompanyKind kind = (options & 1) ? CompanyKind::Supplier : CompanyKind::Customer;
    const bool maySetOpening = options & 2;
    putBaseline(db, !(options & 4));

    const SheetData sheet = qffuzz::SheetOfText(QLatin1String(kCompanySheet), in.rest());

    const QStringList before = snapshot(db);
    CompanyImportResult result;
    try {
        result = ImportCompanySheet(db, kind, sheet, maySetOpening);
    } catch (const Refusal& r) {
        qffuzz::CheckImportRefusal(r.message(), 2, sheet.rows.size(), snapshot(db) == before);
        return;
    } catch (const SqlError& e) {
        qffuzz::Fail("a database error instead of a refusal", e.text());
    }
    QF_FUZZ_CHECK(!db.inTransaction(), QStringLiteral("a transaction left open"));

    // The kind now holds exactly the named rows; the other kind is as it was.
    const CompanyKind other = kind == CompanyKind::Customer ? CompanyKind::Supplier : CompanyKind::Customer;
    const std::vector<Company> stored = CompaniesFromRecords(CompaniesOfArea(db, kind, QString()));
    QF_FUZZ_CHECK(int(stored.size()) == result.imported,
                  QStringLiteral("%1 companies stored, %2 imported").arg(stored.size()).arg(result.imported));
    QF_FUZZ_CHECK(result.imported + result.skipped <= sheet.rows.size() - 1,
                  QStringLiteral("%1 imported and %2 skipped of %3 rows").arg(result.imported).arg(result.skipped).arg(sheet.rows.size()));
    QSet<QString> names;
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        if (sheet.rows[i].size() < 2)
            continue;
        Company c;
        c.CName = sheet.rows[i][1];
        try {
            CheckCompanyFields(c, false);
        } catch (const Refusal&) {
            continue;
        }
        names.insert(c.CName);
    }
    for (const Company& c : stored) {
        QF_FUZZ_CHECK(names.contains(c.CName), QStringLiteral("“%1” stored but not in the sheet").arg(c.CName));
        QF_FUZZ_CHECK(!c.ANo.isEmpty(), QStringLiteral("“%1” stored without an area").arg(c.CName));
    }
    const std::vector<Company> others = CompaniesFromRecords(CompaniesOfArea(db, other, QString()));
    QF_FUZZ_CHECK(others.size() == (other == CompanyKind::Customer ? 2u : 1u), QStringLiteral("the other kind changed"));
}
