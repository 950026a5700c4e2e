#pragma once
// Operator administration: who may change whom, saving and deleting
// operators, their rights and their passwords.
//
// Passwords are kept only as salted hashes (app/passwordhash.h).  Rights are
// stored by their right number.  The built-in operator t01 cannot be deleted,
// keeps level 0 and is the only one who may give level 0 to others.

#include "app/db.h"
#include "common/refusal.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

constexpr int kLevelFull = 0;     // "全权用户"
constexpr int kLevelGeneral = 1;  // "一般用户"

bool IsSystemOperator(const QString& uno);

// The operator acting on the screen.  On PostgreSQL the database checks
// again what he asks (app/dboperators.h), by his session token.
struct Actor {
    QString uno;
    int level = kLevelGeneral;
    QString session;  // his LoginUser session token
    bool isSystem() const { return IsSystemOperator(uno); }
};
// The logged-in operator of this workstation.
Actor CurrentActor();

// Which commands the actor may use on an operator of the given level.
bool CanModifyOperator(const Actor& me, const QString& uno, int level);
bool CanDeleteOperator(const Actor& me, const QString& uno, int level);
bool CanSetRights(const Actor& me, const QString& uno, int level);

// The level radio group: the level that stays chosen and, when the choice
// is set back for t01, the refusal to show.
struct LevelChoice {
    int level;
    QString message;
};
LevelChoice CheckLevelChoice(const Actor& me, const QString& editedUno, int chosen);

struct EmployeeEntry {
    QString eno;
    QString name;
};
std::vector<EmployeeEntry> ListEmployees(const Db& db);

struct OperatorRecord {
    QString uno;
    int level = kLevelGeneral;
    QString remark;
};
std::optional<OperatorRecord> LoadOperator(const Db& db, const QString& uno);

// Adding or changing an operator.  A refusal names the input to correct
// ("cboEmployeeNO" or "edPassword"); a failing statement throws SqlError
// with the engine's message.
struct OperatorInput {
    QString uno;
    QString name;
    QString password;
    QString confirm;
    int level = kLevelGeneral;
    QString remark;
};
// The refusal of adding an operator that exists already ("不能新增已存在的用户！").
class OperatorExists : public Refusal {
public:
    OperatorExists();
};
void AddOperator(const Db& db, const Actor& me, const OperatorInput& in);
void ModifyOperator(const Db& db, const Actor& me, const OperatorInput& in);

// Deletes the operator and his rights in one transaction.  Throws Refusal
// or SqlError.
void DeleteOperator(const Db& db, const Actor& me, const QString& uno);

// Rights
struct RightEntry {
    int no = 0;
    QString name;
};
// The rights of one group (first digit 1, 2 or 3) in number order.
std::vector<RightEntry> RightsOfGroup(const Db& db, int group);
// Replaces the operator's rights in one transaction.  Throws Refusal (the
// actor may not set them) or SqlError.
void SaveOperatorRights(const Db& db, const Actor& me, const QString& uno, const QSet<int>& rights);

// The logged-in operator changes his own password.  Throws Refusal naming
// the field to correct ("edOldPW", "edNewPW", "edComfPW") or SqlError.
void ChangePassword(const Db& db, const Actor& me, const QString& oldPassword, const QString& newPassword,
                    const QString& confirm);

}  // namespace qf
