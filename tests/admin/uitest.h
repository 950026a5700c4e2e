#pragma once
// Screens under test: the workstation's connection points at the test
// database, an operator is logged in and message boxes are answered.

#include "app/datamodule.h"
#include "common/ui/messages.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <QStringList>

namespace admintest {

class ScreenFixture {
public:
    ScreenFixture(qftest::TestDb& t, const QString& uno = QStringLiteral("t01"), int level = 0)
    {
        qf::DM().AdoConn = t.db();
        login(uno, level);
        messages().clear();
        answer() = QMessageBox::Yes;
        qf::setMessageHook([](QMessageBox::Icon, const QString&, const QString& text) {
            messages() << text.trimmed();
            return answer();
        });
    }
    ~ScreenFixture()
    {
        qf::setMessageHook(nullptr);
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
    // Texts of the message boxes shown, oldest first.
    static QStringList& messages()
    {
        static QStringList m;
        return m;
    }
    static QString lastMessage() { return messages().isEmpty() ? QString() : messages().last(); }
    // The button every question is answered with.
    static QMessageBox::StandardButton& answer()
    {
        static QMessageBox::StandardButton a = QMessageBox::Yes;
        return a;
    }
};

}  // namespace admintest
