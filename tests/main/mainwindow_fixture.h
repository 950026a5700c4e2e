#pragma once
// A main window over a test database, with message boxes answered by the
// test and the end of the program recorded instead of performed.

#include "common/ui/messages.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "session/currentoperator.h"
#include "session/endprogram.h"
#include "support/workstation.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace qftest {

// Messages shown, as "caption|text" with the trailing line breaks removed.
QStringList& shownMessages();
// The answer the next AskYesNo boxes get.
QMessageBox::StandardButton& nextAnswer();
// Exit codes passed to EndProgram.
std::vector<int>& endedWith();
// Installs the hooks and clears the records.
void captureMessagesAndExit();
void releaseMessagesAndExit();

// A level-0 operator (the built-in t01) or an operator with the given rights.
void setOperator(int level, QSet<int> rights = {});

}  // namespace qftest
