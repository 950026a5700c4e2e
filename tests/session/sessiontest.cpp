/*
 * Seeds an operator for the session tests. It writes an Employee row, over the test connection,
 * only when a name is given. It writes the TUser row with HashPassword(password) and one UserRight
 * row per right, both over the owner connection.
 */
#include "sessiontest.h"

#include "app/passwordhash.h"

namespace sessiontest {

void addOperator(qftest::TestDb& t, const QString& no, const QString& name, const QString& password, int level,
                 const QList<int>& rights)
{
    if (!name.isEmpty())
        t.db().execute(QStringLiteral("insert into Employee(ENo, EName) values(?, ?)"), {no, name});
    // Operators and rights are the owner's to write directly.
    const qf::Db& db = t.owner();
    db.execute(QStringLiteral("insert into TUser(UNo, UPassword, ULevel) values(?, ?, ?)"),
               {no, qf::HashPassword(password), level});
    for (int r : rights)
        db.execute(QStringLiteral("insert into UserRight(UNo, RNo) values(?, ?)"), {no, r});
}

}  // namespace sessiontest
