#pragma once
// Logging: the categories the system writes under, and the log file beside
// the database that support reads ("qingfeng.log").  Errors shown to the
// operator are also logged here; passwords and other secrets never are.

#include <QLoggingCategory>
#include <QString>

namespace qf {

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcSql)

// Sends every message from now on to `path` (appended, one line each, with
// time and category) as well as to standard error.  Returns false when the
// file cannot be opened; messages then go to standard error only.
bool InstallLogFile(const QString& path);
// The file messages go to, empty when none is installed.
QString LogFilePath();

}  // namespace qf
