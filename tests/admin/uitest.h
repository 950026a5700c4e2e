#pragma once
// Screens under test: the workstation's connection points at the test
// database, an operator is logged in and message boxes are answered
// (support/uicapture.h).

#include "app/datamodule.h"
#include "session/currentoperator.h"
#include "support/testdb.h"
#include "support/uicapture.h"

#include <QStringList>

namespace admintest {

class ScreenFixture {
public:
    ScreenFixture(qftest::TestDb& t, const QString& uno = QStringLiteral("t01"), int level = 0)
    {
        qf::DM().AdoConn = t.db();
        login(uno, level);
    }
    ~ScreenFixture()
    {
        qf::DM().AdoConn = qf::Db();
        qf::currentOperator() = qf::CurrentOperator();
    }
    static void login(const QString& uno, int level)
    {
        qf::CurrentOperator& op = qf::currentOperator();
        op = qf::CurrentOperator();
        op.UNo = uno;
        op.ULevel = level;
        op.loggedIn = true;
    }
    // Boxes shown so far ("caption|text"), oldest first.
    static QStringList& messages() { return qftest::UiCapture::messages(); }
    // The text of the last box, without its caption.
    static QString lastMessage() { return qftest::UiCapture::lastMessage().section(u'|', 1, -1); }
    // The button every question is answered with.
    static QMessageBox::StandardButton& answer() { return qftest::UiCapture::answer(); }

private:
    qftest::UiCapture m_capture;
};

}  // namespace admintest
