#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine. With a display, the
# program runs there until it is closed. Without one, a private Xvfb is
# started, the main window is photographed, and both are ended again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

qm_build_folder
build="$QM_BUILD"
mkdir -p "$build"
qm_configure_windows
cmake --build "$build/windows" -j "$(nproc)" --target quillmere quillmere_standin_scheduler qm_wait_window

prefix="$build/windows/run-prefix"
exe="$build/windows/quillmere.exe"
log="$build/windows/quillmere-run.log"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  qm_wine_prefix "$prefix" "$build/windows"
  qm_say "Starting Quillmere on $DISPLAY"
  (cd "$build/windows" && wine "$exe" >"$log" 2>&1 </dev/null) || true
  exit 0
fi

trap qm_cleanup EXIT
qm_ensure_display
qm_wine_prefix "$prefix" "$build/windows" desktop
qm_say "No display: starting Quillmere on a private Xvfb ($DISPLAY)"
# Wine draws the window frames itself in its virtual desktop: Xvfb has no
# window manager.
(cd "$build/windows" && wine "$exe" >"$log" 2>&1 </dev/null) &
shot="$build/quillmere-main-window.png"
if (cd "$build/windows" && wine qm_wait_window.exe "Quillmere 体験版" 60 \
      >"$log.wait" 2>&1 </dev/null); then
  sleep 1
  import -window root "$shot"
  qm_say "The main window is shown. Screenshot: $shot"
  exit 0
fi
qm_say "The main window did not appear within a minute; see $log"
exit 1
