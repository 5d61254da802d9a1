#!/usr/bin/env bash
# Builds the portable ZIP and the installer and tries both under Wine as a
# user would: unpacks the ZIP and starts the program from it; installs
# silently, finds the Start menu entry and the uninstall key, starts the
# installed program, uninstalls silently and looks at what is left, with the
# shipped defaults file, with one the user changed, and with one the user
# asks to remove. Run by ctest in the build tree's Wine prefix.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
: "${QM_BUILD_DIR:?QM_BUILD_DIR names the Windows build tree}"
build=$QM_BUILD_DIR
qm_wine_env "${WINEPREFIX:-$build/wineprefix}"

work=$build/package-try
rm -rf "$work"
mkdir -p "$work"
log=$work/wine.log
failures=0
fail() { qm_say "FAILED: $*"; failures=$((failures + 1)); }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"; }

if ! cmake --build "$build" --target packages >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
zip=$build/packages/quillmere-1.3.zip
setup=$build/packages/quillmere-1.3-setup.exe
title="Quillmere 体験版"

# The helper's answer, without the line ends' carriage returns.
probe() {
  wine "$build/qm_package_probe.exe" "$@" >"$work/probe.out" 2>>"$log" </dev/null
  local rc=$?
  tr -d '\r' <"$work/probe.out"
  return $rc
}

# Starts a program from a folder as a user would, waits for its main window,
# closes it and waits for the program to end.
try_program() {
  local exe="$1" folder="$2" what="$3"
  (cd "$folder" && exec wine "$exe" >>"$log" 2>&1 </dev/null) &
  local pid=$!
  if wine "$build/qm_wait_window.exe" "$title" 60 >>"$log" 2>&1 </dev/null; then
    probe close "$title" 30 >/dev/null || fail "$what: the main window did not close"
    wait "$pid" || fail "$what: the program ended with status $?"
  else
    fail "$what: the main window did not appear"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
}

