#pragma once
// Receipts (收据): money received from a customer.  A receipt changes no
// other table; the ledgers count it once it is audited (Flag 1).
//
// Status: 0 未审核 --audit (302) or printing--> 1 已审核 --void (303)--> 2 已作废.
// Every change is guarded by the status it starts from (… AND Flag=?,
// exactly one row), so a receipt audited, voided or deleted on another
// workstation is never edited, deleted, audited twice or revived here; the
// refusal then says what happened.  New receipts are numbered inside the save
// (InsertWithReceiptNo): a number taken meanwhile is replaced by the next.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qf {

struct CurrentOperator;

namespace ReceiptFlag {
enum : int { None = -1, Unaudited = 0, Audited = 1, Voided = 2 };
}

struct Receipt {
    QString number;        // ThOrderNo, six digits
    QDate orderDate;
    QString customer;      // Company.CName of a customer
    QString handleMan;     // EName of the employee who took the money
    QString summary1;
    QString summary2;
    double allMoney = 0;   // negative amounts are allowed
    QString remark;
    QString operatorName;  // who saved it last
    int flag = ReceiptFlag::Unaudited;
};

// "未审核", "已审核", "已作废"; empty for anything else.
QString ReceiptStatusText(int flag);

// The amount as typed into 金额: a number below 100000000 in size, rounded
// to cents.  Throws Refusal on "edAllMoney" ("请输入正确的金额！",
// "对不起，金额超出范围！").
double ParseReceiptAmount(const QString& text);

class ReceiptStore {
public:
    explicit ReceiptStore(const Db& db) : m_db(db) {}

    std::optional<Receipt> load(const QString& number) const;
    // The stored Flag, ReceiptFlag::None when the receipt is gone.
    int flag(const QString& number) const;

    // 保存: checks the fields in the form's order (Refusal naming the
    // control).  `originalNo` empty: a new receipt under r.number, or the
    // next free number when that is taken or empty; otherwise the stored
    // receipt of that number, which must still be unaudited.  The operator
    // becomes op's name.  Fills r.number, r.operatorName, r.flag; returns the
    // number stored.  Throws Refusal or SqlError.
    QString save(Receipt& r, const CurrentOperator& op, const QString& originalNo = {}) const;
    // 删除: only an unaudited receipt.
    void remove(const QString& number) const;
    // 审核 (and printing an unaudited receipt): 0 -> 1.
    void audit(const QString& number) const;
    // 作废: 1 -> 2.
    void voidReceipt(const QString& number) const;

private:
    // Moves Flag from `from` to `to`; a refusal chosen by the status found
    // when no row moved.
    void move(const QString& number, int from, int to, const QString (&wrong)[3]) const;

    const Db& m_db;
};

}  // namespace qf

namespace qf {

// A customer by number or name (CTag 0): its stored name.  Throws SqlError.
std::optional<QString> FindCustomerName(const Db& db, const QString& text);

}  // namespace qf
