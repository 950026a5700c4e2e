#pragma once
// Administrative commands of the program, run without a window:
//   qingfeng --init-db TARGET        create the schema in a new database
//   qingfeng --init-db               create the embedded database SystemSet.INI
//                                    names, when it is absent (SystemSet.INI
//                                    and the database where ProgramFolders
//                                    puts them)
//   qingfeng --init-db [TARGET] --demo
//                                    create a database filled with demo data
//                                    (without TARGET: data/demo.db in the
//                                    program's data folder), when it is absent
//   qingfeng --upgrade-db TARGET     bring an older database up to date (on
//                                    PostgreSQL as its owner or an
//                                    administrator) and grant the
//                                    application role its rights again
//   qingfeng --check-db TARGET       compare stock with its movement journal
//                                    and list rows that break a rule (exit 3
//                                    when anything is found)
//   --password-file FILE|-           the login's password, from a file or
//                                    standard input (never the command line);
//   --owner-password-file, --app-password-file
//                                    the passwords --init-db and --upgrade-db
//                                    give the roles they make (app/dbroles.h)
//   qingfeng --scramble-password     read a password from standard input and
//                                    print it scrambled for SystemSet.INI
//   qingfeng --write-default-ini DIR write SystemSet.INI into DIR when absent
//   qingfeng --help | -h             the options, then exit
//   qingfeng --version | -v          the program's name and version, then exit
// None of them needs a display.  `qingfeng --demo` alone starts the program
// on the demo database (made first when absent); `--demo-size N` and
// `--demo-seed N` choose how much data and which.

#include "demo/demodata.h"

#include <QStringList>
#include <optional>

namespace qf {

// Runs an administrative command when the arguments name one and returns its
// exit code; returns nothing when the program should start normally.
std::optional<int> RunCommandLine(const QStringList& args);
// True when the arguments name one of the commands above (the program then
// runs them without a window system).
bool IsCommandLineRun(const QStringList& args);
// `--demo` among the arguments: the demo data to start on (size and seed
// from `--demo-size N`, `--demo-seed N`); nothing otherwise.
std::optional<DemoOptions> DemoRequest(const QStringList& args);
// What --help prints.
QString CommandLineHelp();
// `--init-db` without a target (app/initdatabase.h) for a program whose
// folders are all `programDir`, printing the outcome.
int InitConfiguredDatabase(const QString& programDir);

}  // namespace qf
