#!/usr/bin/env bash
# Builds the release packages: the portable ZIP (quillmere.exe stripped, its
# resources folder, README.txt) and the NSIS installer, in
# <build>/windows/packages/.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

qm_build_folder
build="$QM_BUILD"
mkdir -p "$build"
qm_configure_windows
cmake --build "$build/windows" -j "${QM_JOBS:-$(nproc)}" --target packages
ls -l "$build/windows/packages/"*.zip "$build/windows/packages/"*.exe
