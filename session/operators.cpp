/*
 * Adds, changes and deletes operators, saves their rights and changes passwords. Each action first
 * checks on the workstation — the input, whether the target exists and the actor's level against
 * it — and throws a Refusal with the message and, where one applies, the field to focus. On
 * PostgreSQL the write then goes to a database function whose result code serverCall turns into
 * the same refusals. Otherwise TUser and UserRight are written directly, in one transaction where
 * both change. A lower level number ranks above a higher one, and the system operator may act on
 * anyone.
 */
#include "session/operators.h"

#include "app/dboperators.h"
#include "app/passwordhash.h"
#include "app/schema.h"
#include "session/currentoperator.h"
#include "session/login.h"

namespace qf {

namespace {

const char* const kNoRight = "对不起，你没有权限操作此项！";
const char* const kNumberField = "cboEmployeeNO";
const char* const kPasswordField = "edPassword";

Refusal noRight()
{
    return Refusal(QString::fromUtf8(kNoRight));
}

// The checks adding and changing share.
void checkInput(const Db& db, const OperatorInput& in)
{
    // The number must be non-empty and an existing Employee.ENo, and the name must not be blank.
    const QString uno = in.uno.trimmed();
    if (uno.isEmpty() || in.name.trimmed().isEmpty() ||
        !db.exists(QStringLiteral("select 1 from Employee where ENo=?"), {uno}))
        throw Refusal(QStringLiteral("请输入正确的员工编号！"), QLatin1String(kNumberField));
    // Password and confirmation are compared trimmed, so "abc " and "abc" count as equal here.
    if (in.password.trimmed().isEmpty() || in.password.trimmed() != in.confirm.trimmed())
        throw Refusal(QStringLiteral("请确定用户密码！"), QLatin1String(kPasswordField));
}

Refusal operatorGone()
{
    return Refusal(QStringLiteral("此用户已被其他用户删除，请刷新列表！"));
}

bool levelAllowed(const Actor& me, const QString& uno, int level)
{
    // A choice is allowed only when CheckLevelChoice keeps it rather than substituting another
    // level.
    return CheckLevelChoice(me, uno, level).level == level;
}

bool onServer(const Db& db)
{
    return db.engine() == Engine::PostgreSQL;
}

// Runs an operator function of the database and turns its answer into the
// refusal the screen shows.
void serverCall(const Db& db, const QString& sql, const QVariantList& params)
{
    // Maps each OperatorResult code to its refusal. Any code not listed gives a generic refusal.
    switch (db.scalar(sql, params).toInt()) {
    case OperatorResult::Done:
        return;
    case OperatorResult::NoRight:
        throw noRight();
    case OperatorResult::Exists:
        throw OperatorExists();
    case OperatorResult::Gone:
        throw operatorGone();
    case OperatorResult::NoSession:
        throw Refusal(QStringLiteral("你的登录已失效（可能已在其他电脑登录），请重新登录后再操作！"));
    case OperatorResult::NotEmployee:
        throw Refusal(QStringLiteral("请输入正确的员工编号！"), QLatin1String(kNumberField));
    case OperatorResult::SystemOperator:
        throw Refusal(QStringLiteral("对不起，此系统用户不能删除！"));
    case OperatorResult::WrongPassword:
        throw Refusal(QStringLiteral("原密码不正确！"), QStringLiteral("edOldPW"));
    default:
        throw Refusal(QStringLiteral("数据库拒绝了此操作。"));
    }
}

}  // namespace

bool IsSystemOperator(const QString& uno)
{
    return uno.trimmed() == QLatin1String(kInitialOperator);
}

Actor CurrentActor()
{
    const CurrentOperator& op = currentOperator();
    return {op.UNo.trimmed(), op.ULevel, op.session};
}

bool CanModifyOperator(const Actor& me, const QString& uno, int level)
{
    // An actor may change a lower-ranked operator, themselves or, as the system operator, anyone.
    // With levels 0 and 1, a level-1 actor may change only their own level-1 record.
    return me.level < level || uno.trimmed() == me.uno.trimmed() || me.isSystem();
}

bool CanDeleteOperator(const Actor& me, const QString& uno, int level)
{
    // Unlike changing, editing yourself does not qualify, so only the system operator can delete
    // an operator of equal rank.
    return me.level < level || me.isSystem();
}

bool CanSetRights(const Actor& me, const QString& uno, int level)
{
    // Full-rights operators never get a rights list, since operatorHasRight passes them every
    // right.
    return level != kLevelFull && (me.level < level || me.isSystem());
}

LevelChoice CheckLevelChoice(const Actor& me, const QString& editedUno, int chosen)
{
    // The system operator's level can only ever be full.
    if (IsSystemOperator(editedUno) && chosen != kLevelFull)
        return {kLevelFull, QStringLiteral("对不起，你不能修改此系统用户的权限类型!")};
    if (me.isSystem())
        return {chosen, {}};
    const bool self = editedUno.trimmed() == me.uno.trimmed();
    // Choosing a higher rank than your own, or your own rank for someone else, is replaced. With
    // levels 0 and 1, a level-0 actor choosing 0 for another gets kLevelGeneral, while a level-1
    // actor choosing 0 gets 1.
    if (chosen < me.level || (chosen == me.level && !self))
        return {me.level > kLevelFull ? me.level : kLevelGeneral, {}};
    return {chosen, {}};
}

std::vector<EmployeeEntry> ListEmployees(const Db& db)
{
    std::vector<EmployeeEntry> out;
    QSqlQuery q = db.exec(QStringLiteral("Select ENo,EName from Employee order by ENo"));
    while (q.next())
        out.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return out;
}

std::optional<OperatorRecord> LoadOperator(const Db& db, const QString& uno)
{
    // A missing row gives nullopt, which callers turn into "exists" or "gone" refusals.
    QSqlQuery q = db.exec(QStringLiteral("select UNo,ULevel,Remark from TUser where UNo=?"), {uno.trimmed()});
    if (!q.next())
        return std::nullopt;
    return OperatorRecord{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()};
}

OperatorExists::OperatorExists() : Refusal(QStringLiteral("不能新增已存在的用户！"))
{
}

void AddOperator(const Db& db, const Actor& me, const OperatorInput& in)
{
    checkInput(db, in);
    const QString uno = in.uno.trimmed();
    // The existence check gives the refusal early. The unique-violation catch below covers an
    // insert made elsewhere after this check.
    if (LoadOperator(db, uno))
        throw OperatorExists();
    if (!levelAllowed(me, uno, in.level))
        throw noRight();
    if (onServer(db))
        return serverCall(db, QStringLiteral("select qf_add_operator(?, ?, ?, ?, ?, ?)"),
                          {me.uno, me.session, uno, HashPassword(in.password), in.level, in.remark});
    try {
        db.execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel,Remark) values(?,?,?,?)"),
                   {uno, HashPassword(in.password), in.level, in.remark});
    } catch (const SqlError& e) {
        if (Db::isUniqueViolation(e))
            throw OperatorExists();
        throw;
    }
}

