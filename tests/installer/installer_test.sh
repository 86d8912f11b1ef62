#!/usr/bin/env bash
# An installer in a fresh Wine prefix of its own Windows (the 32-bit one's in a 32-bit prefix: the
# test sets KAMVISTA_WINE_ARCH=win32): a silent install puts the files, the COM registration,
# the extra .jpg/.jpeg handler keys, the Start-menu shortcut and the uninstall entry in place, and
# the viewer starts from its installed path; a silent uninstall takes all of that away again and
# leaves the user's setting.
#
#     installer_test.sh WINE_RUN INSTALLER KAMVISTA_SEND SAMPLES_FOLDER
set -euo pipefail
wine_run=$1 installer=$2 send=$3 samples=$4

source "$(dirname "$0")/../../scripts/wine.sh"
source "$(dirname "$0")/../windows/fresh_prefix.sh"
fresh_prefix kamvista-installer

failures=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# reg.exe writes the console's code page when its output is a pipe.
reg_value() {  # key, value name or "" for the default value
  local args=(query "$1")
  if [ -n "$2" ]; then args+=(/v "$2"); else args+=(/ve); fi
  "$wine_run" reg "${args[@]}" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r' |
    awk -F '    ' 'NF >= 4 { print $4; exit }'
}
key_exists() { "$wine_run" reg query "$1" >/dev/null 2>&1; }
key_missing() { ! key_exists "$1"; }
equals() { [ "$1" = "$2" ] || { echo "  got '$1', expected '$2'" >&2; return 1; }; }

program_files="$KAMVISTA_WINEPREFIX/drive_c/Program Files/Kamvista"
shortcut="$KAMVISTA_WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/かむびすた.lnk"
handler='shellex\ContextMenuHandlers\CStExif Class'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kamvista'
setting_key='HKCU\Software\アプリケーション ウィザードで生成されたローカル アプリケーション\Kamvista\PelmoraSettings'

"$wine_run" --init
echo "== silent install"
"$wine_run" "$installer" /S
wine_wait_server "$KAMVISTA_WINEPREFIX"

check "Kamvista.exe in Program Files\\Kamvista" test -f "$program_files/Kamvista.exe"
check "Orvo.dll next to it" test -f "$program_files/Orvo.dll"
check "the uninstaller next to it" test -f "$program_files/uninstall.exe"
check "the Start-menu shortcut" test -f "$shortcut"

clsid=$(reg_value "HKCR\\jpegfile\\$handler" "")
check "the jpegfile handler names a class id" bash -c "[[ '$clsid' =~ ^\{[0-9A-F-]{36}\}$ ]]"
check "the class's server is the installed Orvo.dll" \
  equals "$(reg_value "HKCR\\CLSID\\$clsid\\InprocServer32" "")" 'C:\Program Files\Kamvista\Orvo.dll'
check "the class's threading model" \
  equals "$(reg_value "HKCR\\CLSID\\$clsid\\InprocServer32" ThreadingModel)" Apartment
for type in .jpg .jpeg; do
  check "the handler for $type whatever program owns it" \
    equals "$(reg_value "HKCR\\SystemFileAssociations\\$type\\$handler" "")" "$clsid"
done
check "the uninstall entry's name" equals "$(reg_value "$uninstall_key" DisplayName)" "かむびすた (Kamvista)"
check "the uninstall entry's command" \
  equals "$(reg_value "$uninstall_key" UninstallString)" '"C:\Program Files\Kamvista\uninstall.exe"'

echo "== the installed viewer"
"$wine_run" 'C:\Program Files\Kamvista\Kamvista.exe' &
viewer=$!
check "the installed viewer's window takes a path" \
  "$wine_run" "$send" --wait 60 "Z:${samples//\//\\}"
"$wine_run" taskkill /im Kamvista.exe >/dev/null 2>&1 || true
wait "$viewer" || true
wine_wait_server "$KAMVISTA_WINEPREFIX"
"$wine_run" reg add "$setting_key" /v ExpandPicture /t REG_DWORD /d 1 /f >/dev/null 2>&1

echo "== silent uninstall"
"$wine_run" 'C:\Program Files\Kamvista\uninstall.exe' /S
wine_wait_server "$KAMVISTA_WINEPREFIX"

# Orvo's unregistration keeps the file type's own key; it also shows that reg answers at all, so the
# "gone" checks below mean what they say.
check "the jpegfile key itself stays" key_exists 'HKCR\jpegfile'
check "the program folder is gone" test ! -e "$program_files"
check "the shortcut is gone" test ! -e "$shortcut"
check "the class is gone" key_missing "HKCR\\CLSID\\$clsid"
check "the jpegfile handler is gone" key_missing "HKCR\\jpegfile\\$handler"
for type in .jpg .jpeg; do
  check "the $type handler is gone" key_missing "HKCR\\SystemFileAssociations\\$type\\$handler"
done
check "the uninstall entry is gone" key_missing "$uninstall_key"
check "the user's setting stays" equals "$(reg_value "$setting_key" ExpandPicture)" 0x1

[ "$failures" -eq 0 ]
