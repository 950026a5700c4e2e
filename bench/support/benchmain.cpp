// Benchmark programs run headless with a core application (SQL drivers are
// plugins) and report with the pair ratios.
#include "support/benchdb.h"
#include "support/pairs.h"
#include "support/testdb.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    qputenv("LANG", "C.UTF-8");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qfbench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    qfbench::RunAtEnd();
    qftest::PgServer::shutdown();
    return 0;
}
