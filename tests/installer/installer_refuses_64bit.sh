#!/usr/bin/env bash
# The 32-bit installer on 64-bit Windows: it must refuse, since its 32-bit extension could never
# appear in 64-bit Explorer. Run silently in a fresh 64-bit Wine prefix (the 32-bit side of one, as
# a 32-bit program sees 64-bit Windows), it must end with NSIS's "aborted by the installer" status
# and leave no file, registration or uninstall entry behind: no handler under any photo extension
# (the list PRINT_PHOTO_EXTENSIONS prints).
#
#     installer_refuses_64bit.sh WINE32_RUN INSTALLER PRINT_PHOTO_EXTENSIONS
set -euo pipefail
wine_run=$1 installer=$2
mapfile -t extensions < <("$3")
[ "${#extensions[@]}" -gt 0 ] || { echo "no photo extensions from $3" >&2; exit 1; }

source "$(dirname "$0")/../../scripts/wine.sh"
source "$(dirname "$0")/../windows/fresh_prefix.sh"
fresh_prefix kamvista-installer-refuses

failures=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
# Both registry views: the 32-bit one the installer would write to, and the 64-bit one.
key_missing() {
  local view
  for view in 32 64; do
    if "$wine_run" reg query "$1" /reg:$view >/dev/null 2>&1; then
      echo "  $1 exists in the $view-bit view" >&2
      return 1
    fi
  done
}

"$wine_run" --init
status=0
"$wine_run" "$installer" /S || status=$?
wine_wait_server "$KAMVISTA_WINEPREFIX"

check "the installer ends with status 2, aborted (got $status)" test "$status" -eq 2
drive_c="$KAMVISTA_WINEPREFIX/drive_c"
check "no Kamvista folder in either Program Files" \
  test ! -e "$drive_c/Program Files/Kamvista" -a ! -e "$drive_c/Program Files (x86)/Kamvista"
check "no Start-menu shortcut" test ! -e "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/かむびすた.lnk"
check "no uninstall entry" key_missing 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kamvista'
for extension in "${extensions[@]}"; do
  check "no context-menu handler for $extension" \
    key_missing "HKCR\\SystemFileAssociations\\$extension\\shellex\\ContextMenuHandlers\\CStExif Class"
done
check "no class" key_missing 'HKCR\CLSID\{8294425F-2950-4454-BA8C-E7EFD612C2C9}'
# reg answering at all, so that the "missing" checks above mean what they say.
check "reg reads the prefix's registry" "$wine_run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion' >/dev/null 2>&1

[ "$failures" -eq 0 ]
