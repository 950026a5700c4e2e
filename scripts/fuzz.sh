#!/usr/bin/env bash
# Installs what is missing (clang and libFuzzer too), builds the fuzz
# targets of fuzz/ with clang under ASan and UBSan in build-fuzz/, and runs
# each for SECONDS (default 60), one after the other:
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each run starts from the seeds the program makes (its exporter's
# workbooks, its print layouts, its settings file) and from what earlier
# runs found (build-fuzz/fuzz/corpus/TARGET/).  An input may take at most 1 s
# and 2 GB.  A crash, hang or broken promise stops that target and leaves
# its input in build-fuzz/fuzz/findings/TARGET/; the script prints the path
# and fails.  Put a mended finding under tests/fuzz/data/TARGET/ so the test
# suite replays it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PACKAGES+=(clang libclang-rt-14-dev)
SECONDS_EACH="${1:-60}"
shift || true
BUILD="$ROOT/build-fuzz"
OUT="$BUILD/fuzz"

install_missing
cxx=clang++-14
command -v "$cxx" >/dev/null || cxx=clang++
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" \
  -DQF_FUZZ=ON -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF -DQF_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" --target qf_fuzz --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

rm -rf "$OUT/seeds"
"$BUILD/fuzz/fuzz_seeds" "$OUT/seeds" >/dev/null
# The legacy workbooks of the tests: the program writes no .xls itself.
cp "$ROOT/tests/common/data/sample.xls" "$ROOT/tests/company/data/companies.xls" "$OUT/seeds/xls/"

# Longest input per target: large enough for the seeds, small enough that
# one input stays within a second.
declare -A MAX_LEN=([xlsx]=65536 [xls]=32768 [layout]=8192 [lineentry]=4096)

targets=("$@")
if ((${#targets[@]} == 0)); then
  for program in "$BUILD"/fuzz/fuzz_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name="$(basename "$program")"
    name="${name#fuzz_}"
    [ "$name" = seeds ] || targets+=("$name")
  done
fi

# The last figure of a kind in the log of the target being run.
last() { grep -o "$1" "$log" | tail -1 | sed "s/.* //" || true; }

failed=()
printf '\n%-13s %12s %8s %8s %8s  %s\n' target executions exec/s cov ft result
for t in "${targets[@]}"; do
  program="$BUILD/fuzz/fuzz_$t"
  [ -x "$program" ] || { echo "no fuzz target $t"; exit 2; }
  corpus="$OUT/corpus/$t"
  findings="$OUT/findings/$t"
  log="$OUT/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  args=(-max_total_time="$SECONDS_EACH" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=2048
        -max_len="${MAX_LEN[$t]:-4096}" -print_final_stats=1 -artifact_prefix="$findings/")
  dict="$ROOT/fuzz/dict/$t.dict"
  [ -f "$dict" ] && args+=(-dict="$dict")
  # The .xls reader's child process dies quietly on a damaged file, but the
  # sanitizer still symbolizes its report first, which takes seconds: the
  # child's reports are thrown away, so they go unsymbolized.  A fault in the
  # target itself still leaves its input; replay it to see the stack.
  options="$ASAN_OPTIONS"
  [ "$t" = xls ] && options="$options:symbolize=0"
  status=0
  ASAN_OPTIONS="$options" "$program" "${args[@]}" "$corpus" "$OUT/seeds/$t" >"$log" 2>&1 || status=$?
  execs="$(last 'stat::number_of_executed_units: *[0-9]*')"
  rate="$(last 'stat::average_exec_per_sec: *[0-9]*')"
  cov="$(last 'cov: [0-9]*')"
  ft="$(last 'ft: [0-9]*')"
  artifact="$(grep -o 'Test unit written to .*' "$log" | tail -1 | sed 's/Test unit written to //' || true)"
  if ((status == 0)); then
    result=clean
  else
    result="FAULT: ${artifact:-see $log}"
    failed+=("$t")
  fi
  printf '%-13s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$result"
  if ((status != 0)); then
    grep -m1 -E '^(==[0-9]+==ERROR|SUMMARY|== fuzz check failed|.*runtime error|ALARM|Qt fatal)' "$log" | sed 's/^/    /' || true
    echo "    log: $log"
  fi
done

if ((${#failed[@]})); then
  echo "faults found in: ${failed[*]}"
  exit 1
fi
echo "no faults found"