void ModifyOperator(const Db& db, const Actor& me, const OperatorInput& in)
{
    checkInput(db, in);
    const QString uno = in.uno.trimmed();
    const std::optional<OperatorRecord> old = LoadOperator(db, uno);
    if (!old)
        throw operatorGone();
    if (!CanModifyOperator(me, uno, old->level) || !levelAllowed(me, uno, in.level))
        throw noRight();
    if (onServer(db))
        return serverCall(db, QStringLiteral("select qf_modify_operator(?, ?, ?, ?, ?, ?)"),
                          {me.uno, me.session, uno, HashPassword(in.password), in.level, in.remark});
    // Anything other than one updated row means the operator was deleted after LoadOperator.
    if (db.execute(QStringLiteral("Update TUser set UPassword=?,ULevel=?,Remark=? where UNo=?"),
                   {HashPassword(in.password), in.level, in.remark, uno}) != 1)
        throw operatorGone();
}

void DeleteOperator(const Db& db, const Actor& me, const QString& uno)
{
    // The system operator is refused before any lookup.
    if (IsSystemOperator(uno))
        throw Refusal(QStringLiteral("对不起，此系统用户不能删除！"));
    const std::optional<OperatorRecord> target = LoadOperator(db, uno);
    if (!target)
        throw operatorGone();
    if (!CanDeleteOperator(me, uno, target->level))
        throw noRight();
    if (onServer(db))
        return serverCall(db, QStringLiteral("select qf_delete_operator(?, ?, ?)"), {me.uno, me.session, target->uno});
    // The operator and their rights are removed together or not at all.
    Transaction tx(db);
    db.execute(QStringLiteral("Delete from TUser where UNo=?"), {target->uno});
    db.execute(QStringLiteral("Delete from UserRight where UNo=?"), {target->uno});
    tx.commit();
}

