#pragma once
// Expense vouchers (支出单): money paid out to a payee (normally a
// supplier), split into lines by expense subject.  Saving, posting, voiding
// or deleting one changes no other table; the ledgers and statistics read
// posted vouchers (Tag 1).
//
// Status: 0 未入账 --post (305)--> 1 已入账 --void (306)--> 2 已作废.
// Every change is guarded by the status it starts from (… AND Tag=?, exactly
// one row): a voucher posted, voided or deleted elsewhere is never revived,
// edited or deleted here.  AllMoney is always the sum of the lines saved
// with it, so the ledgers and the statistics agree.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct CurrentOperator;

namespace VoucherStatus {
enum : int { None = -1, Saved = 0, Posted = 1, Voided = 2 };
}

struct VoucherLine {
    QString subject;               // KeMu: normally a KMName of table KeMu
    QString summary;
    std::optional<double> amount;  // empty cell: no value
    // Nothing in it (subject, description and amount blank): the line is
    // dropped.  A line with an amount is no blank line: its subject is asked for.
    bool isEmpty() const { return subject.trimmed().isEmpty() && summary.trimmed().isEmpty() && !amount; }
};

struct ExpenseVoucher {
    QString orderNo;
    QDate orderDate;
    QString company;    // payee: a supplier's CName
    QString handleMan;
    QString maker;      // Operator: who saved it last
    QString remark;
    int xjTag = 0;      // cash-settled: 0 否, 1 是
    int status = VoucherStatus::Saved;
    double allMoney = 0;
    std::vector<VoucherLine> lines;
};

// A statement of VoucherStore::save() the database refused, with what it
// was writing: the voucher's header or its lines.
class VoucherWriteError : public SqlError {
public:
    enum Part { Header, Lines };
    VoucherWriteError(const SqlError& e, Part part) : SqlError(e), m_part(part) {}
    Part part() const { return m_part; }

private:
    Part m_part;
};

// "未入账", "已入账", "已作废"; empty for anything else.
QString VoucherStatusText(int status);

// A line amount as typed: a number of at most 9999999 in size, rounded to
// cents.  Throws Refusal on "sGrid" ("请输入正确的金额！", "金额太大，请重输！").
double ParseVoucherAmount(const QString& text);
// The sum of the lines' amounts, each rounded to cents.
double VoucherTotal(const std::vector<VoucherLine>& lines);

class VoucherStore {
public:
    explicit VoucherStore(const Db& db) : m_db(db) {}

    std::optional<ExpenseVoucher> load(const QString& orderNo) const;
    // The stored Tag, VoucherStatus::None when the voucher is gone.
    int status(const QString& orderNo) const;
    // A supplier by number or name: its stored name.
    std::optional<QString> findPayee(const QString& text) const;

    // 保存: drops empty lines, checks number, payee and lines in the form's
    // order (Refusal naming the control; a line: "sGrid" with the cell).
    // A statement the database refuses throws VoucherWriteError.
    // `originalNo` empty: a new voucher under v.orderNo, or the next free
    // number when that is taken; otherwise the stored voucher of that number,
    // which must still be unposted.  Header and lines are one transaction.
    // Fills v.orderNo, v.company, v.maker, v.allMoney, v.status.
    QString save(ExpenseVoucher& v, const CurrentOperator& op, const QString& originalNo = {}) const;
    // 删除: only an unposted voucher, with its lines.
    void remove(const QString& orderNo) const;
    // 入帐: 0 -> 1.
    void post(const QString& orderNo) const;
    // 作废: 1 -> 2.
    void voidVoucher(const QString& orderNo) const;

private:
    void move(const QString& orderNo, int from, int to, const QString (&wrong)[3]) const;
    void writeLines(const QString& orderNo, const std::vector<VoucherLine>& lines) const;

    const Db& m_db;
};

}  // namespace qf