# The files below a folder, relative to it, sorted, one a line.
files_in() { (cd "$1" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

shipped=(README.txt quillmere.exe resources/config_trial_version.json resources/doctor1.png
         resources/easy.png resources/settings1.png)

# ---- the portable ZIP
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip") || fail "zip: cannot unpack $zip"
expect_eq "$(files_in "$work/zip")" "$(printf 'Quillmere/%s\n' "${shipped[@]}")" "zip: contents"
exe=$work/zip/Quillmere/quillmere.exe
expect_eq "$(LC_ALL=C x86_64-w64-mingw32-objdump -h "$exe" | grep -c '\.debug' || true)" 0 \
  "zip: debug sections in the stripped exe"
expect_eq "$(LC_ALL=C x86_64-w64-mingw32-objdump -f "$exe" | grep -c 'HAS_SYMS' || true)" 0 \
  "zip: symbol table in the stripped exe"
expect_eq "$(probe version "$(winepath -w "$exe" 2>/dev/null)")" $'1.3.0.0\n1.3' "zip: version of quillmere.exe"
icons=$(probe icons "$(winepath -w "$exe" 2>/dev/null)")
[ "${icons:-0}" -ge 1 ] || fail "zip: quillmere.exe holds no icon ($icons)"
cmp -s "$work/zip/Quillmere/resources/config_trial_version.json" "$QM_ROOT/src/resources/config_trial_version.json" ||
  fail "zip: the shipped defaults file differs from the source's"
# Started from another folder: the resources beside the program are found.
try_program "$(winepath -w "$exe" 2>/dev/null)" / "zip"

# ---- the installer
install_dir="$WINEPREFIX/drive_c/Program Files/Quillmere"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
link="$start_menu/$title.lnk"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere'
win_dir='C:\Program Files\Quillmere'
defaults="$install_dir/resources/config_trial_version.json"

rm -rf "$install_dir" "$link"
wine reg delete "HKLM\\$key" /f /reg:64 >>"$log" 2>&1 </dev/null

install() {
  wine "$setup" /S >>"$log" 2>&1 </dev/null || fail "$1: the installer ended with status $?"
  expect_eq "$(files_in "$install_dir")" "$(printf '%s\n' "${shipped[@]}" uninstall.exe | LC_ALL=C sort)" \
    "$1: installed files"
  cmp -s "$install_dir/quillmere.exe" "$exe" || fail "$1: the installed exe is not the ZIP's"
}

# Silent uninstall: the uninstaller copies itself aside and returns at once,
# so wait for its own file to go.
uninstall() {
  local what="$1"
  shift
  wine "$win_dir\\uninstall.exe" /S "$@" >>"$log" 2>&1 </dev/null || fail "$what: the uninstaller ended with status $?"
  local i
  for i in $(seq 1 120); do
    [ -e "$install_dir/uninstall.exe" ] || break
    sleep 0.5
  done
  sleep 1
  [ ! -e "$link" ] || fail "$what: the Start menu entry is left"
  probe reg "$key" DisplayName >/dev/null && fail "$what: the uninstall key is left"
}

install "install"
if [ -f "$link" ]; then
  expect_eq "$(probe link "$(winepath -w "$link" 2>/dev/null)")" \
    "$win_dir\\quillmere.exe"$'\n'"$win_dir"$'\n'"$win_dir\\quillmere.exe,0" "install: Start menu entry"
else
  fail "install: no Start menu entry '$title' for all users ($(find "$WINEPREFIX/drive_c" -name '*.lnk' | tr '\n' ' '))"
fi
expect_eq "$(probe reg "$key" DisplayName)" "$title" "uninstall key: DisplayName"
expect_eq "$(probe reg "$key" DisplayVersion)" "1.3" "uninstall key: DisplayVersion"
expect_eq "$(probe reg "$key" Publisher)" "Quillmere" "uninstall key: Publisher"
expect_eq "$(probe reg "$key" DisplayIcon)" "$win_dir\\quillmere.exe,0" "uninstall key: DisplayIcon"
expect_eq "$(probe reg "$key" UninstallString)" "\"$win_dir\\uninstall.exe\"" "uninstall key: UninstallString"
size_kb=$(probe reg "$key" EstimatedSize)
actual_kb=$(( $(cat "$install_dir"/* "$install_dir"/resources/* 2>/dev/null | wc -c) / 1024 ))
[ "${size_kb:-0}" -ge $((actual_kb - 4)) ] && [ "${size_kb:-0}" -le $((actual_kb + 4)) ] ||
  fail "uninstall key: EstimatedSize $size_kb KiB, the files hold $actual_kb KiB"
try_program "$win_dir\\quillmere.exe" / "installed"

# The shipped defaults file goes with everything else.
uninstall "uninstall"
[ ! -e "$install_dir" ] || fail "uninstall: left $(files_in "$install_dir" | tr '\n' ' ')"

# A defaults file the user changed stays, and a new installation keeps it.
install "second install"
changed='{"taskname": "mine", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": true}'
printf '%s' "$changed" >"$defaults"
uninstall "uninstall keeping the changed defaults"
expect_eq "$(files_in "$install_dir")" "resources/config_trial_version.json" "uninstall keeping the changed defaults: left"
expect_eq "$(cat "$defaults" 2>/dev/null)" "$changed" "uninstall keeping the changed defaults: its content"
install "install over the kept defaults"
expect_eq "$(cat "$defaults" 2>/dev/null)" "$changed" "install over the kept defaults: its content"

# Asked for, the changed defaults file goes too.
uninstall "uninstall removing the settings" /REMOVESETTINGS
[ ! -e "$install_dir" ] || fail "uninstall removing the settings: left $(files_in "$install_dir" | tr '\n' ' ')"

if ((failures)); then
  qm_say "$failures failure(s); Wine's output: $log"
  exit 1
fi
qm_say "ZIP and installer tried: all well"
