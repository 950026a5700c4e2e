#pragma once

#include "demo/demodata.h"

#include <optional>

class QApplication;

namespace qf {

// Start-up: title, main window (its online check starts), settings, login,
// then the main window is shown and the message loop runs.  Returns the
// process exit code.  With `demo` the program runs on the demo database
// beside it (data/demo.db), made first with a progress dialog when absent;
// SystemSet.INI and the database it names are left alone.
int RunApplication(QApplication& app, const std::optional<DemoOptions>& demo = std::nullopt);
// Reads SystemSet.INI and runs the login dialog; true when an operator
// logged in (otherwise the dialog has ended the program).
bool RunLogin();
// Application-wide look: the CJK font, Qt's Chinese dialog texts, the icon.
void SetupApplicationLook(QApplication& app);

}  // namespace qf
