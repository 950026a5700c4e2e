#pragma once
// TDM: the one database connection of a workstation and the session values
// around it.  Every screen reaches the database through DM().AdoConn.

#include "app/db.h"
#include "app/settings.h"

#include <QString>

namespace qf {

class TDM {
public:
    // Opens the configured database (SQLite file named by Logo, or the
    // PostgreSQL database named by Server).  Returns false with a message for
    // the operator; never logs or shows a password.
    bool ConnectDatabase(QString* error = nullptr);
    void Disconnect();
    bool isConnected() const { return AdoConn.isOpen(); }

    Db AdoConn;
    QString programDir;   // where relative database paths (Logo) live
    QString guideDir;     // where the user guide is; empty: programDir
    QString databasePath; // the SQLite file in use (empty for PostgreSQL)
    // `qingfeng --demo`: this embedded database instead of the configured one.
    QString demoDatabase;
};

TDM& DM();

// Opens a database described by settings under the given connection name
// (used by the data module and by tests that need a second workstation).
Db openConfiguredDatabase(const IniSettings& s, const QString& programDir,
                          const QString& connectionName, QString* error, QString* sqlitePath = nullptr);
// Opens "postgresql://user@host[:port]/database" (with `password`; a
// password written into the address is refused: the command line is
// visible to every user of the computer) or a SQLite path.
Db openTarget(const QString& target, const QString& connectionName, QString* error,
              const QString& password = QString());
// True when the path lies on a network file system (NFS, SMB/CIFS, ...),
// where SQLite's locking cannot be trusted.
bool isOnNetworkFileSystem(const QString& path);

}  // namespace qf
