#pragma once
// The monthly pay sheet (工资单, table GongZ): one row per employee and month.
//
// A month is written whole and in one transaction: its rows are replaced by
// the sheet, or nothing changes.  Every change names the month it was loaded
// for, never the text of a box the operator may have edited since.  A posted
// month (Flag 1) is final: saving, deleting or posting it again is refused
// inside the transaction, so a month posted on another workstation is never
// overwritten or turned back to unposted here.  Net pay is computed from the
// amounts when the sheet is saved, whatever the screen showed.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

// One employee's row; an empty cell of the sheet is no value.
struct PayRow {
    QString ENo;
    QString EName;
    std::optional<double> JBGongZ, XYGongZ, QQGongZ;        // standard amounts
    std::optional<double> EmpChuQDay;                       // days attended
    std::optional<double> YFJBGongZ, YFXYGongZ, YFQQGongZ;  // payable this month (应发工资)
    std::optional<double> JBFei, BuZ;                       // overtime, allowance
    std::optional<double> PeiXFei, SheBFei, ChuBFei;        // deductions (应扣工资)
    double LastMoney = 0;                                   // net pay, computed
    QString Remark;
};

struct PaySheet {
    QDate month;        // the first day of the month
    QDate payDate;      // 发放日期; invalid for a month copied forward
    double fullDays = 26;  // 满勤天数
    std::vector<PayRow> rows;  // by ENo when loaded
    bool posted = false;       // the Flag of the first row
};

// (应发 basic + performance + bonus + overtime + allowance) - (training +
// social insurance + reserve); empty amounts count as 0.  Rounded to cents.
double PayNetPay(const PayRow& r);

// An employee for the sheet by number (byName false) or name prefix; never
// the built-in operator t01.  {ENo, EName} of the first match.
std::optional<std::pair<QString, QString>> FindPayrollEmployee(const Db& db, const QString& text, bool byName);

class PayrollStore {
public:
    explicit PayrollStore(const Db& db) : m_db(db) {}

    // The month's rows by ENo; no value when it has none.
    std::optional<PaySheet> load(const QDate& month) const;
    bool monthExists(const QDate& month) const;

    // 保存: checks the rows in order (Refusal on the cell: row index, column
    // field name), each row's 工号 and 姓名 those of one employee ("请输入正确
    // 的工号！", or the name refused with the name of the 工号), computes each
    // net pay, then replaces the month.
    // `loadedWithRows`: the screen edits a month it loaded with rows (修改);
    // false when it adds a month that had none.  Refused when the month has
    // meanwhile been posted, deleted or (when adding) saved elsewhere.
    void save(PaySheet& sheet, bool loadedWithRows) const;
    // 删除: an unposted month.
    void remove(const QDate& month) const;
    // 入帐: every row of an unposted month to Flag 1.
    void post(const QDate& month) const;
    // 转成下月工资单: copies the month's stored rows to the next month,
    // unposted and without a pay date.  Returns the next month.
    QDate copyToNextMonth(const QDate& month) const;

    // The sheet's checks alone (the first refusal).
    static void check(const PaySheet& sheet);

private:
    void checkEmployees(const PaySheet& sheet) const;
    const Db& m_db;
};

}  // namespace qf
