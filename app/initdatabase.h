#pragma once
// A new database with the schema: `qingfeng --init-db`, and the embedded
// database a first start makes.

#include "app/dbroles.h"

#include <QString>

namespace qf {

struct ProgramFolders;

// Creates the schema in a new database (a SQLite file, or a PostgreSQL URL
// "postgresql://user:password@host:port/database"); a SQLite file that
// exists already is refused.  `message` gets the outcome (what was made, or
// why not).  On PostgreSQL `login` is the password of the URL's user (the
// administrator), and the owner and application roles made get `roles`.
// Returns the exit code: 0 made, 1 failed, 2 refused.
int InitDatabase(const QString& target, QString* message, const QString& login = {}, const RolePasswords& roles = {});

// `--init-db` without a target: creates the embedded database that the
// folders' SystemSet.INI names (its folder too) when the file is absent or
// empty; a server database or a present file is left alone.  Returns the
// exit code; `message` gets what was made or why not.
int InitConfiguredDatabase(const ProgramFolders& folders, QString* message);

}  // namespace qf
