#!/usr/bin/env bash
# Created-tasks benchmark under Wine, against the stand-in scheduler: the page
# "作成したタスク" against a bare enumerator reading the same properties into a
# plain list view, at 0 to 5,000 seeded tasks; switching a task off and on at
# 1,000 tasks against the bare call and one row; quillmere.exe /CountTasks
# against a bare count of authors.
#   ./scripts/list_bench.sh [repeats, default 3] [largest number of tasks, default 5000]
# Prints the tables and writes them to <build>/benchmark-list.md.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

repeats="${1:-3}"
largest="${2:-5000}"
qm_build_folder
build="$QM_BUILD"
win="$build/windows"
mkdir -p "$build"
qm_configure_windows
cmake --build "$win" -j "${QM_JOBS:-$(nproc)}" --target quillmere quillmere_standin_scheduler quillmere_list_bench

trap qm_cleanup EXIT
qm_ensure_display
qm_wine_prefix "$win/bench-prefix" "$win" desktop
# One wineserver for the whole run, as the tests have it.
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null || true

results="$build/benchmark-list.md"
out="$win/list-bench.log"
status=0
(cd "$win" && wine quillmere_list_bench.exe "$(winepath -w "$win/quillmere.exe" 2>/dev/null)" "$repeats" "$largest" \
  >"$out" 2>&1 </dev/null) || status=$?
qm_filter_noise "$out" | tee "$results"
exit "$status"
