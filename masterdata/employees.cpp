/*
 * Reads and writes Employee rows joined to Department for the department name. Every list uses the
 * same select and order, so EmployeeFromRecord can read a row from any of them. Add and Modify
 * clean and check fields with checkFields before their transaction, then inside it check the
 * number. On a number change, Modify also checks the operator, payroll and wage tables before
 * writing. A unique-index clash during the write becomes the same refusal as the pre-check.
 * Deletion repeats the operator check inside its own transaction.
 */
#include "masterdata/employees.h"

#include "app/pinyin.h"
#include "app/schema.h"
#include "masterdata/textsearch.h"
#include "masterdata/codetree.h"
#include "common/refusal.h"
#include "common/textfields.h"

#include <QSqlRecord>

namespace qf {

namespace {

// A left join, so an employee whose DNo matches no department still lists, with an empty DName.
const QString kSelect = QStringLiteral(
    "Select a.EID,a.ENo,a.EName,a.Sex,a.Birthday,a.Phone,a.Address,a.Remark,a.DNo,b.DName "
    "from Employee a left join Department b on a.DNo=b.DNo");
// Starts with a space so it can follow any where clause.
const QString kOrder = QStringLiteral(" order by a.DNo,a.ENo");

}  // namespace

Employee EmployeeFromRecord(const QSqlRecord& r)
{
    Employee e;
    e.EID = r.value(QStringLiteral("EID")).toLongLong();
    e.ENo = r.value(QStringLiteral("ENo")).toString();
    e.EName = r.value(QStringLiteral("EName")).toString();
    e.Sex = r.value(QStringLiteral("Sex")).toString();
    e.Birthday = toDate(r.value(QStringLiteral("Birthday")));
    e.Phone = r.value(QStringLiteral("Phone")).toString();
    e.Address = r.value(QStringLiteral("Address")).toString();
    e.Remark = r.value(QStringLiteral("Remark")).toString();
    e.DNo = r.value(QStringLiteral("DNo")).toString();
    e.DName = r.value(QStringLiteral("DName")).toString();
    return e;
}

namespace {

void checkFields(const Db& db, Employee& e)
{
    // The department is checked first, so a missing department is reported before any text field.
    e.DNo = e.DNo.trimmed();
    if (e.DNo.isEmpty())
        throw Refusal(QStringLiteral("请输入部门！"), QStringLiteral("cboDep"));
    // Each entry gives the field, its length limit, its caption and the widget focused on refusal.
    // The limit is 0 for sex and remark. Cleaning rewrites the texts in place, so the emptiness
    // checks below see cleaned values.
    CleanTextFields({{&e.ENo, EmployeeLimits::ENo, "职员编号", QStringLiteral("ledENo")},
                     {&e.EName, EmployeeLimits::EName, "职员名称", QStringLiteral("ledEName")},
                     {&e.Sex, 0, "性别", QStringLiteral("cboSex")},
                     {&e.Phone, EmployeeLimits::Phone, "电话", QStringLiteral("ledPhone")},
                     {&e.Address, EmployeeLimits::Address, "地址", QStringLiteral("ledAddress")},
                     {&e.Remark, 0, "备注", QStringLiteral("meRemark"), TextField::MultiLine}});
    if (e.DNo.isEmpty())
        throw Refusal(QStringLiteral("请输入部门！"), QStringLiteral("cboDep"));
    if (e.ENo.isEmpty())
        throw Refusal(QStringLiteral("请输入职员编号！"), QStringLiteral("ledENo"));
    if (e.EName.isEmpty())
        throw Refusal(QStringLiteral("请输入职员名称！"), QStringLiteral("ledEName"));
    // Sex may be empty; otherwise it must be exactly one of the two values.
    if (!e.Sex.isEmpty() && e.Sex != QStringLiteral("男") && e.Sex != QStringLiteral("女"))
        throw Refusal(QStringLiteral("性别只能是“男”或“女”！"), QStringLiteral("cboSex"));
    // The department must exist with exactly this code. This check runs last because it is the
    // only one here that reads the database.
    if (!db.exists(QStringLiteral("Select DNo from Department where DNo=?"), {e.DNo}))
        throw Refusal(QStringLiteral("请输入正确的类别编号或名称！"), QStringLiteral("cboDep"));
}

// The pre-check and the unique-violation path both throw this refusal, so the user sees the same
// warning either way.
Refusal numberTaken()
{
    return Refusal(QStringLiteral("此职员编号已经存在！"), QStringLiteral("ledENo"), Refusal::Box::Warning);
}

// otherEid leaves out the employee being edited; AddEmployee passes 0.
void checkNumberFree(const Db& db, const QString& eno, qint64 otherEid)
{
    if (db.exists(QStringLiteral("Select EID from Employee where ENo=? and EID<>?"), {eno, otherEid}))
        throw numberTaken();
}

// A unique violation raised by the write is reported as the number being taken. Any other SqlError
// is rethrown unchanged.
[[noreturn]] void rethrowClash(const SqlError& e)
{
    if (Db::isUniqueViolation(e))
        throw numberTaken();
    throw e;
}

// An invalid date is bound as a null string-typed QVariant, so the column gets NULL.
QVariant birthdayValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QString));
}

}  // namespace

std::vector<QSqlRecord> EmployeesOfDepartment(const Db& db, const QString& departmentCode)
{
    const SqlCondition inDepartment = codePrefixCondition(QStringLiteral("a.DNo"), departmentCode);
    return db.records(kSelect + QStringLiteral(" where ") + inDepartment.sql + kOrder, inDepartment.params);
}

