#pragma once
// Service tests run on each engine: a fresh database per test, and the
// message of a refused change.

#include "app/db.h"
#include "common/refusal.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>

namespace companytest {

class EngineTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
    }
    qf::Db& db() { return t->db(); }
    std::unique_ptr<qftest::TestDb> t;
};

// The message of the Refusal the call throws; empty when it passes.
template <class F>
QString refusal(F&& f)
{
    return qftest::RefusalText(std::forward<F>(f));
}

}  // namespace companytest
