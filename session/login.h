#pragma once
// Operator check and rights: the widget-free half of the login.

#include "app/db.h"
#include "session/currentoperator.h"

#include <QString>
#include <vector>

namespace qf {

// True when the number (trimmed) names a TUser row whose stored password
// hash matches the password.  Then fills op with the number, level,
// employee name and right numbers; op is left alone otherwise.  On
// PostgreSQL the database compares (app/dboperators.h): the workstation
// never reads a hash.
bool CheckUser(const Db& db, const QString& userNo, const QString& password, CurrentOperator& op);
// "pbkdf2-sha256$<iterations>$<salt>" of the operator's password, for
// PasswordProof (app/passwordhash.h); a number that is no operator's gets
// a salt that matches nothing.
QString PasswordSalt(const Db& db, const QString& uno);
// The right numbers of the operator (UserRight.RNo).
QSet<int> LoadUserRights(const Db& db, const QString& userNo);
// "全权用户" for level 0, "一般用户" for every other level.
QString UserLevelText(int level);
QString UserLevelText();
// The status-bar text naming the operator: " 操作员：name [level]".
QString OperatorStatusText(const CurrentOperator& op);

// One operator of the operator list: TUser.rid and the employee's name and number.
struct UserListEntry {
    qint64 rid = 0;
    QString EName;
    QString ENo;
};
// Every operator that is an employee, in TUser.rid order.  Throws SqlError.
std::vector<UserListEntry> GetUser(const Db& db);

// True while the built-in operator t01 still has its initial password.
bool InitialPasswordUnchanged(const Db& db);
// The same in three steps, so the slow part (a deliberately costly
// password hash) can run off the window's thread: read what the database
// tells about t01's password (the stored hash, or on PostgreSQL, where
// hashes stay in the database, its salt), compute the proof of the initial
// password from it, then ask whether it matches.
struct InitialPasswordProbe {
    bool found = false;
    QString salt;    // "pbkdf2-sha256$<iterations>$<salt>"
    QString stored;  // SQLite: the whole hash
};
InitialPasswordProbe ProbeInitialPassword(const Db& db);
QString ProveInitialPassword(const InitialPasswordProbe& probe);
bool InitialPasswordMatches(const Db& db, const InitialPasswordProbe& probe, const QString& proof);

// Wrong passwords in a row on this workstation (start-up and every switch);
// a successful login resets it.
int& failedLoginAttempts();
constexpr int kMaxLoginAttempts = 3;

}  // namespace qf
