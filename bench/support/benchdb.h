#pragma once
// Databases for benchmarks: the tests' fresh databases (a SQLite file with
// the schema in a temporary folder, or a database on a throw-away
// PostgreSQL server on 127.0.0.1).

#include "support/testdb.h"

#include <functional>
#include <memory>

namespace qfbench {

// A fresh database of kind "sqlite" or "pg" with the schema and seed rows.
// Ends the program with the reason when it cannot be made: a benchmark
// without its database measures nothing.
std::unique_ptr<qftest::TestDb> FreshDb(const char* kind = "sqlite");

// Work for the end of main(), after the benchmarks ran: closing the
// databases a benchmark keeps in a static.  The connections' bookkeeping is
// thread-local and gone by the time statics are destroyed, so a database
// must not be closed from a static's destructor.
void AtEnd(std::function<void()> work);
// Runs that work, latest first (benchmain.cpp).
void RunAtEnd();

}  // namespace qfbench
