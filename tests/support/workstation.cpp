/*
 * Swaps the global settings and programDir for ones naming the test database and connects DM().
 * The destructor disconnects before restoring both, so the saved values come back whatever the
 * connection did.
 */
#include "support/workstation.h"

#include "app/datamodule.h"

#include <QFileInfo>

namespace qftest {

qf::IniSettings Workstation::settingsFor(TestDb& db)
{
    qf::IniSettings s;
    s.Title = QStringLiteral("晴枫进销存系统");
    s.TimeOut = QStringLiteral("100");
    // PostgreSQL is named as host:port/database with the test connection's user, while SQLite
    // gives its file path in Logo.
    if (!db.pgDatabase().isEmpty()) {
        s.Server = QStringLiteral("%1:%2/%3").arg(PgServer::host()).arg(PgServer::port()).arg(db.pgDatabase());
        s.UID = db.db().handle().userName();
    } else {
        s.Logo = db.sqlitePath();
    }
    return s;
}

Workstation::Workstation(TestDb& db) : m_saved(qf::iniSettings()), m_savedDir(qf::DM().programDir)
{
    qf::iniSettings() = settingsFor(db);
    if (!db.sqlitePath().isEmpty())
        qf::DM().programDir = QFileInfo(db.sqlitePath()).absolutePath();
    m_ok = qf::DM().ConnectDatabase();
}

Workstation::~Workstation()
{
    qf::DM().Disconnect();
    qf::iniSettings() = m_saved;
    qf::DM().programDir = m_savedDir;
}

}  // namespace qftest
