#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively (with
# AddressSanitizer and UBSan) and, cross-compiled, the core and the Windows
# tests under Wine in a private prefix inside the build tree.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

build="${QM_BUILD:-$QM_ROOT/build}"
jobs=$(nproc)
mkdir -p "$build"

qm_say "== native build and tests"
cmake -S "$QM_ROOT" -B "$build/native" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON \
      >"$build/native.configure.log" 2>&1 || { cat "$build/native.configure.log" >&2; exit 1; }
cmake --build "$build/native" -j "$jobs"
ctest --test-dir "$build/native" --output-on-failure

qm_say "== Windows build and tests under Wine"
qm_configure_windows "$build/windows"
cmake --build "$build/windows" -j "$jobs"

trap qm_cleanup EXIT
qm_ensure_display
qm_wine_prefix "$build/windows/wineprefix" "$build/windows" desktop
# One wineserver for the whole run: each test process then starts faster.
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null || true
ctest --test-dir "$build/windows" --output-on-failure
