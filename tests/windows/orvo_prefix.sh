#!/usr/bin/env bash
# Orvo in a Wine prefix made for this run alone: regsvr32 registers Orvo.dll, orvo_prefix_test.exe
# checks the registration and the hand-off to the viewer, regsvr32 /u unregisters it, and the test
# program checks what is left. The prefix is made as scripts/wine-run makes the project's (Japanese
# locale, unmanaged X11 windows) and removed at the end.
#
#     orvo_prefix.sh ORVO_DLL ORVO_PREFIX_TEST_EXE
set -euo pipefail
dll=$1 tests=$2
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/orvo-prefix.XXXXXX")
export WINEARCH=win64 WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset LANGUAGE
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

log=$WINEPREFIX.log
WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >"$log" 2>&1 &&
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1 &&
  "$wineserver" -w || { cat "$log" >&2; rm -f "$log"; echo "orvo_prefix: making the prefix failed" >&2; exit 1; }
rm -f "$log"

windows_dll="Z:${dll//\//\\}"
echo "== regsvr32 $windows_dll"
"$wine" regsvr32 /s "$windows_dll"
"$wine" "$tests" --gtest_filter="${ORVO_FILTER:-Registered.*:HandOff.*}"
echo "== regsvr32 /u $windows_dll"
"$wine" regsvr32 /u /s "$windows_dll"
"$wine" "$tests" --gtest_filter='Unregistered.*'
