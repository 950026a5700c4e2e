#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-bench/ (Release)
# and runs them.  Arguments go to every benchmark program
# (e.g. --benchmark_filter=Xlsx).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$ROOT/build-bench"
install_missing
build "$BUILD" Release -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=ON -DQF_SANITIZE=OFF
export QT_QPA_PLATFORM=offscreen
for program in "$BUILD"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