std::vector<RightEntry> RightsOfGroup(const Db& db, int group)
{
    std::vector<RightEntry> out;
    // A group covers the right numbers from group*100 up to but not including the next hundred:
    // group 3 gives 300 to 399.
    QSqlQuery q = db.exec(QStringLiteral("select RNo,RName from RightKind where RNo>=? and RNo<? order by RNo"),
                          {group * 100, (group + 1) * 100});
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

void SaveOperatorRights(const Db& db, const Actor& me, const QString& uno, const QSet<int>& rights)
{
    const std::optional<OperatorRecord> target = LoadOperator(db, uno);
    if (!target)
        throw operatorGone();
    if (!CanSetRights(me, target->uno, target->level))
        throw noRight();
    // Sorting makes the inserts and the array run in ascending order.
    QList<int> sorted(rights.begin(), rights.end());
    std::sort(sorted.begin(), sorted.end());
    if (onServer(db)) {
        QStringList numbers;
        for (int r : sorted)
            numbers << QString::number(r);
        return serverCall(db, QStringLiteral("select qf_save_rights(?, ?, ?, CAST(? AS integer[]))"),
                          {me.uno, me.session, target->uno, u'{' + numbers.join(u',') + u'}'});
    }
    Transaction tx(db);
    // The operator's old rights are replaced completely by the given set.
    db.execute(QStringLiteral("Delete from UserRight where UNo=?"), {target->uno});
    for (int r : sorted)
        db.execute(QStringLiteral("Insert into UserRight(UNo,RNo) values(?,?)"), {target->uno, r});
    tx.commit();
}

void ChangePassword(const Db& db, const Actor& me, const QString& oldPassword, const QString& newPassword,
                    const QString& confirm)
{
    const QString uno = me.uno.trimmed();
    // A scratch operator lets CheckUser verify the old password without touching the current
    // operator, and it supplies the proof sent to the database.
    CurrentOperator checked;
    if (!CheckUser(db, uno, oldPassword, checked))
        throw Refusal(QStringLiteral("原密码不正确！"), QStringLiteral("edOldPW"));
    // The empty check uses the password untrimmed.
    if (newPassword.isEmpty())
        throw Refusal(QStringLiteral("请输入新密码！"), QStringLiteral("edNewPW"));
    if (newPassword != confirm)
        throw Refusal(QStringLiteral("确认密码不正确！"), QStringLiteral("edComfPW"));
    if (onServer(db))
        return serverCall(db, QStringLiteral("select qf_change_password(?, ?, ?, ?)"),
                          {uno, me.session, checked.loginProof, HashPassword(newPassword)});
    // The hash read here becomes the expected value in the update's where clause.
    const QVariant stored = db.scalar(QStringLiteral("select UPassword from TUser where UNo=?"), {uno});
    // Only the password just verified is replaced: a change made meanwhile
    // elsewhere is not overwritten.
    if (db.execute(QStringLiteral("Update TUser set UPassword=? where UNo=? and UPassword=?"),
                   {HashPassword(newPassword), uno, stored}) != 1)
        throw Refusal(QStringLiteral("修改密码出错!"));
}

}  // namespace qf
