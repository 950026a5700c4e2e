/*
 * Opens the tests' fresh databases for benchmarks, and keeps a list of closing work that main runs
 * after the benchmarks have finished, newest first.
 */
#include "support/benchdb.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qfbench {

std::unique_ptr<qftest::TestDb> FreshDb(const char* kind)
{
    auto db = std::make_unique<qftest::TestDb>(QString::fromLatin1(kind));
    if (!db->ok()) {
        QString why;
        // Only for PostgreSQL is the server asked for a reason. For SQLite the reason stays empty,
        // so the message ends right after "opened". The program exits with code 2.
        if (QLatin1String(kind) == QLatin1String("pg"))
            qftest::PgServer::ensure(&why);
        std::fprintf(stderr, "benchmark database (%s) could not be opened %s\n", kind, qPrintable(why));
        std::exit(2);
    }
    return db;
}

namespace {
std::vector<std::function<void()>>& endWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}
}  // namespace

void AtEnd(std::function<void()> work)
{
    endWork().push_back(std::move(work));
}

void RunAtEnd()
{
    auto& work = endWork();
    // Each item is moved out and popped before it runs, so this same loop still runs any work that
    // an item registers.
    while (!work.empty()) {
        const std::function<void()> w = std::move(work.back());
        work.pop_back();
        w();
    }
}

}  // namespace qfbench
