#pragma once
// Customers and suppliers: rows of Company told apart by CTag.
//
// Documents and ledgers name a company by CName, so the rules kept here are:
//  * CNo is unique over customers and suppliers together;
//  * CName is unique within one kind (a customer and a supplier may share it);
//  * renaming rewrites the documents of that kind only, in the same
//    transaction as the company row;
//  * a company that documents of its kind name cannot be deleted;
//  * the opening balance QiChuS is set only with right 111 and only while it
//    is still 0.

#include "app/db.h"

#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

enum class CompanyKind { Customer = 0, Supplier = 1 };

// "客户" or "供应商".
QString companyKindText(CompanyKind kind);

struct Company {
    qint64 CID = 0;
    QString CNo;
    QString CName;
    QString Phone;
    QString Fax;
    QString LinkMan;
    QString Mobel;
    QString EMail;
    QString Address;
    QString Remark;
    QString ANo;
    CompanyKind kind = CompanyKind::Customer;
    QString PriceType;
    double QiChuS = 0;
    QString AName;  // name of the area, filled by the lists
};

// Longest texts the columns take (the dialog's edits use the same limits).
struct CompanyLimits {
    static constexpr int CNo = 10, CName = 50, Phone = 30, Fax = 30, LinkMan = 20, Mobel = 50,
                         EMail = 50, Address = 100, PriceType = 10;
};

// The lists give every Company column and AName, as the grids show them;
// CompanyFromRecord() reads one row.
Company CompanyFromRecord(const QSqlRecord& r);
std::vector<Company> CompaniesFromRecords(const std::vector<QSqlRecord>& rows);

// The companies of a kind whose area code begins with areaCode, by name;
// an empty code lists every company of the kind.
std::vector<QSqlRecord> CompaniesOfArea(const Db& db, CompanyKind kind, const QString& areaCode);

// Find conditions; an empty text is no condition.  Texts are searched as
// parts (literally, ignoring case), except number and remark, which match
// whole; the area takes the company's area and its sub-areas.
struct CompanyFilter {
    QString areaCode;
    QString CNo, CName, Phone, Fax, LinkMan, Mobel, EMail, Address, Remark;
    std::optional<double> QiChuS;
};
std::vector<QSqlRecord> FindCompanies(const Db& db, CompanyKind kind, const CompanyFilter& f);
// The picker's list: every company of the kind whose number or name holds text.
std::vector<QSqlRecord> PickCompanies(const Db& db, CompanyKind kind, const QString& text = {});

std::optional<Company> CompanyById(const Db& db, qint64 cid);
std::optional<Company> CompanyByName(const Db& db, CompanyKind kind, const QString& name);

// Cleans the texts by the master-data rule (common/textfields.h) and
// refuses empty or too long values, naming the field.  Companies added by
// the documents carry no number, so the import may leave it empty.
void CheckCompanyFields(Company& c, bool numberRequired = true);
// True once the opening balance holds a value other than 0.
bool OpeningBalanceLocked(double stored);

// Adds the company; the opening balance is kept only when maySetOpening.
// Throws Refusal (rules) or SqlError.  Returns the new CID.
qint64 AddCompany(const Db& db, Company c, bool maySetOpening);
// Writes the row as given (an empty number stored as null); the callers
// have checked it.  Returns the new CID.
qint64 InsertCompanyRow(const Db& db, Company c);
// Saves the company c.CID (its kind and price category stay as stored); a
// new name is carried into the documents of the kind in one transaction.
void ModifyCompany(const Db& db, Company c, bool maySetOpening);
// Refused while any document of the company's kind names it.
void DeleteCompany(const Db& db, qint64 cid);

// The document columns that name a company of the kind.
struct NameColumn {
    const char* table;
    const char* column;
};
const std::vector<NameColumn>& DocumentNameColumns(CompanyKind kind);
bool DocumentsNameCompany(const Db& db, CompanyKind kind, const QString& name);

}  // namespace qf
