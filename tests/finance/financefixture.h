#pragma once
// Receipts and expense vouchers on each engine: a customer, a supplier, two
// expense subjects and an operator; two workstations racing on one row.

#include "app/db.h"
#include "finance/expensevoucher.h"
#include "finance/receipt.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace fintest {

class FinanceTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    qf::Db& db() { return t->db(); }

    // A saved receipt of the amount; returns its number.
    QString saveReceipt(double amount = 100);
    // A saved voucher to supplier S1 with (subject, amount) lines.
    QString saveVoucher(const std::vector<std::pair<QString, double>>& lines);
    // Runs `act` on two connections at once; returns how many passed (a
    // Refusal is a loss, an SqlError a failure of the test).
    int race(const std::function<void(const qf::Db&, int)>& act);

    std::unique_ptr<qftest::TestDb> t;
    qf::CurrentOperator op;
};

qf::Receipt sampleReceipt(double amount);

}  // namespace fintest
