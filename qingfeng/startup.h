#pragma once

#include "demo/demodata.h"

#include <optional>

class QApplication;

namespace qf {

// Start-up: title, the program's folders (a first start writes SystemSet.INI
// and the embedded database), main window (its online check starts),
// settings, login,
// then the main window is shown and the message loop runs.  Returns the
// process exit code.  With `demo` the program runs on the demo database in
// its data folder (data/demo.db), made first with a progress dialog when
// absent; SystemSet.INI and the database it names are left alone.
int RunApplication(QApplication& app, const std::optional<DemoOptions>& demo = std::nullopt);
// Reads the settings file and runs the login dialog; true when an operator
// logged in (otherwise the dialog has ended the program).
bool RunLogin(const QString& iniPath);
// With this variable set, the program prints the object name and caption of
// the first window that waits for the operator (a message box's text too)
// and ends: a check that an installed program starts, with nobody at the
// screen.
constexpr const char* kReportFirstWindowVariable = "QF_REPORT_FIRST_WINDOW";
// Starts that watch.
void ReportFirstWindow(QApplication& app);
// Application-wide look: the CJK font, Qt's Chinese dialog texts, the icon.
void SetupApplicationLook(QApplication& app);

}  // namespace qf
