#!/usr/bin/env bash
# Start-up benchmark under Wine: Quillmere against the picture floor (the floor
# that also decodes the program's three pictures), the floor (a minimal Win32
# window in a program that loads the same system libraries, initialises COM
# and the common controls) and the minimal window alone, all with the same
# manifest, title, client size and menu bar, linked the same way. All
# stripped as released; started in turn, warm-up runs first, three repeats.
#   ./scripts/startup_bench.sh [measured runs, default 20] [warm-up runs, default 3] [repeats, default 3]
# Prints the table and writes it to <build>/benchmark-startup.md.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

runs="${1:-20}"
warm_up="${2:-3}"
repeats="${3:-3}"
qm_build_folder
build="$QM_BUILD"
win="$build/windows"
mkdir -p "$build"
qm_configure_windows
cmake --build "$win" -j "${QM_JOBS:-$(nproc)}" --target quillmere qm_picture_floor_window qm_floor_window qm_minimal_window \
  qm_startup_benchmark

bench="$win/benchmark"
rm -rf "$bench"
mkdir -p "$bench/quillmere" "$bench/pictures" "$bench/floor" "$bench/minimal"
x86_64-w64-mingw32-strip -o "$bench/quillmere/quillmere.exe" "$win/quillmere.exe"
cp -r "$win/resources" "$bench/quillmere/"
x86_64-w64-mingw32-strip -o "$bench/pictures/qm_picture_floor_window.exe" \
  "$win/tools/startup_benchmark/qm_picture_floor_window.exe"
cp -r "$win/resources" "$bench/pictures/"
x86_64-w64-mingw32-strip -o "$bench/floor/qm_floor_window.exe" "$win/tools/startup_benchmark/qm_floor_window.exe"
x86_64-w64-mingw32-strip -o "$bench/minimal/qm_minimal_window.exe" "$win/tools/startup_benchmark/qm_minimal_window.exe"

trap qm_cleanup EXIT
qm_ensure_display
qm_wine_prefix "$win/run-prefix" "$win" desktop
# One wineserver for the whole run, as the tests have it.
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null || true

results="$build/benchmark-startup.md"
w() { winepath -w "$1" 2>/dev/null; }
wine "$win/tools/startup_benchmark/qm_startup_benchmark.exe" "$(w "$bench/quillmere/quillmere.exe")" \
     "$(w "$bench/pictures/qm_picture_floor_window.exe")" "$(w "$bench/floor/qm_floor_window.exe")" \
     "$(w "$bench/minimal/qm_minimal_window.exe")" \
     "$(w "$bench")" "$(w "$results")" "$runs" "$warm_up" "$repeats" \
     >"$bench/benchmark.log" 2>&1 </dev/null || { qm_filter_noise "$bench/benchmark.log" >&2; exit 1; }
cat "$results"
qm_say "Written to $results"
