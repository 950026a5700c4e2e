/*
 * Writes, removes and checks an operator's LoginUser row. Each login gets a fresh random token:
 * StartLoginSession stores it in the row and in the operator, EndLoginSession deletes the row only
 * while it still holds that token, and SessionAlive compares the row with it. A later login of the
 * same operator elsewhere therefore makes the check fail. On PostgreSQL, database functions do the
 * writing and checking.
 */
#include "session/loginsession.h"

#include <QRandomGenerator>

namespace qf {

QString NewSessionToken()
{
    // Four system-random 32-bit words give 16 bytes, which hex-encode to 32 characters.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

void StartLoginSession(const Db& db, CurrentOperator& op, const CurrentOperator* previous)
{
    QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.742 is stored as 10:15:30.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString token = NewSessionToken();
    // It only counts as a switch when the previous operator was logged in and holds a token.
    const bool switching = previous && previous->loggedIn && !previous->session.isEmpty();

    if (db.engine() == Engine::PostgreSQL) {
        // Sessions are the database's to write: it checks the proof again.
        const QVariant level =
            db.scalar(QStringLiteral("select qf_login(?, ?, ?, ?, ?, ?)"),
                      {op.UNo, op.loginProof, token, now, switching ? QVariant(previous->UNo) : QVariant(QMetaType(QMetaType::QString)),
                       switching ? QVariant(previous->session) : QVariant(QMetaType(QMetaType::QString))});
        // A null answer means the database rejected the proof. The throw comes before any field of
        // op is set.
        if (level.isNull())
            throw SqlError(QStringLiteral("qf_login"), QStringLiteral("用户名或密码错误，请重输！"));
        // The level is taken from the database's answer, not from the earlier check.
        op.ULevel = level.toInt();
    } else {
        Transaction tx(db);
        // Runs inside the transaction, so the old row's removal and the new row commit together.
        if (switching)
            EndLoginSession(db, *previous);
        db.execute(QStringLiteral("insert into LoginUser(UNo, LoginTime, Session) values(?, ?, ?) "
                                  "on conflict (UNo) do update set LoginTime = excluded.LoginTime, "
                                  "Session = excluded.Session"),
                   {op.UNo, now, token});
        tx.commit();
    }

    op.loginTime = now;
    op.session = token;
    // The proof is needed only to start the session.
    op.loginProof.clear();
    op.loggedIn = true;
}

void EndLoginSession(const Db& db, const CurrentOperator& op)
{
    // Without a token there is no row of ours to remove.
    if (op.session.isEmpty())
        return;
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("select qf_logout(?, ?)"), {op.UNo, op.session});
    else
        db.execute(QStringLiteral("delete from LoginUser where UNo=? and Session=?"), {op.UNo, op.session});
}

bool SessionAlive(const Db& db, const CurrentOperator& op)
{
    if (db.engine() == Engine::PostgreSQL)
        return db.scalar(QStringLiteral("select qf_session_alive(?, ?)"), {op.UNo, op.session}).toBool();
    // A missing row reads as an empty string, which differs from any issued token.
    return db.scalar(QStringLiteral("select Session from LoginUser where UNo=?"), {op.UNo}).toString() == op.session;
}

}  // namespace qf
