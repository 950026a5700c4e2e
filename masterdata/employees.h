#pragma once
// Employees (Employee), filed under departments by DNo.
//
// The employee number is also the operator number (TUser.UNo) and is copied
// into the payroll (GongZ) and the piece-rate journal (GZOrder).  So:
//  * an employee who is an operator cannot be deleted;
//  * a number in use by an operator, payroll or wage rows cannot be changed
//    (the operator would lose his login and rights, the wage rows their owner).

#include "app/db.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct Employee {
    qint64 EID = 0;
    QString ENo;
    QString EName;
    QString Sex;  // "男", "女" or empty
    QDate Birthday;  // invalid: none
    QString Phone;
    QString Address;
    QString Remark;
    QString DNo;
    QString DName;  // filled by the lists
};

// Longest texts the columns take (the dialog's edits use the same limits);
// the remark has no limit.
struct EmployeeLimits {
    static constexpr int ENo = 20, EName = 20, Phone = 30, Address = 100;
};

// The lists give every Employee column and DName, as the grids show them;
// EmployeeFromRecord() reads one row.
Employee EmployeeFromRecord(const QSqlRecord& r);

// The employees of a department and of its sub-departments, by DNo and ENo.
std::vector<QSqlRecord> EmployeesOfDepartment(const Db& db, const QString& departmentCode);

// Find conditions; an empty field is no condition.  All match whole.
struct EmployeeFilter {
    QString DName, ENo, EName, Sex;
};
std::vector<QSqlRecord> FindEmployees(const Db& db, const EmployeeFilter& f);
// The payroll's picker: every employee except the initial operator t01,
// narrowed by the employee search (masterdata/textsearch.h) of the text.
std::vector<QSqlRecord> SelectableEmployees(const Db& db, const QString& text = {});

std::optional<Employee> EmployeeById(const Db& db, qint64 eid);

// Both throw Refusal (rules) or SqlError; Add returns the new EID.  Texts
// are cleaned by the master-data rule (common/textfields.h).
qint64 AddEmployee(const Db& db, Employee e);
void ModifyEmployee(const Db& db, Employee e);
// Refused while the employee is an operator.
void DeleteEmployee(const Db& db, qint64 eid);
// Throws the Refusal of deleting the employee, if any (asked before the
// operator confirms, and again by DeleteEmployee).
void CheckEmployeeDeletable(const Db& db, qint64 eid);

// True when an operator, payroll or wage row uses the number.
bool EmployeeNumberInUse(const Db& db, const QString& eno);

}  // namespace qf
