#pragma once
// Points the program's own settings and connection (iniSettings(), DM()) at
// a test database, as if SystemSet.INI named it; restores them afterwards.

#include "app/settings.h"
#include "support/testdb.h"

namespace qftest {

class Workstation {
public:
    // Opens DM().AdoConn on the test database; ok() tells whether it did.
    explicit Workstation(TestDb& db);
    ~Workstation();
    bool ok() const { return m_ok; }
    // The settings that name the test database.
    static qf::IniSettings settingsFor(TestDb& db);

private:
    qf::IniSettings m_saved;
    QString m_savedDir;
    bool m_ok = false;
};

}  // namespace qftest
