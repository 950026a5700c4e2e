/*
 * Imports one sheet of companies for one kind and replaces every stored company of that kind.
 * readRows builds and checks each data row, alone and against earlier rows, before any transaction
 * opens. ImportCompanySheet then opens a transaction, locks company names, loads the stored
 * companies of the kind, and calls mergeStored for each row to carry over fields the sheet lacks
 * and to apply the opening-balance rule. The kind's companies are deleted and the rows inserted
 * only after every row check and the documents check pass.
 */
#include "masterdata/companyimport.h"

#include "common/company.h"
#include "common/format.h"
#include "common/refusal.h"

#include <QHash>
#include <QSet>

namespace qf {

namespace {

// Index of the opening-balance cell, the eighth entry of CompanySheetColumns, which follows the
// seven cells copied into Company fields.
constexpr int kOpeningColumn = 7;

// One accepted row. row is kept so that mergeStored can still name the sheet row. hasOpening
// records whether the opening cell had text, because QiChuS alone cannot tell an empty cell from a
// zero.
struct SheetRow {
    int row = 0;  // 1-based row of the sheet
    Company company;
    bool hasOpening = false;
};

// Prefixes the message with the 1-based sheet row, so a refusal for row 5 starts with 第5行：.
Refusal rowRefusal(int row, const QString& message)
{
    return Refusal(QStringLiteral("第%1行：%2").arg(QString::number(row), message));
}

// Every data row of the sheet, checked on its own and against the others.
// Rows without a name are left out and counted in *skipped.
std::vector<SheetRow> readRows(CompanyKind kind, const SheetData& sheet, int* skipped)
{
    // Only the header's cell count is compared with the column table (8), not its captions. An
    // empty sheet gets the same refusal.
    if (sheet.rows.isEmpty() || sheet.rows.front().size() != qsizetype(CompanySheetColumns().size()))
        throw Refusal(QStringLiteral("Excel文件中的列数不对！"));
    const qsizetype width = qsizetype(CompanySheetColumns().size());
    std::vector<SheetRow> out;
    QHash<QString, int> numbers;
    QHash<QString, int> names;
    // Index 0 is the header. row = i + 1 gives sheet numbering, so index 1 is sheet row 2.
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        const int row = int(i) + 1;
        QStringList cells = sheet.rows[i];
        // A row for which TrimImportRow returns true is passed over without being counted in
        // *skipped.
        if (TrimImportRow(cells))
            continue;
        // The index reads below assume exactly width cells. A row FitImportRow cannot bring to
        // that width is refused with its row number.
        if (!FitImportRow(cells, width))
            throw rowRefusal(row, QStringLiteral("Excel文件中的列数不对！"));
        // A row with an empty name is left out even when it has a number.
        if (cells[1].isEmpty()) {
            ++*skipped;
            continue;
        }
        SheetRow r;
        r.row = row;
        Company& c = r.company;
        c.kind = kind;
        c.CNo = cells[0];
        c.CName = cells[1];
        c.Phone = cells[2];
        c.Fax = cells[3];
        c.LinkMan = cells[4];
        c.Mobel = cells[5];
        c.Address = cells[6];
        try {
            // CheckCompanyFields throws without a row number. Rethrowing through rowRefusal keeps
            // its message and adds the row.
            CheckCompanyFields(c, false);
        } catch (const Refusal& e) {
            throw rowRefusal(row, e.message());
        }
        // An empty opening cell leaves QiChuS at its default and hasOpening false. mergeStored
        // later replaces that value with the stored balance or 0.
        r.hasOpening = !cells[kOpeningColumn].isEmpty();
        if (r.hasOpening && !ParseNumberText(cells[kOpeningColumn], &c.QiChuS))
            throw rowRefusal(row, QStringLiteral("请输入正确的期初数！"));
        // The rounded amount is the one inserted and the one sameMoney compares in mergeStored.
        c.QiChuS = roundMoney(c.QiChuS);
        // numbers and names map each value to the first row that used it, so a repeat on row 9 of
        // row 4's number names row 4. An empty number is exempt from this check; a name never is.
        if (!c.CNo.isEmpty() && numbers.contains(c.CNo))
            throw rowRefusal(row, QStringLiteral("单位编号“%1”与第%2行重复！").arg(c.CNo, QString::number(numbers[c.CNo])));
        if (names.contains(c.CName))
            throw rowRefusal(row, QStringLiteral("单位名称“%1”与第%2行重复！").arg(c.CName, QString::number(names[c.CName])));
        // An empty number is inserted as well, but the isEmpty guard means it is never looked up.
        numbers.insert(c.CNo, row);
        names.insert(c.CName, row);
        out.push_back(r);
    }
    return out;
}

// Fills in what the workbook does not carry from the stored company of the
// same number, and applies the opening balance rule.
void mergeStored(SheetRow& r, const Company* stored, bool maySetOpening, bool importAreaExists)
{
    Company& c = r.company;
    // No stored match means a new company. It is filed under kImportArea, which must exist in
    // Area. It keeps the sheet balance only when maySetOpening is set and the cell had text;
    // otherwise its balance is 0.
    if (!stored) {
        if (!importAreaExists)
            throw rowRefusal(r.row, QStringLiteral("区域“%1”不存在，请先建立此区域！").arg(QLatin1String(kImportArea)));
        c.ANo = QLatin1String(kImportArea);
        if (!maySetOpening || !r.hasOpening)
            c.QiChuS = 0;
        return;
    }
    // Area, e-mail, remark and price type come from the stored company because the sheet has no
    // columns for them.
    c.ANo = stored->ANo;
    c.EMail = stored->EMail;
    c.Remark = stored->Remark;
    c.PriceType = stored->PriceType;
    // Without the right, or with an empty cell, the stored balance stays. With both, a different
    // amount is refused only when OpeningBalanceLocked holds for the stored balance; an amount
    // equal under sameMoney passes.
    if (!maySetOpening || !r.hasOpening)
        c.QiChuS = stored->QiChuS;
    else if (OpeningBalanceLocked(stored->QiChuS) && !sameMoney(c.QiChuS, stored->QiChuS))
        throw rowRefusal(r.row, QStringLiteral("期初数设置以后不能修改！"));
}

}  // namespace

