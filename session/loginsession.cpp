#include "session/loginsession.h"

#include <QRandomGenerator>

namespace qf {

QString NewSessionToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

void StartLoginSession(const Db& db, CurrentOperator& op, const CurrentOperator* previous)
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString token = NewSessionToken();

    Transaction tx(db);
    if (previous && previous->loggedIn)
        EndLoginSession(db, *previous);
    db.execute(QStringLiteral("insert into LoginUser(UNo, LoginTime, Session) values(?, ?, ?) "
                              "on conflict (UNo) do update set LoginTime = excluded.LoginTime, "
                              "Session = excluded.Session"),
               {op.UNo, now, token});
    tx.commit();

    op.loginTime = now;
    op.session = token;
    op.loggedIn = true;
}

void EndLoginSession(const Db& db, const CurrentOperator& op)
{
    if (op.session.isEmpty())
        return;
    db.execute(QStringLiteral("delete from LoginUser where UNo=? and Session=?"), {op.UNo, op.session});
}

}  // namespace qf
