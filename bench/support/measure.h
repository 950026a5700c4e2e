#pragma once
// The two halves most benchmarks are made of: timing a routine that answers
// with rows, and the hand-written reference that runs one statement and
// reads every value of every row.

#include "app/db.h"

#include <benchmark/benchmark.h>

namespace qfbench {

// Times `run` (which returns how many rows it produced) and reports that
// count under `counter`.
template <typename Run>
void TimeRows(benchmark::State& state, const char* counter, Run run)
{
    size_t rows = 0;
    for (auto _ : state)
        rows = run();
    state.counters[counter] = double(rows);
}

// Prepares the statement, binds the values, runs it and reads every value
// of every row; returns the number of rows.
size_t ReadAll(const qf::Db& db, const QString& sql, const QVariantList& params = {});

// TimeRows over ReadAll.
void TimeStatement(benchmark::State& state, const char* counter, const qf::Db& db, const QString& sql,
                   const QVariantList& params = {});

}  // namespace qfbench