// Shared by export and import. Its size is the cell count every row must have, and its order is
// the index order readRows reads.
const std::vector<CompanySheetColumn>& CompanySheetColumns()
{
    static const std::vector<CompanySheetColumn> columns{
        {"单位编号", "CNo"}, {"单位名称", "CName"}, {"电话", "Phone"},   {"传真", "Fax"},
        {"联系人", "LinkMan"}, {"手机", "Mobel"},  {"地址", "Address"}, {"期初数", "QiChuS"}};
    return columns;
}

// Positions 1 to 7 are the seven text fields. Position 8, the opening balance, is left out and so
// is written as a number.
QList<int> CompanySheetTextColumns()
{
    return {1, 2, 3, 4, 5, 6, 7};
}

CompanyImportResult ImportCompanies(const Db& db, CompanyKind kind, const QString& path, bool maySetOpening)
{
    return ImportCompanySheet(db, kind, ReadImportSheet(path, QLatin1String(kCompanySheet)), maySetOpening);
}

CompanyImportResult ImportCompanySheet(const Db& db, CompanyKind kind, const SheetData& sheet, bool maySetOpening)
{
    CompanyImportResult result;
    // Reading and checking rows before the transaction means a malformed sheet fails before any
    // database work.
    std::vector<SheetRow> rows = readRows(kind, sheet, &result.skipped);
    Transaction tx(db);
    LockCompanyNames(db);
    // The byNumber and byName pointers below point into this vector, so it must stay unchanged
    // while they are used.
    const std::vector<Company> stored = CompaniesFromRecords(CompaniesOfArea(db, kind, QString()));
    // Stored companies by number; those without a number (added by the
    // documents) by name.
    QHash<QString, const Company*> byNumber;
    QHash<QString, const Company*> byName;
    // A company with a number can only be found by number, and one without a number only by name.
    // If stored keys repeat, QHash::insert keeps the last one.
    for (const Company& c : stored) {
        if (c.CNo.isEmpty())
            byName.insert(c.CName, &c);
        else
            byNumber.insert(c.CNo, &c);
    }
    // Numbers of companies with a different CTag. A sheet row whose number is among them is
    // refused.
    QSet<QString> otherKindNumbers;
    for (const QSqlRecord& r : db.records(QStringLiteral("Select CNo from Company where CTag<>?"), {int(kind)}))
        otherKindNumbers.insert(r.value(0).toString());
    // Looked up once, because mergeStored needs it only for rows with no stored match.
    const bool importAreaExists =
        db.exists(QStringLiteral("Select ANo from Area where ANo=?"), {QLatin1String(kImportArea)});

    // Names after merging, used by the check that every stored company named by documents is still
    // in the sheet.
    QSet<QString> importedNames;
    for (SheetRow& r : rows) {
        if (otherKindNumbers.contains(r.company.CNo))
            throw rowRefusal(r.row, QStringLiteral("此编号已经存在，注意：客户、供应商编号不能相同！"));
        // QHash::value returns nullptr when nothing matches, and mergeStored treats that as a new
        // company.
        const Company* same = r.company.CNo.isEmpty() ? byName.value(r.company.CName) : byNumber.value(r.company.CNo);
        mergeStored(r, same, maySetOpening, importAreaExists);
        importedNames.insert(r.company.CName);
    }
    // Compared by name, so a stored company that documents name and that the sheet renames counts
    // as missing and is refused.
    for (const Company& c : stored) {
        if (!importedNames.contains(c.CName) && DocumentsNameCompany(db, kind, c.CName))
            throw Refusal(QStringLiteral("“%1”已有单据，导入的文件中不能没有此单位！").arg(c.CName));
    }

    // Reached only after every check. Stored companies of the kind that are absent from the sheet,
    // and not named by documents, disappear here.
    db.execute(QStringLiteral("Delete from Company where CTag=?"), {int(kind)});
    for (const SheetRow& r : rows) {
        InsertCompanyRow(db, r.company);
    }
    tx.commit();
    // Counts the inserted rows; skipped was already filled by readRows.
    result.imported = int(rows.size());
    return result;
}

}  // namespace qf
