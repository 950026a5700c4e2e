#pragma once
// SystemSet.INI, section [ODBC]: read once at start-up.  scripts/ and
// `qingfeng --scramble-password` write it; the program itself writes back only
// the database login (UID, PWD) typed in the login dialog.

#include <QList>
#include <QPair>
#include <QString>

namespace qf {

struct IniSettings {
    QString Title;
    QString Company;
    QString Server;        // empty: embedded SQLite; "host[:port]/database": PostgreSQL
    QString Logo;          // the SQLite database file (relative: to the program directory)
    QString UID;           // PostgreSQL login
    QString PWD;           // PostgreSQL password, unscrambled on reading
    QString QueryLogTime;
    QString TimeOut;       // seconds; command time-out of the connection
    QString UpFilePath;
    QString DBPassword;    // the database's own password (scrambled in the file)
    QString HelpUrl;       // the web help page of the help menu
    QString iniPath;       // where the settings were read from
    bool found = false;
};

constexpr const char* kIniFileName = "SystemSet.INI";
constexpr const char* kDefaultDatabasePassword = "qmrvk204";
// A new embedded database lives in a folder of its own beside the program,
// away from the folders file dialogs are opened in.  An INI that names
// another file (an older "qingfeng.db" beside the program) keeps it.
constexpr const char* kDefaultDatabaseFile = "data/qingfeng.db";

// Reads the [ODBC] section of the file; missing keys stay empty.  The file is
// UTF-8; a file that is not valid UTF-8 is read as GBK (GB18030).
IniSettings ReadIniSettings(const QString& path);
// Replaces the values of keys of the [ODBC] section, wherever the file sets
// them (adding keys and the section when missing), keeping every other
// line.  False when the file cannot be written or a value holds a line
// break; the file is unchanged then.
bool WriteIniValues(const QString& path, const QList<QPair<QString, QString>>& values);
// Process-wide settings, as read at start-up.
IniSettings& iniSettings();
// The text of a default settings file (database file, title, password).
QByteArray defaultIniText(const QString& databaseFile);

// The settings of a run on the demo database (`qingfeng --demo`): those
// configured, with the embedded database `databaseFile` instead of the one
// configured and " - 演示数据" after the title.  They point nowhere to write
// back (iniPath empty), so the settings file stays as it is.
IniSettings DemoSettings(const IniSettings& configured, const QString& databaseFile);

// Where Server names a PostgreSQL database.
struct PgTarget {
    QString host;
    int port = 5432;
    QString database;
    bool valid = false;
};
PgTarget parseServer(const QString& server);
// Absolute path of the SQLite file named by Logo.
QString databaseFilePath(const IniSettings& s, const QString& programDir);
// The log file support reads: "qingfeng.log" beside the SQLite database,
// or beside SystemSet.INI when the database is on a PostgreSQL server.
QString logFileLocation(const IniSettings& s, const QString& programDir);

}  // namespace qf
