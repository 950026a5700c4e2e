#pragma once

class QApplication;

namespace qf {

// Start-up: title, settings, database connection, login, main window,
// message loop.  Returns the process exit code.
int RunApplication(QApplication& app);
// Application-wide look: the CJK font, Qt's Chinese dialog texts.
void SetupApplicationLook(QApplication& app);

}  // namespace qf
