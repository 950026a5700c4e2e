#pragma once
// The benchmark convention: our routine beside a hand-written reference that
// does the same work on the same data in the plainest fast way.  A pair is
// registered as NAME/ours and NAME/reference; after the usual table the
// report prints ours ÷ reference (wall time per iteration) for every pair,
// so a change shows as a ratio that does not depend on the machine.  With
// QF_BENCH_TABLE naming a file, each pair is also added to it as a row of
// a markdown table (scripts/bench.sh writes doc/benchmarks.md so).

#include <benchmark/benchmark.h>

#include <string>

namespace qfbench {

using BenchFunction = void (*)(benchmark::State&);

// Registers both halves, timed in wall-clock milliseconds.
void RegisterPair(const std::string& name, BenchFunction ours, BenchFunction reference);

// The console report with the ratio lines at its end.
class PairReporter : public benchmark::ConsoleReporter {
public:
    PairReporter();  // in colour on a terminal only
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Times {
        double ours = -1, reference = -1;
        std::string counters;  // of our half, "name value" pairs
    };
    std::vector<std::pair<std::string, Times>> m_pairs;
    Times& timesOf(const std::string& name);
};

}  // namespace qfbench
