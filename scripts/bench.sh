#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-bench/ (Release)
# and runs them.  Arguments go to every benchmark program
# (e.g. --benchmark_filter=Xlsx).  The figures of each pair (ours, the
# hand-written reference, their ratio) are written as a markdown table to
# doc/benchmarks.md, or to the file QF_BENCH_REPORT names.
#
# The statistics and ledgers are measured on the five-year shop, made by
# the demo generator on the first run and kept in build-bench/shop/
# (QF_BENCH_SHOP_SIZE chooses its size; 50 by default).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$ROOT/build-bench"
REPORT="${QF_BENCH_REPORT:-$ROOT/doc/benchmarks.md}"
install_missing
build "$BUILD" Release -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=ON -DQF_SANITIZE=OFF
export QT_QPA_PLATFORM=offscreen
rows="$(mktemp)"
trap 'rm -f "$rows"' EXIT
export QF_BENCH_TABLE="$rows"
for program in "$BUILD"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
{
  echo "# Benchmarks"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) × $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
       "$(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo) memory, by \`bash scripts/bench.sh $*\`."
  echo "Times are wall-clock milliseconds per run; the reference is the plainest hand-written"
  echo "form of the same work on the same data, and the ratio is ours ÷ reference."
  echo "Statistics and ledgers run on the five-year shop (demo generator, size ${QF_BENCH_SHOP_SIZE:-50}, sixty months)."
  echo
  echo "| benchmark | ours (ms) | reference (ms) | ratio | counters |"
  echo "|---|---:|---:|---:|---|"
  cat "$rows"
} > "$REPORT"
echo "written: $REPORT"
