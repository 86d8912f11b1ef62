#!/usr/bin/env bash
# Orvo in a Wine prefix made for this run alone: regsvr32 registers Orvo.dll, orvo_prefix_test.exe
# checks the registration and the hand-off to the viewer, regsvr32 /u unregisters it, and the test
# program checks what is left. scripts/wine-run makes the prefix as it makes the project's (Japanese
# locale, unmanaged X11 windows); it is removed at the end.
#
#     orvo_prefix.sh WINE_RUN ORVO_DLL ORVO_PREFIX_TEST_EXE
set -euo pipefail
wine_run=$1 dll=$2 tests=$3
source "$(dirname "$0")/fresh_prefix.sh"
fresh_prefix orvo-prefix
"$wine_run" --init
windows_dll="Z:${dll//\//\\}"
echo "== regsvr32 $windows_dll"
"$wine_run" regsvr32 /s "$windows_dll"
"$wine_run" "$tests" --gtest_filter="${ORVO_FILTER:-Registered.*:HandOff.*}"
echo "== regsvr32 /u $windows_dll"
"$wine_run" regsvr32 /u /s "$windows_dll"
"$wine_run" "$tests" --gtest_filter='Unregistered.*'
