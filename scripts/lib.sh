# Shared by the project's scripts: installing what is missing, the Wine
# prefix and the X display. Sourced, not run.

QM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

qm_say() { printf '%s\n' "$*" >&2; }

# Installs those of the given Debian packages that are missing.
qm_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == *"install ok installed"* ]] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    qm_say "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# Installs the Debian packages the build, the program and the tests need,
# when any of them is missing.
qm_install_deps() {
  # fonts-vlgothic: the proportional Japanese font the layout tests also use.
  qm_install_packages cmake make g++ g++-mingw-w64-x86-64-posix wine wine64 xvfb fonts-ipafont-gothic fonts-vlgothic \
                      nlohmann-json3-dev libgtest-dev python3 imagemagick locales x11-utils nsis
  # (no grep -q: under pipefail its early exit would fail the pipeline)
  if ! locale -a 2>/dev/null | grep -i '^ja_JP\.utf-\?8$' >/dev/null; then
    qm_say "Generating the ja_JP.UTF-8 locale"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
}

# Wine runs under the Japanese locale, quietly, without the Mono and Gecko
# installers.
qm_wine_env() {
  export WINEPREFIX="$1"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
}

# Lines the Wine launcher prints about itself, not the project's output.
QM_WINE_NOISE='wine32 is missing|multiarch needs to be enabled|dpkg --add-architecture|apt-get install wine32|^execute "dpkg|^wine: created the configuration directory|^wine: configuration in .* has been updated|fixme:|err:|winediag:'

qm_filter_noise() { grep -v -E "$QM_WINE_NOISE" "$1" || true; }

# Creates the prefix once (wineboot -i) and, on every call, maps the UI fonts
# to IPAGothic and imports the registry files the build produced (the
# stand-in scheduler's registration among them). A third argument "desktop" runs the
# prefix's programs in a Wine virtual desktop.
qm_wine_prefix() {
  local prefix="$1" build="$2"
  qm_wine_env "$prefix"
  local log="$build/wine-setup.log"
  if [ ! -f "$prefix/.quillmere-ready" ]; then
    qm_say "Preparing the Wine prefix $prefix (once)"
    mkdir -p "$prefix"
    wineboot -i >"$log" 2>&1 </dev/null
    wineserver -w
    touch "$prefix/.quillmere-ready"
  fi
  # Wine's caption buttons draw with Marlett, which Wine finds only in the
  # prefix's own font folder.
  local fonts="$prefix/drive_c/windows/Fonts"
  if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
  # The tests, and a start without a display, run in Wine's own virtual
  # desktop: windows are managed by Wine as on Windows, whatever the X server
  # has or lacks. On the user's display Wine's windows are the desktop's own.
  # Every run starts at 96 DPI with IPAGothic as the UI font, also after a
  # test that changed them was cut short.
  # A program that crashes ends with Wine's backtrace on its error output
  # instead of waiting behind the crash dialog until the test's time-out.
  mkdir -p "$build/registry"
  local desktop='"Desktop"=-'
  [ "${3:-}" = desktop ] && desktop='"Desktop"="Default"'
  cat >"$build/registry/desktop.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
$desktop

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="1600x1200"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:00000060

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Tahoma"="IPAGothic"
"MS Shell Dlg"="IPAGothic"
"MS Shell Dlg 2"="IPAGothic"
"MS UI Gothic"="IPAGothic"
"MS Gothic"="IPAGothic"
"Meiryo"="IPAGothic"
"Yu Gothic UI"="IPAGothic"
"Segoe UI"="IPAGothic"
REG
  local reg
  for reg in "$build"/registry/*.reg; do
    [ -f "$reg" ] || continue
    wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >>"$log" 2>&1 </dev/null
  done
}

# Starts a private Xvfb when there is no display; QM_XVFB_PID is set then.
# Xvfb chooses a free display number itself (-displayfd), so that runs
# started at the same moment never share one.
QM_XVFB_PID=""
qm_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local number_file n="" i
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 </dev/null &
  QM_XVFB_PID=$!
  for i in $(seq 1 100); do
    n=$(tr -dc '0-9' <"$number_file")
    [ -n "$n" ] && break
    kill -0 "$QM_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -n "$n" ]; then
    export DISPLAY=":$n"
    for i in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  fi
  kill "$QM_XVFB_PID" 2>/dev/null || true
  wait "$QM_XVFB_PID" 2>/dev/null || true
  QM_XVFB_PID=""
  qm_say "Could not start Xvfb"
  return 1
}

qm_stop_display() {
  if [ -n "$QM_XVFB_PID" ]; then
    kill "$QM_XVFB_PID" 2>/dev/null || true
    wait "$QM_XVFB_PID" 2>/dev/null || true
    QM_XVFB_PID=""
  fi
}

# On exit: ends the prefix's wineserver and the Xvfb started here, and keeps
# the script's exit status.
qm_cleanup() {
  local status=$?
  wineserver -k >/dev/null 2>&1 || true
  qm_stop_display
  exit $status
}

# The folder that holds the builds: $QM_BUILD, else build/ in the clone;
# exported as an absolute path for the presets.
qm_build_folder() {
  QM_BUILD=$(realpath -m "${QM_BUILD:-$QM_ROOT/build}")
  export QM_BUILD
}

# Configures a build folder from a preset of CMakePresets.json, which holds
# the toolchain and cache values. The scripts use the "-qm-build" presets,
# whose folders lie under $QM_BUILD (exported by the caller).
qm_configure_preset() {
  local preset="$1" build="$QM_BUILD/$2"
  mkdir -p "$QM_BUILD"
  (cd "$QM_ROOT" && cmake --preset "$preset-qm-build") >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; return 1; }
}

qm_configure_windows() { qm_configure_preset windows-mingw windows; }

# Runs the tests of a build folder under $QM_BUILD with its test preset.
qm_test_preset() {
  (cd "$QM_ROOT" && ctest --preset "$1-qm-build")
}
