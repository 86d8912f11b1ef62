#!/usr/bin/env bash
# The Windows kamvista-clean, run under Wine, must write the same copies as the native one, say the
# same about them and end the same way: on a photo that tells its position in every place, for both
# modes; for an OUT that exists (exit 1, nothing left behind, not even the temporary file); for wrong
# use (exit 2). Paths are given to the Windows program as Z:\... (how Wine shows this machine's files).
#
#     clean_matches_native.sh WINE_RUN WINDOWS_CLEAN_EXE NATIVE_CLEAN WRITE_LOCATED_PHOTO
set -euo pipefail
wine_run=$1 windows_clean=$2 native_clean=$3 write_photo=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/windows"
"$write_photo" "$work/photo.jpg"
cp "$work/photo.jpg" "$work/original.jpg"
windows_path() { local absolute; absolute=$(realpath -m "$1"); echo "Z:${absolute//\//\\}"; }

failed=0
compare() {  # what, native file, windows file
  if ! cmp "$2" "$3"; then
    echo "$1 differ" >&2
    diff "$2" "$3" | head -n 20 >&2 || true
    failed=1
  fi
}
run_both() {  # name, arguments with IN and OUT as @IN@ and @OUT@
  local name=$1; shift
  local native_args=() windows_args=() arg
  for arg in "$@"; do
    case $arg in
      @IN@) native_args+=("$work/photo.jpg"); windows_args+=("$(windows_path "$work/photo.jpg")") ;;
      @OUT@) native_args+=("$work/native/$name.jpg"); windows_args+=("$(windows_path "$work/windows/$name.jpg")") ;;
      *) native_args+=("$arg"); windows_args+=("$arg") ;;
    esac
  done
  local native_status=0 windows_status=0
  "$native_clean" "${native_args[@]}" >"$work/$name.native.out" 2>"$work/$name.native.err" || native_status=$?
  "$wine_run" "$windows_clean" "${windows_args[@]}" >"$work/$name.windows.out" 2>"$work/$name.windows.err" ||
    windows_status=$?
  echo "$name: native exit $native_status, Windows exit $windows_status"
  if [ "$native_status" -ne "$windows_status" ]; then
    echo "$name: the exit statuses differ" >&2
    cat "$work/$name.windows.err" >&2
    failed=1
  fi
  # The Windows tool ends its lines as Windows text does, CR LF.
  tr -d '\r' <"$work/$name.windows.out" >"$work/$name.windows.lf"
  compare "$name: the notes" "$work/$name.native.out" "$work/$name.windows.lf"
  # Messages name the paths each system's way; their number of lines is what must agree.
  if [ "$(wc -l <"$work/$name.native.err")" -ne "$(wc -l <"$work/$name.windows.err")" ]; then
    echo "$name: the messages differ" >&2
    cat "$work/$name.native.err" "$work/$name.windows.err" >&2
    failed=1
  fi
}

run_both location --location @IN@ @OUT@
run_both all --all @IN@ @OUT@
for name in location all; do
  compare "$name: the copies" "$work/native/$name.jpg" "$work/windows/$name.jpg"
done
[ -s "$work/native/location.jpg" ] || { echo "no copy written" >&2; failed=1; }
# A second time OUT exists: refused, and nothing of the attempt is left in the folder.
ls -A "$work/windows" >"$work/windows.before"
run_both location --location @IN@ @OUT@
ls -A "$work/windows" >"$work/windows.after"
compare "the folder after a refusal" "$work/windows.before" "$work/windows.after"
grep -q . "$work/location.windows.err" || { echo "the refusal said nothing" >&2; failed=1; }
run_both usage --location @IN@
# The original under other Windows spellings (another case, a detour through a folder, forward
# slashes) is the original: refused, even with --force, and nothing left beside it.
mkdir "$work/sub"
before=$(ls -A "$work")
in_windows=$(windows_path "$work/photo.jpg")
for out in "$(windows_path "$work/PHOTO.JPG")" "$(windows_path "$work/sub")\\..\\photo.jpg" "${in_windows//\\//}"; do
  status=0
  message=$("$wine_run" "$windows_clean" --all --force "$in_windows" "$out" 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 1 ] || [[ $message != *"names the original itself"* ]]; then
    echo "$out: not refused as the original (exit $status): $message" >&2
    failed=1
  fi
done
if [ "$(ls -A "$work")" != "$before" ]; then
  echo "the refusals left something in the folder" >&2
  failed=1
fi
compare "the original" "$work/original.jpg" "$work/photo.jpg"
exit $failed
