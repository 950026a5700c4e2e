#pragma once
// The piece-rate wage journal (计件工资流水帐, table GZOrder): per employee
// and month the pieces finished in each process step (GongXu) and the wage
// they earn, less scrapped pieces at cost.
//
// An employee's month is written whole and in one transaction.  Every change
// names the month and employee the sheet was loaded for.  Posted lines (Tag
// 1) are final: saving over them, deleting them or posting them again is
// refused inside the transaction.  Each line's wage is computed again when
// the sheet is saved.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct CurrentOperator;

struct WageLine {
    QString GZDay;  // 日期, as typed
    QString PGNo;   // 派工单号
    QString GXNo;
    QString GXName;
    std::optional<double> Price, GXCount, BeiShu, FPCount, CenBen;
    std::optional<double> HJMoney;  // 合计, computed
};

// 应扣金额 = scrapped pieces x cost price, when both are given.
std::optional<double> WageDeduction(const WageLine& l);
// 合计 = rate x pieces x multiplier - 应扣金额, when all four are given;
// rounded to cents.
std::optional<double> LineWage(const WageLine& l);

struct WageSheet {
    QDate month;   // the first day of the month
    QString ENo;   // the employee the sheet belongs to
    QString EName;
    std::vector<WageLine> lines;  // in the order entered (rid)
    bool posted = false;          // the Tag of the first line
};

struct ProcessStep {
    QString GXNo;
    QString GXName;
    double Price = 0;
    double CenBen = 0;
};

// A process step by number (byName false) or name prefix: the first match.
std::optional<ProcessStep> FindProcessStep(const Db& db, const QString& text, bool byName);
// An employee by number or full name, never t01: {ENo, EName}.
std::optional<std::pair<QString, QString>> FindWageEmployee(const Db& db, const QString& text);
// EName of every employee but t01, by ENo.
QStringList WageEmployeeNames(const Db& db);

class PieceworkStore {
public:
    explicit PieceworkStore(const Db& db) : m_db(db) {}

    // The employee's lines of the month; no value when there are none.
    std::optional<WageSheet> load(const QDate& month, const QString& eno) const;

    // 保存: checks the lines (Refusal on the cell), computes each wage and
    // replaces the employee's month; the operator's name goes into every
    // line.  `loadedWithLines` as for the payroll: refused when the month has
    // meanwhile been posted, deleted or (when adding) saved elsewhere.
    void save(WageSheet& sheet, bool loadedWithLines, const CurrentOperator& op) const;
    // 删除: the employee's unposted month.
    void remove(const QDate& month, const QString& eno) const;
    // 入帐: the employee's month.
    void post(const QDate& month, const QString& eno) const;
    // 全部入帐: every unposted line of the month; returns how many.
    int postMonth(const QDate& month) const;

    static void check(const WageSheet& sheet);

private:
    const Db& m_db;
};

}  // namespace qf
