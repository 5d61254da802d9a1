#!/usr/bin/env bash
# Runs a Windows executable under Wine for ctest, in the build tree's private
# prefix. Wine's output goes to a file (processes Wine starts on demand would
# keep a pipe open), and is printed afterwards without Wine's own noise.
set -u
source "$(dirname "$0")/lib.sh"
: "${QM_BUILD_DIR:?QM_BUILD_DIR names the build tree}"
qm_wine_env "${WINEPREFIX:-$QM_BUILD_DIR/wineprefix}"
out=$(mktemp "$QM_BUILD_DIR/wine-run.XXXXXX")
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
qm_filter_noise "$out"
rm -f "$out"
exit $rc
