#pragma once
// The company workbook: the export writes the companies of a list to sheet
// "qfxcompany" and the import reads that layout back, replacing every
// company of the kind.
//
// Layout: row 1 the headers 单位编号, 单位名称, 电话, 传真, 联系人, 手机, 地址,
// 期初数; from row 2 one company per row.
//
// The import checks the whole workbook before it changes anything, then
// replaces the companies of the kind in one transaction.  What the workbook
// does not carry is kept: a company whose number is stored already keeps its
// area, e-mail, remark and price category; new numbers go under area "01".
// Opening balances follow the screen's rule: only with right 111, and a
// balance once set stays (an empty cell keeps it).  A company that
// documents name must stay in the workbook under its name.

#include "app/db.h"
#include "common/xlsx.h"
#include "masterdata/companies.h"

#include <QString>
#include <vector>

namespace qf {

constexpr const char* kCompanySheet = "qfxcompany";
constexpr const char* kImportArea = "01";

// The sheet's columns in order: header and Company column.
struct CompanySheetColumn {
    const char* caption;
    const char* field;
};
const std::vector<CompanySheetColumn>& CompanySheetColumns();
// The columns written as text (1-based): numbers and phone numbers keep
// their leading zeros.
QList<int> CompanySheetTextColumns();

struct CompanyImportResult {
    int imported = 0;
    int skipped = 0;  // rows with cells but no company name, left out
};

// Reads the workbook and imports its sheet; rows without a company name are
// left out (and counted).  Throws Refusal (unreadable file, wrong layout, a
// bad row named by its row number) or SqlError; nothing is changed then.
CompanyImportResult ImportCompanies(const Db& db, CompanyKind kind, const QString& path, bool maySetOpening);
// The same for a sheet already read.
CompanyImportResult ImportCompanySheet(const Db& db, CompanyKind kind, const SheetData& sheet, bool maySetOpening);

}  // namespace qf
