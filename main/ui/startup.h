#pragma once

class QApplication;

namespace qf {

// Start-up: title, main window (its online check starts), settings, login,
// then the main window is shown and the message loop runs.  Returns the
// process exit code.
int RunApplication(QApplication& app);
// Reads SystemSet.INI and runs the login dialog; true when an operator
// logged in (otherwise the dialog has ended the program).
bool RunLogin();
// Application-wide look: the CJK font, Qt's Chinese dialog texts, the icon.
void SetupApplicationLook(QApplication& app);

}  // namespace qf
