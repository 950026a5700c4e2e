#include "common/company.h"

#include "app/pinyin.h"
#include "app/db.h"

namespace qf {

namespace {
// Advisory lock key of "adding companies by name" (any fixed number that no
// other lock of the system uses).
constexpr qint64 kCompanyNameLock = 0x51460001;
}  // namespace

void LockCompanyNames(const Db& db)
{
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(kCompanyNameLock));
}

bool AddCompanyIfMissing(const Db& db, const QString& name, int kind)
{
    if (name.trimmed().isEmpty())
        return false;
    Transaction tx(db);
    LockCompanyNames(db);
    const int added = db.execute(
        QStringLiteral("Insert into Company(CName,ANo,CTag,PinYin) select ?,?,cast(? as integer),? "
                       "where not exists (select 1 from Company where CName=?)"),
        {name, QStringLiteral("01"), kind, PinyinInitials(name), name});
    tx.commit();
    return added > 0;
}

}  // namespace qf
