#!/usr/bin/env bash
# Builds and runs the page-build benchmark under Wine: the settings page made
# by the toolkit against the same controls made with plain Win32 calls.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

qm_build_folder
build="$QM_BUILD"
mkdir -p "$build"
qm_configure_windows
cmake --build "$build/windows" -j "$(nproc)" --target quillmere_page_bench

trap qm_cleanup EXIT
qm_ensure_display
qm_wine_prefix "$build/windows/bench-prefix" "$build/windows" desktop
out="$build/windows/page-bench.log"
(cd "$build/windows" && wine quillmere_page_bench.exe >"$out" 2>&1 </dev/null) || true
qm_filter_noise "$out"
