/*
 * Keeps the shown messages, the next answer and the exit codes in function-local statics, so every
 * test in the program shares one record of each. captureMessagesAndExit must run before the window
 * under test acts, and each call clears both records and resets the answer to Yes.
 */
#include "mainwindow_fixture.h"

namespace qftest {

QStringList& shownMessages()
{
    static QStringList m;
    return m;
}

QMessageBox::StandardButton& nextAnswer()
{
    static QMessageBox::StandardButton b = QMessageBox::Yes;
    return b;
}

std::vector<int>& endedWith()
{
    static std::vector<int> v;
    return v;
}

void captureMessagesAndExit()
{
    shownMessages().clear();
    endedWith().clear();
    nextAnswer() = QMessageBox::Yes;
    qf::setMessageHook([](QMessageBox::Icon, const QString& caption, const QString& text) {
        shownMessages() << caption + u'|' + text.trimmed();
        return nextAnswer();
    });
    qf::setEndProgramHook([](int code) { endedWith().push_back(code); });
}

void releaseMessagesAndExit()
{
    qf::setMessageHook(nullptr);
    qf::setEndProgramHook(nullptr);
}

// Replaces the whole current operator, so any field not set here keeps the value of a
// default-built CurrentOperator.
void setOperator(int level, QSet<int> rights)
{
    qf::CurrentOperator op;
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = level;
    op.rights = std::move(rights);
    qf::currentOperator() = op;
}

}  // namespace qftest
