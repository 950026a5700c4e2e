#pragma once
// The database login shown under "↓" in the login dialog: the UID and PWD
// settings (the PostgreSQL user and password).

#include <QString>

namespace qf {

// Takes the login typed in the dialog into the settings and writes it back
// to SystemSet.INI (PWD scrambled).  Returns true when it changed, so the
// connection has to be opened again.
bool StoreDatabaseLogin(const QString& uid, const QString& pwd);

}  // namespace qf
