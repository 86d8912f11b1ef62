#!/usr/bin/env bash
# A shipped Windows program is built for the right machine and needs nothing on the user's machine
# beyond Windows itself: every DLL it imports is one that every Windows has (the C and C++ runtimes
# are linked in).
#
#     check_binary.sh OBJDUMP FORMAT FILE
set -euo pipefail
objdump=$1 format=$2 file=$3

"$objdump" -f "$file" | grep -q "file format $format" ||
  { echo "$file is not $format:" >&2; "$objdump" -f "$file" >&2; exit 1; }

system='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msvcrt|ole32|oleaut32|shell32|user32|uxtheme)\.dll$'
imports=$("$objdump" -p "$file" | awk '/DLL Name:/ { print $3 }')
[ -n "$imports" ] || { echo "$file imports nothing?" >&2; exit 1; }
foreign=$(tr 'A-Z' 'a-z' <<<"$imports" | grep -Ev "$system" || true)
if [ -n "$foreign" ]; then
  echo "$file needs DLLs a Windows machine does not have: $foreign" >&2
  exit 1
fi
echo "$file: $format, imports $(tr '\n' ' ' <<<"$imports")"