std::vector<QSqlRecord> FindEmployees(const Db& db, const EmployeeFilter& f)
{
    // where 1=1 lets every optional condition below begin with and.
    QString sql = kSelect + QStringLiteral(" where 1=1");
    QVariantList params;
    const struct {
        const QString& value;
        const char* condition;
    } conditions[] = {{f.DName, " and b.DName=?"}, {f.Sex, " and a.Sex=?"}};
    for (const auto& c : conditions) {
        if (!c.value.trimmed().isEmpty()) {
            sql += QLatin1String(c.condition);
            params << c.value.trimmed();
        }
    }
    const SearchColumns byNumber{{QStringLiteral("a.ENo")}, {}};
    const SearchColumns byName{{QStringLiteral("a.EName")}, QStringLiteral("a.PinYin")};
    // Number and name go through SearchCondition, and the name also searches the PinYin column. An
    // empty result adds nothing, and params are appended in the order of the SQL.
    for (const auto& [value, columns] : {std::pair{&f.ENo, &byNumber}, std::pair{&f.EName, &byName}}) {
        if (const SqlCondition s = SearchCondition(db.dialect(), *columns, *value); !s.sql.isEmpty()) {
            sql += QStringLiteral(" and ") + s.sql;
            params << s.params;
        }
    }
    return db.records(sql + kOrder, params);
}

std::vector<QSqlRecord> SelectableEmployees(const Db& db, const QString& text)
{
    const SqlCondition s = SearchCondition(db.dialect(), EmployeeSearchColumns(QStringLiteral("a")), text);
    // The initial operator's number is bound first, matching its placeholder, and the search
    // params follow.
    return db.records(kSelect + QStringLiteral(" where a.ENo<>?") + (s.sql.isEmpty() ? QString() : QStringLiteral(" and ") + s.sql) +
                          QStringLiteral(" order by a.ENo"),
                      QVariantList{QLatin1String(kInitialOperator)} + s.params);
}

std::optional<Employee> EmployeeById(const Db& db, qint64 eid)
{
    const std::vector<QSqlRecord> rows = db.records(kSelect + QStringLiteral(" where a.EID=?"), {eid});
    if (rows.empty())
        return std::nullopt;
    return EmployeeFromRecord(rows.front());
}

qint64 AddEmployee(const Db& db, Employee e)
{
    checkFields(db, e);
    Transaction tx(db);
    // Checked inside the transaction. A clash from a concurrent save between this check and the
    // insert is still caught through rethrowClash.
    checkNumberFree(db, e.ENo, 0);
    qint64 id = 0;
    try {
        id = db.insertReturningId(
            QStringLiteral("Insert into Employee(ENo,EName,Sex,Birthday,Phone,Address,Remark,DNo,PinYin) "
                           "Values(?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("EID"),
            {e.ENo, e.EName, e.Sex, birthdayValue(e.Birthday), e.Phone, e.Address, e.Remark, e.DNo, PinyinInitials(e.EName)});
    } catch (const SqlError& err) {
        rethrowClash(err);
    }
    tx.commit();
    return id;
}

void ModifyEmployee(const Db& db, Employee e)
{
    checkFields(db, e);
    Transaction tx(db);
    // Reread inside the transaction, so an employee deleted meanwhile is refused rather than
    // updated.
    const std::optional<Employee> stored = EmployeeById(db, e.EID);
    if (!stored)
        throw Refusal(QStringLiteral("此职员已经被删除，请刷新列表！"));
    // The number rules apply only when the number changes. The new number must be free, and the
    // old one must not be used by an operator, payroll or wage row.
    if (e.ENo != stored->ENo) {
        checkNumberFree(db, e.ENo, e.EID);
        if (EmployeeNumberInUse(db, stored->ENo))
            throw Refusal(QStringLiteral("职员编号“%1”已被操作员或工资记录使用，不能修改！").arg(stored->ENo),
                          QStringLiteral("ledENo"));
    }
    try {
        db.execute(QStringLiteral("Update Employee Set DNo=?,ENo=?,EName=?,Sex=?,Birthday=?,Phone=?,Address=?,Remark=?,"
                                  "PinYin=? where EID=?"),
                   {e.DNo, e.ENo, e.EName, e.Sex, birthdayValue(e.Birthday), e.Phone, e.Address, e.Remark,
                    PinyinInitials(e.EName), e.EID});
    } catch (const SqlError& err) {
        rethrowClash(err);
    }
    tx.commit();
}

void DeleteEmployee(const Db& db, qint64 eid)
{
    Transaction tx(db);
    // Repeats the check the dialog makes before confirming, now inside the transaction.
    CheckEmployeeDeletable(db, eid);
    db.execute(QStringLiteral("Delete from Employee where EID=?"), {eid});
    tx.commit();
}

void CheckEmployeeDeletable(const Db& db, qint64 eid)
{
    const std::optional<Employee> stored = EmployeeById(db, eid);
    // A missing employee passes the check, and the delete then affects no row.
    if (stored && db.exists(QStringLiteral("Select UNo from TUser where UNo=?"), {stored->ENo}))
        throw Refusal(QStringLiteral("“%1”是系统操作员，不能删除！请先在用户管理中删除此操作员。").arg(stored->EName));
}

bool EmployeeNumberInUse(const Db& db, const QString& eno)
{
    // Returns at the first table that holds the number.
    for (const char* sql : {"Select 1 from TUser where UNo=?", "Select 1 from GongZ where ENo=?",
                            "Select 1 from GZOrder where ENo=?"}) {
        if (db.exists(QLatin1String(sql), {eno}))
            return true;
    }
    return false;
}

}  // namespace qf
