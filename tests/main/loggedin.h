#pragma once
// A workstation logged in as t01 on a new database (one per engine), with
// its main window: the fixture of the tests of what a login leads to.

#include "app/datamodule.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "session/currentoperator.h"
#include "session/login.h"
#include "session/loginsession.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <gtest/gtest.h>
#include <memory>

namespace qftest {

class LoggedInTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        ws = std::make_unique<Workstation>(*t);
        ASSERT_TRUE(ws->ok());
        qf::CurrentOperator op;
        ASSERT_TRUE(qf::CheckUser(qf::DM().AdoConn, QStringLiteral("t01"), QStringLiteral("1"), op));
        qf::StartLoginSession(qf::DM().AdoConn, op);
        qf::currentOperator() = op;
        main = std::make_unique<qf::TfrmMain>(registry);
    }
    void TearDown() override
    {
        main.reset();
        ws.reset();
        t.reset();
        qf::currentOperator() = qf::CurrentOperator{};
    }

    UiCapture capture;
    std::unique_ptr<TestDb> t;
    std::unique_ptr<Workstation> ws;
    qf::ScreenRegistry registry;
    std::unique_ptr<qf::TfrmMain> main;
};

}  // namespace qftest
