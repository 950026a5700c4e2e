#pragma once
// The customer statement (客户对账单): one customer's posted sales of a month
// (or of a run of months of one year), one line per document with its first
// goods name ("等" when it has more lines) and its whole amount, then after
// the line "以下为退货单" the posted customer returns as negative amounts.
// Cash-settled documents are listed too; receipts and balances are not (the
// ledgers show those).  Answered by query, in one read-only transaction.

#include "app/db.h"

#include <QString>
#include <optional>
#include <vector>

namespace qf {

class Feedback;

struct StatementLine {
    QString date;     // "yyyy-mm-dd", or the separator's text
    QString orderNo;  // empty on the separator
    QString goods;
    std::optional<qint64> cents;  // empty on the separator
};

inline const QString kReturnsFollow = QStringLiteral("以下为退货单");

// The period from the typed year, month and optional last month ("" for a
// single month).  Throws Refusal: "请指定要查询的年份和月份！" (cboYear),
// "请输入正确的年份！" (cboYear, not a whole number from 1900 to 2050).
DateRange StatementPeriod(const QString& year, const QString& month, const QString& lastMonth);

// Throws Refusal "请输入客户名称！" (cboCompany) for an empty name, SqlError,
// or Canceled.
std::vector<StatementLine> CustomerStatement(const Db& db, const QString& customer, const DateRange& period,
                                             Feedback* feedback = nullptr);

}  // namespace qf
