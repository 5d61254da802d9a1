#!/usr/bin/env bash
# Builds the portable ZIP and the installer and tries both under Wine as a
# user would: unpacks the ZIP and starts the program from it; installs
# silently, finds the Start menu entry and the uninstall key, starts the
# installed program, uninstalls silently and looks at what is left, with the
# shipped defaults file, with one the user changed, and with one the user
# asks to remove; and with tasks the program made, kept or removed as the
# user answers or asks. Run by ctest in the build tree's Wine prefix.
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

# The packages are built as the README has the user build them: the
# command as written, from the clone's root, with nothing exported but the
# search path and the home folder. It builds in the clone's build/ folder,
# which is the test command's own unless QM_BUILD moved that.
if ! (cd "$QM_ROOT" && env -i PATH="$PATH" HOME="$HOME" ./scripts/package.sh) >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
packages=$QM_ROOT/build/windows/packages
zip=$packages/quillmere-1.3.zip
setup=$packages/quillmere-1.3-setup.exe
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

# While the program runs the uninstaller removes nothing and says so: run in
# place, silently, it ends with exit code 2. (The folder after _?= may hold
# no quotes, and Wine quotes an argument with blanks: its short name.)
(cd / && exec wine "$win_dir\\quillmere.exe" >>"$log" 2>&1 </dev/null) &
running=$!
if wine "$build/qm_wait_window.exe" "$title" 60 >>"$log" 2>&1 </dev/null; then
  wine "$win_dir\\uninstall.exe" /S "_?=$(winepath -s "$win_dir" 2>/dev/null)" >>"$log" 2>&1 </dev/null
  expect_eq "$?" 2 "uninstall while the program runs: exit code"
  expect_eq "$(files_in "$install_dir")" "$(printf '%s\n' "${shipped[@]}" uninstall.exe | LC_ALL=C sort)" \
    "uninstall while the program runs: files"
  probe reg "$key" DisplayName >/dev/null || fail "uninstall while the program runs: the uninstall key went"
  [ -f "$link" ] || fail "uninstall while the program runs: the Start menu entry went"
  probe close "$title" 30 >/dev/null || fail "uninstall while the program runs: the main window did not close"
  wait "$running" || fail "uninstall while the program runs: the program ended with status $?"
else
  fail "uninstall while the program runs: the main window did not appear"
  kill "$running" 2>/dev/null
  wait "$running" 2>/dev/null
fi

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

# Asked for, the changed defaults file goes too, and with it what saves cut
# short left beside it.
printf 'half' >"$defaults.0123456789abcdef0123456789abcdef.tmp"
uninstall "uninstall removing the settings" /REMOVESETTINGS
[ ! -e "$install_dir" ] || fail "uninstall removing the settings: left $(files_in "$install_dir" | tr '\n' ' ')"

# ---- the scheduler tasks the program made, at uninstall
# Two of the program's own (one hidden) and one of another's, planted in the
# stand-in service's folder; the uninstaller removes the program's with
# "quillmere.exe /RemoveTasks" only when the user agrees or asks for it.
tasks_folder="$WINEPREFIX/drive_c/windows/system32/Tasks"
plant_tasks() {
  mkdir -p "$tasks_folder"
  find "$tasks_folder" -mindepth 1 -delete
  local entry name author hidden
  for entry in "毎朝のバックアップ|Quillmere|false" "隠れたタスク|Quillmere|true" "Defrag|Microsoft Corporation|false"; do
    IFS='|' read -r name author hidden <<<"$entry"
    { printf '\xff\xfe'
      printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task"><RegistrationInfo><Author>%s</Author><URI>\\%s</URI></RegistrationInfo><Triggers><TimeTrigger><StartBoundary>2030-01-01T09:00:00</StartBoundary></TimeTrigger></Triggers><Settings><Enabled>true</Enabled><Hidden>%s</Hidden></Settings><Actions Context="Author"><Exec><Command>C:\\Windows\\notepad.exe</Command></Exec></Actions></Task>\r\n' \
        "$author" "$name" "$hidden" | iconv -f UTF-8 -t UTF-16LE
    } >"$tasks_folder/$name"
  done
}
tasks_left() { (cd "$tasks_folder" 2>/dev/null && find . -maxdepth 1 -type f ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort); }
all_tasks=$(printf '%s\n' "毎朝のバックアップ" "隠れたタスク" "Defrag" | LC_ALL=C sort)

