/*
 * Copies a changed database login into the settings and, when they came from an ini file, writes
 * it back with the password encoded.
 */
#include "session/dblogin.h"

#include "app/inipassword.h"
#include "app/log.h"
#include "app/settings.h"

namespace qf {

bool StoreDatabaseLogin(const QString& uid, const QString& pwd)
{
    IniSettings& s = iniSettings();
    // An unchanged login writes nothing and returns false.
    if (s.UID == uid && s.PWD == pwd)
        return false;
    s.UID = uid;
    s.PWD = pwd;
    if (s.found && !s.iniPath.isEmpty()
        && !WriteIniValues(s.iniPath, {{QStringLiteral("UID"), uid}, {QStringLiteral("PWD"), EncodeIniPassword(pwd)}}))
        qCWarning(lcApp).noquote() << "SystemSet.INI could not be written:" << s.iniPath;
    return true;
}

}  // namespace qf
