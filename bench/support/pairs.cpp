/*
 * Registers each benchmark pair under its two suffixes and extends the console reporter. For each
 * pair name, ReportRuns collects the wall time of each half and the counters of our half. Finalize
 * then prints the ratios and, when a file is named, appends them to it as markdown rows.
 */
#include "support/pairs.h"

#include <QByteArray>
#include <cstdio>
#include <unistd.h>

namespace qfbench {

namespace {
const std::string kOurs = "/ours";
const std::string kReference = "/reference";

bool endsWith(const std::string& s, const std::string& tail)
{
    // The name must be strictly longer than the tail, so a name that is only the suffix matches
    // neither half.
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void RegisterPair(const std::string& name, BenchFunction ours, BenchFunction reference)
{
    for (const auto& [suffix, fn] : {std::pair{kOurs, ours}, std::pair{kReference, reference}})
        benchmark::RegisterBenchmark((name + suffix).c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime();
}

PairReporter::PairReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

// The linear search keeps pairs in the order they were first reported, which is also the order
// Finalize prints them in.
PairReporter::Times& PairReporter::timesOf(const std::string& name)
{
    for (auto& [n, t] : m_pairs)
        if (n == name)
            return t;
    m_pairs.emplace_back(name, Times{});
    return m_pairs.back().second;
}

void PairReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions only the mean counts; a single run counts as it is.
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean"))
            continue;
        const std::string& name = run.run_name.function_name;
        const double perIteration = run.GetAdjustedRealTime();
        if (endsWith(name, kOurs)) {
            Times& t = timesOf(name.substr(0, name.size() - kOurs.size()));
            // Each later accepted run with the same name overwrites the time set before it, so the
            // last accepted run counts.
            t.ours = perIteration;
            // Cleared first, so the string holds only the counters of the last accepted run. With
            // rows 90000 and rss_MB 512.3 it reads "rows 9e+04, rss_MB 512.3", because %.4g
            // switches to exponent form at five digits.
            t.counters.clear();
            for (const auto& [counter, value] : run.counters) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%s %.4g", t.counters.empty() ? "" : ", ", counter.c_str(),
                              double(value));
                t.counters += text;
            }
        }
        else if (endsWith(name, kReference))
            timesOf(name.substr(0, name.size() - kReference.size())).reference = perIteration;
    }
}

void PairReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto& [name, t] : m_pairs)
        if (t.ours > 0 && t.reference > 0)
            std::printf("%-40s ours/reference = %.2f\n", name.c_str(), t.ours / t.reference);
    std::fflush(stdout);
    // Without QF_BENCH_TABLE, or when the file cannot be opened, no table rows are written. Rows
    // are appended, so rows from earlier programs stay.
    const QByteArray table = qgetenv("QF_BENCH_TABLE");
    if (table.isEmpty())
        return;
    if (FILE* f = std::fopen(table.constData(), "a")) {
        for (const auto& [name, t] : m_pairs)
            if (t.ours > 0 && t.reference > 0)
                std::fprintf(f, "| %s | %.3f | %.3f | %.2f | %s |\n", name.c_str(), t.ours, t.reference,
                             t.ours / t.reference, t.counters.c_str());
        std::fclose(f);
    }
}

}  // namespace qfbench
