#!/usr/bin/env bash
# Orvo.dll of one build is for that build's machine and exports exactly DllCanUnloadNow,
# DllGetClassObject, DllRegisterServer and DllUnregisterServer by name; on i686 a stdcall-decorated
# name would not be found by COM or regsvr32.
#
#     orvo_exports.sh ARCH ORVO_DLL
set -euo pipefail
arch=$1 dll=$2
objdump=${arch}-w64-mingw32-objdump
case $arch in
  i686) format=pei-i386 ;;
  *) format=pei-x86-64 ;;
esac
"$objdump" -f "$dll" | grep -q "file format $format" || { echo "$dll is not $format" >&2; exit 1; }
exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  awk 'NR > 1 && NF { print $NF }' | sort | tr '\n' ' ')
echo "exports: $exports"
[ "$exports" = "DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer " ]
