#include "session/login.h"

#include "app/passwordhash.h"
#include "app/schema.h"

namespace qf {

bool CheckUser(const Db& db, const QString& userNo, const QString& password, CurrentOperator& op)
{
    const QString no = userNo.trimmed();
    if (no.isEmpty())
        return false;
    QSqlQuery q = db.exec(QStringLiteral("select UPassword, ULevel from TUser where UNo=?"), {no});
    if (!q.next() || !VerifyPassword(password, q.value(0).toString()))
        return false;
    const int level = q.value(1).toInt();
    const QVariant name = db.scalar(QStringLiteral("select EName from Employee where ENo=?"), {no});
    op.UNo = no;
    op.ULevel = level;
    op.EName = name.toString();
    op.rights = LoadUserRights(db, no);
    return true;
}

QSet<int> LoadUserRights(const Db& db, const QString& userNo)
{
    QSet<int> rights;
    QSqlQuery q = db.exec(QStringLiteral("select RNo from UserRight where UNo=?"), {userNo.trimmed()});
    while (q.next())
        rights.insert(q.value(0).toInt());
    return rights;
}

QString UserLevelText(int level)
{
    return level == 0 ? QStringLiteral("全权用户") : QStringLiteral("一般用户");
}

QString UserLevelText()
{
    return UserLevelText(currentOperator().ULevel);
}

QString OperatorStatusText(const CurrentOperator& op)
{
    return QStringLiteral(" 操作员：") + op.EName + QStringLiteral(" [") + UserLevelText(op.ULevel) + u']';
}

std::vector<UserListEntry> GetUser(const Db& db)
{
    std::vector<UserListEntry> list;
    QSqlQuery q = db.exec(QStringLiteral(
        "select a.rid, b.ENo, b.EName from TUser a, Employee b where a.UNo = b.ENo order by a.rid"));
    while (q.next())
        list.push_back({q.value(0).toLongLong(), q.value(2).toString(), q.value(1).toString()});
    return list;
}

QVariant StoredInitialOperatorPassword(const Db& db)
{
    return db.scalar(QStringLiteral("select UPassword from TUser where UNo=?"), {QLatin1String(kInitialOperator)});
}

bool IsInitialPassword(const QVariant& stored)
{
    return stored.isValid() && VerifyPassword(QLatin1String(kInitialPassword), stored.toString());
}

bool InitialPasswordUnchanged(const Db& db)
{
    return IsInitialPassword(StoredInitialOperatorPassword(db));
}

int& failedLoginAttempts()
{
    static int count = 0;
    return count;
}

}  // namespace qf
