// Benchmark programs run headless (offscreen) with a widget application, so
// windows can be measured too, and report with the pair ratios.
#include "support/benchdb.h"
#include "support/pairs.h"
#include "support/testdb.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("LANG", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
