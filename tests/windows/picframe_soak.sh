#!/usr/bin/env bash
# Runs picframe_soak.exe under Wine with the GDI trace on and checks that the long session leaks
# nothing: the live GDI handle count Wine logs must be the same at the end as after the first lap,
# and the resident size of the Wine process (read from /proc, since GetGuiResources and PrivateUsage
# tell nothing under Wine) may grow by far less than one decoded picture per step.
#
#     picframe_soak.sh WINE_RUN PICFRAME_SOAK_EXE [STEPS]
#
# STEPS bounds the session (the program's default, 2,000, without it). The session has a Wine prefix
# of its own, so that it can run beside other tests: a helper process (the desktop) that one of them
# started in a shared prefix would live as long as the soak and keep that test's output open.
set -euo pipefail
wine_run=$1 program=$2 steps_wanted=${3:-}
source "$(dirname "$0")/fresh_prefix.sh"
fresh_prefix picframe-soak

work=$(mktemp -d)
soak_pid=
cleanup() {
  if [ -n "$soak_pid" ] && kill -0 "$soak_pid" 2>/dev/null; then kill "$soak_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  remove_fresh_prefix
}
trap cleanup EXIT
"$wine_run" --init

# The trace goes to a file as it comes: through a pipe it would take several times as long.
KAMVISTA_WINEDEBUG=trace+gdi "$wine_run" "$program" "Z:${work//\//\\}" ${steps_wanted:+"$steps_wanted"} 2>"$work/log" >"$work/out" &
soak_pid=$!  # wine-run and the Wine loader exec in turn: this is the process running the program

# The resident size (kB) of the program. A 32-bit program runs inside qemu-i386, whose own memory
# grows as it translates code the program had not run before (its translation cache held 18 MB after
# the first lap); only the program's memory counts: the mappings in the emulated 4 GB address space,
# which qemu places at the bottom of its own.
resident_kb() {
  if [[ $(readlink "/proc/$soak_pid/exe") == */qemu-i386 ]]; then
    awk '/^[0-9a-f]+-[0-9a-f]+ / { split($1, range, "-"); guest = length(range[2]) <= 8 }
         guest && $1 == "Rss:" { kb += $2 }
         END { print kb }' "/proc/$soak_pid/smaps"
  else
    awk '$1 == "VmRSS:" { print $2 }' "/proc/$soak_pid/status"
  fi
}

# Waits for the program's mark, reads the program's resident size, then lets the program go on.
resident_at() {
  local mark=$1
  for _ in $(seq 9000); do
    [ -e "$work/$mark.ready" ] && break
    kill -0 "$soak_pid" 2>/dev/null || { echo "the soak ended before its mark $mark" >&2; return 1; }
    sleep 0.1
  done
  [ -e "$work/$mark.ready" ] || { echo "no mark $mark within 900 s" >&2; return 1; }
  resident_kb
  touch "$work/$mark.read"
}

warm_kb=$(resident_at warm) && end_kb=$(resident_at end) || {
  grep -v -E '^[0-9a-f]+:(trace|fixme|err|warn):' "$work/log" | tail -n 20 >&2
  exit 1
}
status=0
wait "$soak_pid" || status=$?
soak_pid=
cat "$work/out"
grep '^soak:' "$work/log" >&2 || true
[ "$status" -eq 0 ] || { echo "picframe_soak.exe failed with status $status" >&2; exit 1; }

counts=$(awk -v mark=soak-mark -f "$(dirname "$0")/gdi_live_counts.awk" "$work/log")
warm=$(awk '$1 == "warm" { print $2 }' <<<"$counts")
end=$(awk '$1 == "end" { print $2 }' <<<"$counts")
read -r _ steps _ picture_bytes < <(tr -d '\r' <"$work/out")
if [ -z "$warm" ] || [ -z "$end" ] || [ -z "$steps" ]; then
  echo "no GDI counts around the marks (is the trace channel on?)" >&2
  exit 1
fi

echo "live GDI handles: $warm after the first lap, $end after $steps steps"
echo "resident size: $warm_kb kB after the first lap, $end_kb kB at the end"
[ "$warm" -eq "$end" ] || { echo "GDI handles leaked" >&2; exit 1; }
# One leaked picture per step would be steps x picture_bytes; allow a fiftieth of even the smallest.
limit_kb=$((steps * picture_bytes / 50 / 1024))
growth_kb=$((end_kb - warm_kb))
echo "growth: $growth_kb kB (limit $limit_kb kB)"
[ "$growth_kb" -lt "$limit_kb" ] || { echo "memory grew too much" >&2; exit 1; }
