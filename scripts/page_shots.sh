#!/usr/bin/env bash
# Screenshots of every page (both choosers, the settings page, the six
# trigger forms and the date picker) with a fixed clock, at 96 and 144 DPI,
# as PNG files in <folder>/96 and <folder>/144. Two builds' folders compare
# with `compare -metric AE a.png b.png null:` (ImageMagick). The fonts are
# the tests' (IPAGothic, monospaced) unless QM_SHOTS_FONT names another, such
# as the proportional IPAPGothic.
#   [QM_SHOTS_FONT=IPAPGothic] ./scripts/page_shots.sh <folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
qm_install_deps

out=$(realpath -m "${1:?usage: page_shots.sh <folder>}")
qm_build_folder
build="$QM_BUILD/windows"
qm_configure_windows
cmake --build "$build" -j "${QM_JOBS:-$(nproc)}" --target quillmere_page_shots >/dev/null

trap qm_cleanup EXIT
qm_ensure_display
font="${QM_SHOTS_FONT:-IPAGothic}"
# What the shots must show of the fonts this script knows.
case "$font" in
  IPAGothic) look=monospaced ;;
  IPAPGothic | "VL PGothic") look=proportional ;;
  *) look= ;;
esac
prefix="$build/shots-prefix-$font"
for dpi in 96 144; do
  qm_wine_prefix "$prefix" "$build" desktop
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
    for f in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "MS Gothic" "Meiryo" "Yu Gothic UI" "Segoe UI"; do
      printf '"%s"="%s"\n' "$f" "$font"
    done
  } >"$build/shots-font.reg"
  wine regedit /S "$(winepath -w "$build/shots-font.reg" 2>/dev/null)" >/dev/null 2>&1 </dev/null
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$dpi" >"$build/shots-dpi.reg"
  wine regedit /S "$(winepath -w "$build/shots-dpi.reg" 2>/dev/null)" >/dev/null 2>&1 </dev/null
  wineserver -w
  mkdir -p "$out/$dpi"
  rm -f "$out/$dpi"/*.bmp "$out/$dpi"/*.png
  (cd "$build" && wine quillmere_page_shots.exe "$(winepath -w "$out/$dpi" 2>/dev/null)" \
     >"$out/$dpi/shots.log" 2>&1 </dev/null) || { qm_filter_noise "$out/$dpi/shots.log" >&2; exit 1; }
  wineserver -w
  # Wine's console writes its lines ending in CR LF.
  if [ -n "$look" ] && ! tr -d '\r' <"$out/$dpi/shots.log" | grep -qx "ui font: $look"; then
    qm_say "At $dpi DPI the UI font is not $font: the shots are not $look ($out/$dpi/shots.log)"
    exit 1
  fi
  for f in "$out/$dpi"/*.bmp; do convert "$f" "${f%.bmp}.png" && rm "$f"; done
done
# The next user of the prefix starts at 96 DPI again.
qm_wine_prefix "$prefix" "$build" desktop
qm_say "Screenshots in $out/96 and $out/144"
