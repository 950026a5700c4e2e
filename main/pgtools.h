#pragma once
// PostgreSQL's own programs (pg_dump, pg_restore) run for the open database:
// where to find them and how to point them at the connection.

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qf {

// The program on the PATH, else the newest of /usr/lib/postgresql/*/bin;
// empty when it is not installed.
QString PostgresProgram(const QString& name);
// --host, --port, --username, --no-password and --dbname of the connection.
QStringList PostgresConnectionArgs(const QSqlDatabase& db);
// Runs the program with the connection's password in PGPASSWORD (never on
// the command line).  Returns the error text, empty on success.
QString RunPostgresProgram(const QString& program, const QStringList& args, const QSqlDatabase& db);

}  // namespace qf