# The uninstaller as a user runs it: its confirmation page, then the
# question about the tasks answered with `answer` (6 yes, 7 no, or "enter":
# the button the box makes its default, which must be いいえ), then its last
# page closed; it has gone when its own file has. With `answer` "none" no
# question may come before the last page.
uninstall_asked() {
  local what="$1" answer="$2" said
  (wine "$win_dir\\uninstall.exe" >>"$log" 2>&1 </dev/null &)
  probe press "$win_dir" 1 60 >/dev/null || fail "$what: no confirmation page"
  case "$answer" in
    none)
      said=$(probe first "作成したタスク" "アンインストールの完了" 120) ||
        fail "$what: neither a question nor the last page came"
      expect_eq "$said" "アンインストールの完了" "$what: what came after the confirmation page"
      # A question that came is answered, so that the uninstaller ends.
      [ "$said" != "作成したタスク" ] || probe press "作成したタスク" 7 30 >/dev/null
      ;;
    enter)
      said=$(probe enter "作成したタスク" 60) || fail "$what: no question about the tasks"
      [[ "$said" == *"2 件"* ]] || fail "$what: the question does not say how many tasks: $said"
      [[ "$(tail -n 1 <<<"$said")" == "いいえ"* ]] || fail "$what: Enter presses another button than いいえ: $said"
      ;;
    *)
      said=$(probe press "作成したタスク" "$answer" 60) || fail "$what: no question about the tasks"
      [[ "$said" == *"2 件"* ]] || fail "$what: the question does not say how many tasks: $said"
      ;;
  esac
  probe press "完了" 1 120 >/dev/null || fail "$what: the last page did not come"
  local i
  for i in $(seq 1 120); do
    [ -e "$install_dir/uninstall.exe" ] || break
    sleep 0.5
  done
  [ ! -e "$install_dir/quillmere.exe" ] || fail "$what: the program is left"
}

install "install with tasks"
plant_tasks
uninstall_asked "uninstall keeping the tasks" 7
expect_eq "$(tasks_left)" "$all_tasks" "uninstall keeping the tasks: tasks left"

# Enter on the question keeps them: removing tasks destroys them.
install "install with tasks, Enter on the question"
uninstall_asked "uninstall answering the question by Enter" enter
expect_eq "$(tasks_left)" "$all_tasks" "uninstall answering the question by Enter: tasks left"

# When the count fails (the service refuses the listing), nothing is asked
# about tasks and none goes.
install "install with tasks, counting refused"
# The stand-in's control file, in its own folder beside the tasks.
mkdir -p "$tasks_folder/.quillmere"
printf 'ITaskFolder::GetTasks 0x80070005\n' >"$tasks_folder/.quillmere/fail.txt"
uninstall_asked "uninstall while counting the tasks fails" none
rm -f "$tasks_folder/.quillmere/fail.txt"
expect_eq "$(tasks_left)" "$all_tasks" "uninstall while counting the tasks fails: tasks left"

install "install with tasks, silent"
uninstall "silent uninstall with tasks"
expect_eq "$(tasks_left)" "$all_tasks" "silent uninstall with tasks: tasks left"

install "install with tasks, silent removal"
uninstall "silent uninstall removing the tasks" /REMOVETASKS
expect_eq "$(tasks_left)" "Defrag" "silent uninstall removing the tasks: tasks left"

install "install with tasks, removal asked"
plant_tasks
uninstall_asked "uninstall removing the tasks" 6
expect_eq "$(tasks_left)" "Defrag" "uninstall removing the tasks: tasks left"
find "$tasks_folder" -mindepth 1 -delete

if ((failures)); then
  qm_say "$failures failure(s); Wine's output: $log"
  exit 1
fi
qm_say "ZIP and installer tried: all well"
