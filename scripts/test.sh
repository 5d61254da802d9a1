#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively (with
# AddressSanitizer and UBSan) and, cross-compiled, the core and the Windows
# tests under Wine in a private prefix inside the build tree.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

qm_build_folder
build="$QM_BUILD"
# QM_JOBS limits the compile jobs (several builds on one machine).
jobs=${QM_JOBS:-$(nproc)}
mkdir -p "$build"

qm_say "== native build and tests"
qm_configure_preset native native
cmake --build "$build/native" -j "$jobs"
qm_test_preset native

qm_say "== Windows build and tests under Wine"
qm_configure_windows
cmake --build "$build/windows" -j "$jobs"

trap qm_cleanup EXIT
qm_ensure_display
qm_wine_prefix "$build/windows/wineprefix" "$build/windows" desktop
# One wineserver for the whole run: each test process then starts faster.
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null || true
qm_test_preset windows-mingw
