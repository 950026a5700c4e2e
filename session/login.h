#pragma once
// Operator check and rights: the widget-free half of the login.

#include "app/db.h"
#include "session/currentoperator.h"

#include <QString>
#include <vector>

namespace qf {

// True when the number (trimmed) names a TUser row whose stored password
// hash matches the password.  Then fills op with the number, level,
// employee name and right numbers; op is left alone otherwise.
bool CheckUser(const Db& db, const QString& userNo, const QString& password, CurrentOperator& op);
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
// The same in two steps, so the slow comparison (a deliberately costly
// password hash) can run off the window's thread: the stored password of
// t01 (invalid when there is no such operator), then whether it is the
// initial one.
QVariant StoredInitialOperatorPassword(const Db& db);
bool IsInitialPassword(const QVariant& stored);

// Wrong passwords in a row on this workstation (start-up and every switch);
// a successful login resets it.
int& failedLoginAttempts();
constexpr int kMaxLoginAttempts = 3;

}  // namespace qf
