#!/usr/bin/env bash
# The installer's finish page in a fresh Wine prefix: ticked 「かむびすた を起動する」 and Finish start the
# viewer through the desktop's shell (explorer.exe), never from the installer, which runs elevated on
# Windows. The script itself is checked to hold no start of the viewer of its own.
#
#     finish_page_test.sh WINE_RUN INSTALLER NSIS_SCRIPT DRIVER
set -euo pipefail
wine_run=$1 installer=$2 script=$3 driver=$4

failures=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# The finish page's box runs a function; no Exec of any kind runs the viewer itself (the one Exec
# that names it hands it to the helper that asks the shell).
check "the finish page's box has no program of its own" grep -Eq '^\s*!define\s+MUI_FINISHPAGE_RUN\s*$' "$script"
check "it calls a function instead" grep -Eq '^\s*!define\s+MUI_FINISHPAGE_RUN_FUNCTION\s+\S+' "$script"
direct_starts() {
  grep -Ei '^\s*(Exec|ExecWait|ExecShell|ExecShellWait|nsExec::\w+|UAC::\w+)\s.*Kamvista\.exe' "$script" |
    grep -Ev '^\s*ExecWait\s+'"'"'"\$PLUGINSDIR\\run-as-desktop-user\.exe" "\$INSTDIR\\Kamvista\.exe"'"'"'\s*$' || true
}
check "no direct start of the viewer in the script" test -z "$(direct_starts)"

source "$(dirname "$0")/../windows/fresh_prefix.sh"
fresh_prefix kamvista-finish-page
"$wine_run" --init
echo "== install by the pages, Finish with the box ticked"
if ! "$wine_run" "$driver" "Z:${installer//\//\\}"; then failures=$((failures + 1)); fi

[ "$failures" -eq 0 ]
