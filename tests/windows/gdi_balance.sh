#!/usr/bin/env bash
# Runs gdi_balance.exe under Wine with the GDI trace on and checks that the live GDI handle count
# Wine logs is the same at its end mark as at its begin mark. GetGuiResources can't tell under Wine
# (it answers 0), so the trace is the count.
#
#     gdi_balance.sh WINE_RUN GDI_BALANCE_EXE
set -euo pipefail
wine_run=$1 program=$2

log=$(mktemp)
trap 'rm -f "$log"' EXIT
KAMVISTA_WINEDEBUG=trace+gdi "$wine_run" "$program" 2>"$log" >/dev/null

counts=$(awk -v mark=gdi-balance-mark -f "$(dirname "$0")/gdi_live_counts.awk" "$log")
begin=$(awk '$1 == "begin" { print $2 }' <<<"$counts")
end=$(awk '$1 == "end" { print $2 }' <<<"$counts")
if [ -z "$begin" ] || [ -z "$end" ]; then
  echo "no GDI counts around the marks (is the trace channel on?)" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
echo "live GDI handles: $begin at the begin mark, $end at the end mark"
[ "$begin" -eq "$end" ]
