#include "sessiontest.h"

#include "app/passwordhash.h"

namespace sessiontest {

void addOperator(const qf::Db& db, const QString& no, const QString& name, const QString& password, int level,
                 const QList<int>& rights)
{
    if (!name.isEmpty())
        db.execute(QStringLiteral("insert into Employee(ENo, EName) values(?, ?)"), {no, name});
    db.execute(QStringLiteral("insert into TUser(UNo, UPassword, ULevel) values(?, ?, ?)"),
               {no, qf::HashPassword(password), level});
    for (int r : rights)
        db.execute(QStringLiteral("insert into UserRight(UNo, RNo) values(?, ?)"), {no, r});
}

}  // namespace sessiontest
