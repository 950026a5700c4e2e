/*
 * Checks operators' passwords and reads their level, name and rights. A password is checked as a
 * proof computed from the password and a salt that the database supplies. On PostgreSQL, database
 * functions return the salt and judge the proof, so no hash is read. Otherwise the stored hash is
 * read and its fourth $-separated part is compared with the proof. The initial-password check is
 * split into probe, prove and match steps that share an InitialPasswordProbe, so the costly proof
 * can be computed elsewhere.
 */
#include "session/login.h"

#include "app/passwordhash.h"
#include "app/schema.h"

#include <optional>

namespace qf {

namespace {

// "pbkdf2-sha256$<iterations>$<salt>" of a stored hash.
QString saltOf(const QString& stored)
{
    // Keeps the first three $-separated fields: "a$b$c$d" gives "a$b$c", which is the stored hash
    // without its last part.
    return stored.section(u'$', 0, 2);
}

bool sameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toLatin1(), y = b.toLatin1();
    // Different lengths or an empty value never match, so a missing row or a hash without a fourth
    // part cannot pass.
    if (x.size() != y.size() || x.isEmpty())
        return false;
    // Every byte is compared and the differences are ORed together, so the loop runs the full
    // length whichever byte differs.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= quint8(x[i]) ^ quint8(y[i]);
    return diff == 0;
}

// The operator's level when the proof matches his stored hash.
std::optional<int> levelForProof(const Db& db, const QString& uno, const QString& proof)
{
    if (db.engine() == Engine::PostgreSQL) {
        // The database function answers with the operator's level, or null when the proof does not
        // match.
        const QVariant level = db.scalar(QStringLiteral("select qf_check_login(?, ?)"), {uno, proof});
        return level.isNull() ? std::nullopt : std::optional<int>(level.toInt());
    }
    QSqlQuery q = db.exec(QStringLiteral("select UPassword, ULevel from TUser where UNo=?"), {uno});
    // Section 3 is the part after the salt. A missing row fails the same way as a wrong proof.
    if (!q.next() || !sameText(q.value(0).toString().section(u'$', 3, 3), proof))
        return std::nullopt;
    return q.value(1).toInt();
}

}  // namespace

QString PasswordSalt(const Db& db, const QString& uno)
{
    if (db.engine() == Engine::PostgreSQL)
        return db.scalar(QStringLiteral("select qf_password_salt(?)"), {uno}).toString();
    return saltOf(db.scalar(QStringLiteral("select UPassword from TUser where UNo=?"), {uno}).toString());
}

bool CheckUser(const Db& db, const QString& userNo, const QString& password, CurrentOperator& op)
{
    // The trimmed number is used for every lookup and is stored in op.
    const QString no = userNo.trimmed();
    if (no.isEmpty())
        return false;
    const QString proof = PasswordProof(password, PasswordSalt(db, no));
    // An empty proof counts as a wrong password.
    if (proof.isEmpty())
        return false;
    const std::optional<int> level = levelForProof(db, no, proof);
    if (!level)
        return false;
    // An operator with no Employee row still logs in, with an empty name.
    const QVariant name = db.scalar(QStringLiteral("select EName from Employee where ENo=?"), {no});
    // op is written only after the proof matched, so a failed check leaves it as it was.
    op.UNo = no;
    op.ULevel = *level;
    op.EName = name.toString();
    op.rights = LoadUserRights(db, no);
    // The proof is kept so that StartLoginSession can present it to the database again. That
    // function clears it afterwards.
    op.loginProof = proof;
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

InitialPasswordProbe ProbeInitialPassword(const Db& db)
{
    const QString uno = QLatin1String(kInitialOperator);
    InitialPasswordProbe p;
    if (db.engine() == Engine::PostgreSQL) {
        // On PostgreSQL only existence and salt are read, and stored stays empty.
        p.found = db.exists(QStringLiteral("select 1 from TUser where UNo=?"), {uno});
        p.salt = db.scalar(QStringLiteral("select qf_password_salt(?)"), {uno}).toString();
        return p;
    }
    const QVariant stored = db.scalar(QStringLiteral("select UPassword from TUser where UNo=?"), {uno});
    // An invalid result means no row, so found is false and salt and stored end up empty.
    p.found = stored.isValid();
    p.stored = stored.toString();
    p.salt = saltOf(p.stored);
    return p;
}

QString ProveInitialPassword(const InitialPasswordProbe& probe)
{
    // There is no proof when the operator is absent, and InitialPasswordMatches then answers
    // false.
    return probe.found ? PasswordProof(QLatin1String(kInitialPassword), probe.salt) : QString();
}

bool InitialPasswordMatches(const Db& db, const InitialPasswordProbe& probe, const QString& proof)
{
    if (!probe.found || proof.isEmpty())
        return false;
    if (db.engine() == Engine::PostgreSQL)
        return levelForProof(db, QLatin1String(kInitialOperator), proof).has_value();
    return sameText(probe.stored.section(u'$', 3, 3), proof);
}

bool InitialPasswordUnchanged(const Db& db)
{
    const InitialPasswordProbe probe = ProbeInitialPassword(db);
    // Runs all three steps, including the costly proof, on the calling thread.
    return InitialPasswordMatches(db, probe, ProveInitialPassword(probe));
}

int& failedLoginAttempts()
{
    // A single counter for the whole process, shared by every caller.
    static int count = 0;
    return count;
}

}  // namespace qf
