#!/usr/bin/env bash
# The README's own check: every command a code block of README.md shows is
# run here as written, from the clone's root with nothing exported but the
# search path and the home folder (bracketed arguments with small values),
# and a command the check does not know fails it. Two are run elsewhere:
# the test command is what runs this check (and CI runs it, .ci/run), the
# package command is run by the package test. The Windows block cannot run
# on this machine: what it names is checked against CMakePresets.json.
# Run by ctest in the Windows build tree.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
: "${QM_BUILD_DIR:?QM_BUILD_DIR names the Windows build tree}"

work=$QM_BUILD_DIR/readme-check
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { qm_say "FAILED: $*"; failures=$((failures + 1)); }

# Each command line of a fenced block as "language<TAB>command", comments
# after the command left out.
awk '/^```/ { if (block) block = 0; else { block = 1; lang = substr($0, 4) } next }
     block { line = $0; sub(/[ \t]+#.*$/, "", line); if (line ~ /^[ \t]*(#|$)/) next; print lang "\t" line }' \
  "$QM_ROOT/README.md" >"$work/commands.txt"
[ -s "$work/commands.txt" ] || fail "no commands found in README.md"

# Runs a command as the README has the user run it.
run() {
  local what="$1"
  shift
  (cd "$QM_ROOT" && env -i PATH="$PATH" HOME="$HOME" "$@") >"$work/$what.log" 2>&1 </dev/null ||
    fail "$what: ended with status $? (see $work/$what.log)"
}

# A preset of the given kind ("configurePresets", ...) in CMakePresets.json.
has_preset() { grep -q "\"name\": \"$2\"" <(sed -n "/\"$1\"/,/^  \]/p" "$QM_ROOT/CMakePresets.json"); }

while IFS=$'\t' read -r lang command; do
  case "$lang:$command" in
    "sh:./scripts/test.sh") ;;
    "sh:./scripts/package.sh") ;;
    "sh:./scripts/start.sh")
      rm -f "$QM_ROOT/build/quillmere-main-window.png"
      run start ./scripts/start.sh
      [ -s "$QM_ROOT/build/quillmere-main-window.png" ] || fail "start: no screenshot of the main window"
      ;;
    "sh:./scripts/startup_bench.sh [runs] [warm-up runs] [repeats]")
      run startup_bench ./scripts/startup_bench.sh 1 1 1
      grep -q "quillmere.exe" "$QM_ROOT/build/benchmark-startup.md" 2>/dev/null || fail "startup_bench: no table"
      ;;
    "sh:./scripts/list_bench.sh [repeats] [largest number of tasks]")
      run list_bench ./scripts/list_bench.sh 1 10
      grep -q "bare enumerator" "$QM_ROOT/build/benchmark-list.md" 2>/dev/null || fail "list_bench: no table"
      ;;
    "sh:./scripts/fuzz.sh [seconds per target] [target ...]")
      run fuzz ./scripts/fuzz.sh 1
      run fuzz_one_target ./scripts/fuzz.sh 1 text_rules
      ;;
    "sh:(cd build/windows && WINEPREFIX=\$PWD/run-prefix wine quillmere_form_probe.exe 30 >probe.txt 2>&1)")
      # After start.sh above has prepared the prefix; on the test's display.
      # The test command builds the probe in its own build folder, which
      # QM_BUILD may have put elsewhere than the clone's build/ that the
      # README names: there it is built as the test command would build it.
      cmake --build "$QM_ROOT/build/windows" --target quillmere_form_probe >"$work/form_probe_build.log" 2>&1 ||
        fail "form probe: not built in build/windows (see $work/form_probe_build.log)"
      rm -f "$QM_ROOT/build/windows/probe.txt"
      (cd "$QM_ROOT" && env -i PATH="$PATH" HOME="$HOME" DISPLAY="${DISPLAY:-}" bash -c "$command") \
        >"$work/form_probe.log" 2>&1 </dev/null || fail "form probe: ended with status $?"
      grep -q . "$QM_ROOT/build/windows/probe.txt" 2>/dev/null || fail "form probe: nothing in probe.txt"
      ;;
    "bat:vcpkg install nlohmann-json:x64-windows-static gtest:x64-windows-static")
      grep -q '"VCPKG_TARGET_TRIPLET": "x64-windows-static"' "$QM_ROOT/CMakePresets.json" ||
        fail "the vcpkg triplet is not the windows-msvc preset's"
      ;;
    "bat:cmake --preset windows-msvc") has_preset configurePresets windows-msvc || fail "no configure preset windows-msvc" ;;
    "bat:cmake --build --preset windows-msvc") has_preset buildPresets windows-msvc || fail "no build preset windows-msvc" ;;
    "bat:ctest --preset windows-msvc") has_preset testPresets windows-msvc || fail "no test preset windows-msvc" ;;
    *) fail "a README command this check does not run: [$lang] $command" ;;
  esac
done <"$work/commands.txt"

if ((failures)); then
  qm_say "$failures failure(s)"
  exit 1
fi
qm_say "every README command ran as written"
