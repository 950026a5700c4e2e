/*
 * Stores the first-run set-up: the company header, the name of warehouse 01 and optional starter
 * expense subjects. ApplyFirstRunSetup first cleans and checks the texts and reads the logo, so
 * every refusal comes before anything is written, then opens one transaction in which it saves the
 * header, renames or creates the warehouse and adds subjects before committing. FirstRunNeeded
 * decides by the stored company name alone, so the set-up keeps being asked for until that name is
 * saved.
 */
#include "main/firstrun.h"

#include "common/refusal.h"
#include "common/textfields.h"
#include "masterdata/codelist.h"
#include "masterdata/stock.h"

namespace qf {

bool FirstRunNeeded(const Db& db)
{
    // A name of only blanks counts as no name.
    return LoadCompanyRecord(db).fields.CompName.trimmed().isEmpty();
}

const std::vector<StarterSubject>& StarterSubjects()
{
    static const std::vector<StarterSubject> subjects = {
        {"01", "房租"},   {"02", "水电费"}, {"03", "工资"},   {"04", "运费"},    {"05", "办公费"},
        {"06", "通讯费"}, {"07", "差旅费"}, {"08", "招待费"}, {"09", "税费"},    {"10", "其他支出"},
    };
    return subjects;
}

namespace {

void renameMainWarehouse(const Db& db, const QString& name)
{
    const QString no = QStringLiteral("01");
    const CodeListStore store(db, warehouseList());
    QSqlQuery q = db.exec(QStringLiteral("select StockName,Remark from Stock where StockNo = ?"), {no});
    QVariantMap values{{QStringLiteral("StockNo"), no}, {QStringLiteral("StockName"), name}};
    // No warehouse 01 yet: it is created with the given name and an empty remark.
    if (!q.next()) {
        values.insert(QStringLiteral("Remark"), QString());
        store.insert(values);
        return;
    }
    const QString oldName = q.value(0).toString();
    // The existing remark is passed back so the update keeps it; when the name is already the same
    // nothing is written.
    values.insert(QStringLiteral("Remark"), q.value(1).toString());
    if (oldName != name)
        store.update(no, oldName, values);
}

void addStarterSubjects(const Db& db)
{
    for (const StarterSubject& s : StarterSubjects()) {
        const QString no = QString::fromUtf8(s.no);
        const QString name = QString::fromUtf8(s.name);
        // A subject is skipped when its number or its name is already in use, so running this
        // twice, or with "房租" stored under another number, adds no duplicate.
        if (!db.exists(QStringLiteral("select 1 from KeMu where KMNo = ? or KMName = ?"), {no, name}))
            db.execute(QStringLiteral("insert into KeMu(KMNo,KMName) values(?,?)"), {no, name});
    }
}

}  // namespace

void ApplyFirstRunSetup(const Db& db, FirstRunSetup s)
{
    CompanyFields& c = s.company;
    CleanTextFields({{&c.CompName, 100, QStringLiteral("公司名称"), QStringLiteral("edCName")},
                     {&c.JianName, 20, QStringLiteral("公司简称"), QStringLiteral("edJianName")},
                     {&c.Tell, 100, QStringLiteral("电话传真"), QStringLiteral("edTell")},
                     {&c.Email, 100, QStringLiteral("网站邮箱"), QStringLiteral("edEMail")},
                     {&c.Address, 100, QStringLiteral("地址"), QStringLiteral("edAddress")},
                     {&s.warehouseName, 20, QStringLiteral("仓库名称"), QStringLiteral("ledStockName")}});
    // Checked after cleaning, so a name of only blanks is refused too.
    if (c.CompName.isEmpty())
        throw Refusal(QStringLiteral("公司名称不能为空！"), QStringLiteral("edCName"));
    QByteArray logo;
    if (!s.logoFile.trimmed().isEmpty()) {
        // A logo refusal keeps its message but is rethrown naming the logo control.
        try {
            logo = ReadLogoFile(s.logoFile.trimmed());
        } catch (const Refusal& r) {
            throw Refusal(r.message(), QStringLiteral("edLogo"));
        }
    }
    // Everything before this only checks; from here a throw leaves the transaction uncommitted, so
    // nothing is stored.
    Transaction tx(db);
    // The fax line is not asked for: whatever is stored stays.
    c.Fax = LoadCompanyRecord(db).fields.Fax;
    // Without a logo file the stored logo is kept, not cleared.
    SaveCompanyRecord(db, c, logo.isEmpty() ? LogoChange::Keep : LogoChange::Replace, logo);
    if (!s.warehouseName.isEmpty())
        renameMainWarehouse(db, s.warehouseName);
    if (s.starterSubjects)
        addStarterSubjects(db);
    tx.commit();
}

}  // namespace qf
