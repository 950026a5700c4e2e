#pragma once
// Widget tests: message boxes answered without showing them, and the end of
// the program (session/endprogram.h) recorded instead of performed.

#include <QMessageBox>
#include <QStringList>
#include <vector>

namespace qftest {

class UiCapture {
public:
    UiCapture();   // installs the hooks, clears the records
    ~UiCapture();  // removes them

    // Every box shown, as "caption|text" without the trailing line breaks.
    static QStringList& messages();
    static QString lastMessage();
    // The button the next boxes answer with (Yes by default).
    static QMessageBox::StandardButton& answer();
    // The answers of the next questions, in turn (the boxes that ask:
    // AskYesNo, AskSaveChanges); answer() once they are used up.
    static QList<QMessageBox::StandardButton>& answers();
    // Exit codes the program would have ended with.
    static std::vector<int>& endedWith();
};

}  // namespace qftest
