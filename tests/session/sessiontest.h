#pragma once
// Shared by the session tests: engine-parameterised fixtures and operators.

#include "app/db.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace sessiontest {

class EngineTest : public ::testing::TestWithParam<const char*> {
protected:
    QString engine() const { return QString::fromLatin1(GetParam()); }
};

// An employee with an operator row (level and password as given) and rights.
void addOperator(qftest::TestDb& t, const QString& no, const QString& name, const QString& password, int level,
                 const QList<int>& rights = {});

}  // namespace sessiontest
