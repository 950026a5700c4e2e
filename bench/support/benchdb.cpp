#include "support/benchdb.h"

#include <cstdio>
#include <cstdlib>

namespace qfbench {

std::unique_ptr<qftest::TestDb> FreshDb(const char* kind)
{
    auto db = std::make_unique<qftest::TestDb>(QString::fromLatin1(kind));
    if (!db->ok()) {
        QString why;
        if (QLatin1String(kind) == QLatin1String("pg"))
            qftest::PgServer::ensure(&why);
        std::fprintf(stderr, "benchmark database (%s) could not be opened %s\n", kind, qPrintable(why));
        std::exit(2);
    }
    return db;
}

}  // namespace qfbench
