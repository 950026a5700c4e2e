#pragma once
// Administrative commands of the program, run without a window:
//   qingfeng --init-db TARGET        create the schema in a new database
//   qingfeng --init-db               create the embedded database SystemSet.INI
//                                    names, when it is absent (SystemSet.INI
//                                    and the database where ProgramFolders
//                                    puts them)
//   qingfeng --scramble-password     read a password from standard input and
//                                    print it scrambled for SystemSet.INI
//   qingfeng --write-default-ini DIR write SystemSet.INI into DIR when absent
//   qingfeng --help | -h             the options, then exit
//   qingfeng --version | -v          the program's name and version, then exit
// None of them needs a display.

#include <QStringList>
#include <optional>

namespace qf {

// Runs an administrative command when the arguments name one and returns its
// exit code; returns nothing when the program should start normally.
std::optional<int> RunCommandLine(const QStringList& args);
// True when the arguments name one of the commands above (the program then
// runs them without a window system).
bool IsCommandLineRun(const QStringList& args);
// What --help prints.
QString CommandLineHelp();
struct ProgramFolders;

// `--init-db` without a target: creates the embedded database that the
// folders' SystemSet.INI names (its folder too) when the file is absent or
// empty; a server database or a present file is left alone.  Returns the
// exit code; `message` gets what was made or why not.
int InitConfiguredDatabase(const ProgramFolders& folders, QString* message);
// The same for a program whose folders are all `programDir`, printing the
// outcome.
int InitConfiguredDatabase(const QString& programDir);

}  // namespace qf
