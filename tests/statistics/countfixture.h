#pragma once
// Receipts and expense vouchers of April 2026 on each engine, listed and
// left out (see SetUp for the amounts and what each run should find).

#include "app/db.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace stattest {

inline const QString kShop = QStringLiteral("城南商店");       // customer C1
inline const QString kQuote = QStringLiteral("O'Brien's");     // customer C2, area 02 南区
inline const QString kSupplier = QStringLiteral("华东供应");   // supplier S1
inline const QString kQuotePayee = QStringLiteral("O'Neil供应");  // supplier S2, area 02 南区
inline const qf::DateRange kApril{QDate(2026, 4, 1), QDate(2026, 4, 30)};

class CountTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    qf::Db& db() { return t->db(); }

    // A receipt saved, then audited (flag 1) or audited and voided (flag 2).
    QString receipt(const QString& customer, std::pair<int, int> monthDay, double amount, int flag,
                    const QString& summary2 = QStringLiteral("四月份"));
    // A voucher saved with (subject, amount) lines, then posted (status 1) or
    // posted and voided (status 2).
    QString voucher(const QString& payee, std::pair<int, int> monthDay,
                    const std::vector<std::pair<QString, double>>& lines, int status, bool cash = false);

    std::unique_ptr<qftest::TestDb> t;
    qf::CurrentOperator op;
    QString threeLines;  // the posted voucher of three lines
};

}  // namespace stattest
