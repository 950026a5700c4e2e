/*
 * Reads, searches, adds, modifies and deletes customers and suppliers, all rows of Company told
 * apart by CTag. Every list query starts from kSelect, appends " and " conditions with their
 * parameters after the kind, and ends with kOrder; CompanyFromRecord turns each row into a
 * Company. Writes clean the fields with CheckCompanyFields, then open a Transaction and call
 * LockCompanyNames before checking uniqueness and the area, so the checks and the write share one
 * transaction. Unique-index violations raised by the write become the same Refusals the checks
 * give. Renaming rewrites the document columns of DocumentNameColumns, and deletion is refused
 * while those columns still hold the name.
 */
#include "masterdata/companies.h"

#include "app/pinyin.h"
#include "common/company.h"
#include "common/format.h"
#include "masterdata/codetree.h"
#include "common/refusal.h"
#include "common/textfields.h"
#include "masterdata/textsearch.h"

#include <QSqlRecord>

namespace qf {

namespace {

// The literal "a.CTag=?" must stay as written: CompanyById replaces it, and every other caller
// passes int(kind) as the first parameter. The left join keeps companies whose area code is empty
// or unknown; their AName then reads as an empty string.
const QString kSelect = QStringLiteral(
    "Select a.CID,a.CNo,a.CName,a.Phone,a.Fax,a.LinkMan,a.Mobel,a.EMail,a.Address,a.Remark,a.ANo,"
    "a.CTag,a.PriceType,a.QiChuS,b.AName from Company a left join Area b on a.ANo=b.ANo where a.CTag=?");
// Appended after all conditions, so ties in name are ordered by number.
const QString kOrder = QStringLiteral(" order by a.CName,a.CNo");

}  // namespace

// Reads by column name, so any record carrying these names will do. CTag 1 gives Supplier; any
// other value, null included, gives Customer.
Company CompanyFromRecord(const QSqlRecord& r)
{
    Company c;
    c.CID = r.value(QStringLiteral("CID")).toLongLong();
    c.CNo = r.value(QStringLiteral("CNo")).toString();
    c.CName = r.value(QStringLiteral("CName")).toString();
    c.Phone = r.value(QStringLiteral("Phone")).toString();
    c.Fax = r.value(QStringLiteral("Fax")).toString();
    c.LinkMan = r.value(QStringLiteral("LinkMan")).toString();
    c.Mobel = r.value(QStringLiteral("Mobel")).toString();
    c.EMail = r.value(QStringLiteral("EMail")).toString();
    c.Address = r.value(QStringLiteral("Address")).toString();
    c.Remark = r.value(QStringLiteral("Remark")).toString();
    c.ANo = r.value(QStringLiteral("ANo")).toString();
    c.kind = r.value(QStringLiteral("CTag")).toInt() == 1 ? CompanyKind::Supplier : CompanyKind::Customer;
    c.PriceType = r.value(QStringLiteral("PriceType")).toString();
    c.QiChuS = r.value(QStringLiteral("QiChuS")).toDouble();
    c.AName = r.value(QStringLiteral("AName")).toString();
    return c;
}

std::vector<Company> CompaniesFromRecords(const std::vector<QSqlRecord>& rows)
{
    std::vector<Company> out;
    for (const QSqlRecord& r : rows)
        out.push_back(CompanyFromRecord(r));
    return out;
}

namespace {

// Only the first row counts; no rows gives nullopt.
std::optional<Company> first(const std::vector<QSqlRecord>& rows)
{
    if (rows.empty())
        return std::nullopt;
    return CompanyFromRecord(rows.front());
}

// One message for both kinds, because CNo is checked over customers and suppliers together.
Refusal numberTaken()
{
    return Refusal(QStringLiteral("此编号已经存在，注意：客户、供应商编号不能相同！"), QStringLiteral("ledCNo"),
                   Refusal::Box::Warning);
}

Refusal nameTaken(CompanyKind kind)
{
    return Refusal(QStringLiteral("此%1名称已经存在！").arg(companyKindText(kind)), QStringLiteral("ledCName"),
                   Refusal::Box::Warning);
}

// Number over both kinds, name within the kind; otherCid is the company
// being modified (0 when adding).
void checkUnique(const Db& db, const Company& c, qint64 otherCid)
{
    if (db.exists(QStringLiteral("Select CID from Company where CNo=? and CID<>?"), {c.CNo, otherCid}))
        throw numberTaken();
    // int(kind) is 0 or 1, the values stored in CTag, so the name is checked only within one kind.
    if (db.exists(QStringLiteral("Select CID from Company where CTag=? and CName=? and CID<>?"),
                  {int(c.kind), c.CName, otherCid}))
        throw nameTaken(c.kind);
}

void checkArea(const Db& db, const QString& ano)
{
    // An empty area code is accepted as "no area"; any other code must equal an existing Area.ANo
    // exactly.
    if (!ano.isEmpty() && !db.exists(QStringLiteral("Select ANo from Area where ANo=?"), {ano}))
        throw Refusal(QStringLiteral("请输入正确的区域编号或名称！"), QStringLiteral("cboArea"));
}

// A clash with a row another workstation saved meanwhile.
[[noreturn]] void rethrowClash(const SqlError& e, CompanyKind kind)
{
    // Other SQL errors propagate unchanged.
    if (!Db::isUniqueViolation(e))
        throw e;
    // A violation whose engine message mentions "cname" in any case is taken as a name clash; any
    // other unique violation is reported as a number clash.
    if (e.engineMessage().contains(QLatin1String("cname"), Qt::CaseInsensitive))
        throw nameTaken(kind);
    throw numberTaken();
}

}  // namespace

QString companyKindText(CompanyKind kind)
{
    return kind == CompanyKind::Supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
}

std::vector<QSqlRecord> CompaniesOfArea(const Db& db, CompanyKind kind, const QString& areaCode)
{
    // With no area, every company of the kind is listed.
    if (areaCode.isEmpty())
        return db.records(kSelect + kOrder, {int(kind)});
    // A prefix match: area "A01" also takes companies in "A0101". The kind comes first in the
    // parameters because its placeholder comes first in kSelect.
    const SqlCondition inArea = codePrefixCondition(QStringLiteral("a.ANo"), areaCode);
    return db.records(kSelect + QStringLiteral(" and ") + inArea.sql + kOrder, QVariantList{int(kind)} + inArea.params);
}

std::vector<QSqlRecord> FindCompanies(const Db& db, CompanyKind kind, const CompanyFilter& f)
{
    const Dialect& d = db.dialect();
    QString sql = kSelect;
    QVariantList params{int(kind)};
    // Appends the condition and its value together, so the placeholders and params stay in the
    // same order.
    auto add = [&](const QString& condition, const QVariant& value) {
        sql += QStringLiteral(" and ") + condition;
        params << value;
    };
    // Blank texts add nothing; the trimmed text is used as a "contains" LIKE pattern built by the
    // dialect.
    auto contains = [&](const char* column, const QString& text) {
        if (!text.trimmed().isEmpty())
            add(d.likeCondition(QLatin1String(column)), Dialect::containsPattern(text.trimmed()));
    };
    // Applied before the texts, so its parameters sit right after the kind.
    if (!f.areaCode.isEmpty()) {
        const SqlCondition inArea = codePrefixCondition(QStringLiteral("a.ANo"), f.areaCode);
        sql += QStringLiteral(" and ") + inArea.sql;
        params << inArea.params;
    }
    auto search = [&](const QString& text, const SearchColumns& columns) {
        const SqlCondition s = SearchCondition(d, columns, text);
        if (!s.sql.isEmpty()) {
            sql += QStringLiteral(" and ") + s.sql;
            params << s.params;
        }
    };
    // The number is searched in CNo alone; the name is also searched through the PinYin column,
    // which holds the initials written on insert and update.
    search(f.CNo, {{QStringLiteral("a.CNo")}, {}});
    search(f.CName, {{QStringLiteral("a.CName")}, QStringLiteral("a.PinYin")});
    contains("a.Phone", f.Phone);
    contains("a.Fax", f.Fax);
    contains("a.LinkMan", f.LinkMan);
    contains("a.Mobel", f.Mobel);
    contains("a.EMail", f.EMail);
    contains("a.Address", f.Address);
    // The remark has to match whole after trimming, not as a part.
    if (!f.Remark.trimmed().isEmpty())
        add(QStringLiteral("a.Remark=?"), f.Remark.trimmed());
    // A balance matches when the stored value lies within 0.005 of the rounded input.
    if (f.QiChuS)
        add(QStringLiteral("abs(a.QiChuS-?)<0.005"), roundMoney(*f.QiChuS));
    return db.records(sql + kOrder, params);
}

std::vector<QSqlRecord> PickCompanies(const Db& db, CompanyKind kind, const QString& text)
{
    // An empty search text gives no condition, so the whole kind is listed.
    const SqlCondition s = SearchCondition(db.dialect(), CompanySearchColumns(QStringLiteral("a")), text);
    if (s.sql.isEmpty())
        return db.records(kSelect + kOrder, {int(kind)});
    return db.records(kSelect + QStringLiteral(" and ") + s.sql + kOrder, QVariantList{int(kind)} + s.params);
}

std::optional<Company> CompanyById(const Db& db, qint64 cid)
{
    // Swaps the kind filter for an id filter, so a lookup by id finds both kinds; the single
    // parameter is the CID.
    const QString sql = QString(kSelect).replace(QStringLiteral("a.CTag=?"), QStringLiteral("a.CID=?"));
    return first(db.records(sql, {cid}));
}

std::optional<Company> CompanyByName(const Db& db, CompanyKind kind, const QString& name)
{
    // Exact name within the kind; if several rows match, the first is returned.
    return first(db.records(kSelect + QStringLiteral(" and a.CName=?"), {int(kind), name}));
}

void CheckCompanyFields(Company& c, bool numberRequired)
{
    // ANo is trimmed here because it is not among the cleaned text fields.
    c.ANo = c.ANo.trimmed();
    CleanTextFields({{&c.CNo, CompanyLimits::CNo, "单位编号", QStringLiteral("ledCNo")},
                     {&c.CName, CompanyLimits::CName, "单位名称", QStringLiteral("ledCName")},
                     {&c.Phone, CompanyLimits::Phone, "电话", QStringLiteral("ledPhone")},
                     {&c.Fax, CompanyLimits::Fax, "传真", QStringLiteral("ledFax")},
                     {&c.LinkMan, CompanyLimits::LinkMan, "联系人", QStringLiteral("ledLinkman")},
                     {&c.Mobel, CompanyLimits::Mobel, "手机", QStringLiteral("ledMobel")},
                     {&c.EMail, CompanyLimits::EMail, "邮箱", QStringLiteral("ledEMail")},
                     {&c.Address, CompanyLimits::Address, "地址", QStringLiteral("ledAddress")},
                     {&c.PriceType, CompanyLimits::PriceType, "价格类别", QStringLiteral("ledPriceType")},
                     {&c.Remark, 0, "备注", QStringLiteral("meRemark"), TextField::MultiLine}});
    // With numberRequired false, an empty CNo passes and InsertCompanyRow writes it as null.
    if (numberRequired && c.CNo.isEmpty())
        throw Refusal(QStringLiteral("请输入客户编号！"), QStringLiteral("ledCNo"));
    if (c.CName.isEmpty())
        throw Refusal(QStringLiteral("请输入客户名称！"), QStringLiteral("ledCName"));
    if (const QString why = StoredNumberRefusal(c.QiChuS, QStringLiteral("期初数")); !why.isEmpty())
        throw Refusal(why, QStringLiteral("ledQiChuS"));
}

bool OpeningBalanceLocked(double stored)
{
    return !sameMoney(stored, 0);
}

qint64 AddCompany(const Db& db, Company c, bool maySetOpening)
{
    CheckCompanyFields(c);
    // Without the right, a new company always starts with balance 0.
    c.QiChuS = maySetOpening ? roundMoney(c.QiChuS) : 0;
    Transaction tx(db);
    LockCompanyNames(db);
    checkUnique(db, c, 0);
    checkArea(db, c.ANo);
    qint64 id = 0;
    // Catches a row that another workstation saved after checkUnique ran.
    try {
        id = InsertCompanyRow(db, c);
    } catch (const SqlError& e) {
        rethrowClash(e, c.kind);
    }
    // Reached only when no check or insert threw.
    tx.commit();
    return id;
}

qint64 InsertCompanyRow(const Db& db, Company c)
{
    // An empty number is written as a typed null instead of an empty string.
    const QVariant number = c.CNo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.CNo);
    return db.insertReturningId(
        QStringLiteral("Insert into Company(CNo,CName,Phone,Fax,LinkMan,Mobel,EMail,Address,Remark,ANo,CTag,"
                       "PriceType,QiChuS,PinYin) Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("CID"),
        {number, c.CName, c.Phone, c.Fax, c.LinkMan, c.Mobel, c.EMail, c.Address, c.Remark, c.ANo, int(c.kind),
         c.PriceType, roundMoney(c.QiChuS), PinyinInitials(c.CName)});
}

void ModifyCompany(const Db& db, Company c, bool maySetOpening)
{
    CheckCompanyFields(c);
    Transaction tx(db);
    LockCompanyNames(db);
    // Re-read inside the transaction, so the kind and balance used below are the ones currently
    // stored.
    const std::optional<Company> stored = CompanyById(db, c.CID);
    if (!stored)
        throw Refusal(QStringLiteral("此单位已经被删除，请刷新列表！"));
    // The kind is never taken from the caller, and the Update below sets neither CTag nor
    // PriceType.
    c.kind = stored->kind;
    // For example, a stored 0 with the right accepts 250.00; a stored 250.00 stays 250.00 whatever
    // is entered.
    if (OpeningBalanceLocked(stored->QiChuS) || !maySetOpening)
        c.QiChuS = stored->QiChuS;
    checkUnique(db, c, c.CID);
    checkArea(db, c.ANo);
    try {
        db.execute(QStringLiteral("Update Company Set ANo=?,CNo=?,CName=?,Phone=?,Fax=?,LinkMan=?,Mobel=?,EMail=?,"
                                  "Address=?,Remark=?,QiChuS=?,PinYin=? where CID=?"),
                   {c.ANo, c.CNo, c.CName, c.Phone, c.Fax, c.LinkMan, c.Mobel, c.EMail, c.Address, c.Remark,
                    roundMoney(c.QiChuS), PinyinInitials(c.CName), c.CID});
    } catch (const SqlError& e) {
        rethrowClash(e, c.kind);
    }
    // Each listed column is rewritten from the old name to the new one in the same transaction.
    // Only documents of this kind are touched, so a customer and a supplier sharing a name keep
    // separate documents.
    if (c.CName != stored->CName) {
        for (const NameColumn& n : DocumentNameColumns(c.kind)) {
            db.execute(QStringLiteral("Update %1 Set %2=? where %2=?").arg(QLatin1String(n.table), QLatin1String(n.column)),
                       {c.CName, stored->CName});
        }
    }
    tx.commit();
}

void DeleteCompany(const Db& db, qint64 cid)
{
    Transaction tx(db);
    const std::optional<Company> stored = CompanyById(db, cid);
    if (!stored) {
        tx.commit();  // gone already: nothing to do
        return;
    }
    // The check goes by name, because documents name a company by CName rather than by CID.
    if (DocumentsNameCompany(db, stored->kind, stored->CName))
        throw Refusal(QStringLiteral("“%1”已有单据，不能删除！").arg(stored->CName));
    db.execute(QStringLiteral("Delete from Company where CID=?"), {cid});
    tx.commit();
}

const std::vector<NameColumn>& DocumentNameColumns(CompanyKind kind)
{
    // Receipts name the customer in their Customer column; every other listed table uses Company.
    static const std::vector<NameColumn> customers{{"OutOrder", "Company"}, {"BackOrder", "Company"},
                                                   {"Receipt", "Customer"}};
    static const std::vector<NameColumn> suppliers{{"InOrderC", "Company"}, {"InOrder", "Company"},
                                                   {"BackOrderC", "Company"}, {"ZCOrder", "Company"}};
    return kind == CompanyKind::Supplier ? suppliers : customers;
}

bool DocumentsNameCompany(const Db& db, CompanyKind kind, const QString& name)
{
    for (const NameColumn& n : DocumentNameColumns(kind)) {
        if (db.exists(QStringLiteral("Select 1 from %1 where %2=?").arg(QLatin1String(n.table), QLatin1String(n.column)),
                      {name}))
            return true;
    }
    return false;
}

}  // namespace qf
