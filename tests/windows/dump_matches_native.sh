#!/usr/bin/env bash
# The Windows kamvista-dump, run under Wine, must print the same bytes as the native one for the
# same photos: the native tool stands in for the viewer's table in every other test, which holds
# only while the two agree. Each photo is given to the Windows program as Z:\... (how Wine shows
# this machine's files), so its file line is built from a real Windows path.
#
#     dump_matches_native.sh WINE_RUN WINDOWS_DUMP_EXE NATIVE_DUMP PHOTO_FOLDER
set -euo pipefail
wine_run=$1 windows_dump=$2 native_dump=$3 folder=$4

shopt -s nullglob
photos=("$folder"/*.jpg)
if [ ${#photos[@]} -eq 0 ]; then
  echo "no photos in $folder: the native build writes them (kamvista_samples)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

windows_paths=()
for photo in "${photos[@]}"; do
  absolute=$(realpath "$photo")
  windows_paths+=("Z:${absolute//\//\\}")
done

native_status=0
"$native_dump" --raw "${photos[@]}" >"$work/native" || native_status=$?
windows_status=0
"$wine_run" "$windows_dump" --raw "${windows_paths[@]}" >"$work/windows" || windows_status=$?
# And in UTF-8, where each converts through its own system and puts back the characters code page 932
# lacks (unicode_text.jpg holds some).
"$native_dump" "${photos[@]}" >"$work/native.utf8" || true
"$wine_run" "$windows_dump" "${windows_paths[@]}" >"$work/windows.utf8" || true

echo "${#photos[@]} photos; native exit $native_status, Windows exit $windows_status;" \
  "$(wc -c <"$work/native") and $(wc -c <"$work/windows") bytes"
failed=0
if [ "$native_status" -ne "$windows_status" ]; then
  echo "the exit statuses differ" >&2
  failed=1
fi
if [ ! -s "$work/native" ]; then
  echo "the native tool printed nothing" >&2
  failed=1
fi
if ! cmp "$work/native" "$work/windows"; then
  # The listings are code page 932; shown as UTF-8 so the difference can be read.
  diff <(iconv -f CP932 -t UTF-8 -c "$work/native") <(iconv -f CP932 -t UTF-8 -c "$work/windows") | head -n 40 >&2 || true
  failed=1
fi
if ! cmp "$work/native.utf8" "$work/windows.utf8"; then
  diff "$work/native.utf8" "$work/windows.utf8" | head -n 40 >&2 || true
  failed=1
fi
exit $failed
