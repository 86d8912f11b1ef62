#!/usr/bin/env bash
# The viewer at 96, 144 and 192 DPI, in a Wine prefix of its own whose LogPixels is set to each in
# turn, on a private Xvfb whose screen grows with the DPI (1280x1024 at 96 DPI: the same screen in
# inches). At each DPI dpi_layout_test.exe checks the dialog, the list and the enlarged window
# in-process (the run at 96 DPI records which texts fit, the others must fit them too); then
# Kamvista.exe itself is started, handed the sample photos and photographed into SHOTS as
# kamvista-<dpi>dpi.png.
#
#     dpi_layout.sh WINE_RUN DPI_LAYOUT_TEST KAMVISTA_EXE KAMVISTA_SEND SAMPLES SHOTS
set -euo pipefail
wine_run=$1 tests=$2 viewer=$3 send=$4 samples=$5 shots=$6
root="$(cd "$(dirname "$0")/../.." && pwd)"

source "$root/scripts/wine.sh"
source "$(dirname "$0")/fresh_prefix.sh"
source "$root/scripts/xvfb.sh"
fresh_prefix kamvista-dpi
finish() {
  remove_fresh_prefix
  stop_private_xvfb
}
trap finish EXIT

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The viewer's top-level X window, by its caption (Wine names X windows after their Windows text).
viewer_window() {
  LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | awk '/"かむびすた": \(/ { print $1; exit }'
}

record="$(dirname "$KAMVISTA_WINEPREFIX")/fits-at-96dpi.txt"
mkdir -p "$shots"
failures=0
for dpi in 96 144 192; do
  echo "== $dpi DPI"
  start_private_xvfb "$root" "$((1280 * dpi / 96))x$((1024 * dpi / 96))"
  "$wine_run" --init
  "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # Every program of the prefix reads the DPI when it starts: none may be left from the last one.
  wine_wait_server "$KAMVISTA_WINEPREFIX"

  KAMVISTA_DPI=$dpi KAMVISTA_DPI_RECORD=$(windows_path "$record") "$wine_run" "$tests" || failures=$((failures + 1))

  "$wine_run" "$viewer" &
  viewer_pid=$!
  if "$wine_run" "$send" --wait 60 "$(windows_path "$samples")"; then
    sleep 2  # the viewer reads, decodes and repaints after taking the path
    id=$(viewer_window)
    if [ -n "$id" ]; then
      xwd -silent -id "$id" | xwdtopnm 2>/dev/null | pnmtopng >"$shots/kamvista-${dpi}dpi.png"
      echo "screenshot: $shots/kamvista-${dpi}dpi.png"
    else
      echo "FAILED: no window of the viewer to photograph at $dpi DPI" >&2
      failures=$((failures + 1))
    fi
  else
    echo "FAILED: the viewer did not take the sample photos at $dpi DPI" >&2
    failures=$((failures + 1))
  fi
  "$wine_run" taskkill /im Kamvista.exe >/dev/null 2>&1 || true
  wait "$viewer_pid" || true
  wine_wait_server "$KAMVISTA_WINEPREFIX"
  stop_private_xvfb
done
[ "$failures" -eq 0 ]
