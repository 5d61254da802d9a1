#!/usr/bin/env bash
# Builds the libFuzzer targets of the portable core natively with clang
# (AddressSanitizer and UBSan) and runs each for a bounded time, all at once:
#   ./scripts/fuzz.sh [seconds per target, default 600] [target ...]
# Targets: defaults_reader, text_rules, date_rules. The seed inputs are
# tests/fuzz/corpus/<target>; what the fuzzer finds is kept in
# <build>/fuzz/corpus/<target>, an input that crashes in
# <build>/fuzz/crashes/, and each run's log in <build>/fuzz/<target>.log.
# Not part of the test command; a crash found here becomes a case in
# tests/core.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

qm_install_packages cmake make clang libclang-rt-dev nlohmann-json3-dev

seconds="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(defaults_reader text_rules date_rules)

build="${QM_BUILD:-$QM_ROOT/build}/fuzz"
mkdir -p "$build/crashes"
CC=clang CXX=clang++ cmake -S "$QM_ROOT" -B "$build" -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" >"$build.build.log" 2>&1 || { cat "$build.build.log" >&2; exit 1; }

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  qm_say "fuzzing $t for $seconds s"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "$QM_ROOT/tests/fuzz/corpus/$t" \
      >"$build/$t.log" 2>&1 </dev/null &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result="no crash"; else result="FAILED (see $build/$t.log)"; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo "?")
  elapsed=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/$t.log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
  printf '%-16s %8s s %12s runs  %s\n' "$t" "$elapsed" "$runs" "$result"
done
exit $status
