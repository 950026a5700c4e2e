#pragma once
// Administrative commands of the program, run without a window:
//   qingfeng --init-db TARGET        create the schema in a new database
//   qingfeng --scramble-password     read a password from standard input and
//                                    print it scrambled for SystemSet.INI
//   qingfeng --write-default-ini DIR write SystemSet.INI into DIR when absent

#include <QStringList>
#include <optional>

namespace qf {

// Runs an administrative command when the arguments name one and returns its
// exit code; returns nothing when the program should start normally.
std::optional<int> RunCommandLine(const QStringList& args);

}  // namespace qf
