#!/usr/bin/env bash
# Builds the converter alone (preset release: no tests, no clang) and runs it
# in a client folder, then shows what changed there: the XML files written,
# the existing ones replaced (their bytes changed) or rewritten with the same
# bytes, the legacy files removed and any legacy file left in place. Without
# an argument it converts a fresh scratch copy of the sample client folder
# (build/sample-run), leaving sample/ itself as it is.
# Usage: scripts/convert.sh [CLIENT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -gt 1 ]; then
  echo "usage: $0 [CLIENT_FOLDER]" >&2
  exit 2
fi
if [ $# -eq 1 ] && ! [ -d "$1" ]; then
  echo "convert.sh: $1 is not a folder" >&2
  exit 2
fi

"$root/scripts/install-deps.sh" converter
"$root/scripts/build-preset.sh" release cfg2xcf
converter=$root/build/release/bin/cfg2xcf

if [ $# -eq 1 ]; then
  folder=$(cd "$1" && pwd)
else
  folder="$root/build/sample-run"
  rm -rf "$folder"
  cp -r "$root/sample" "$folder"
fi

# The files the converter may touch, those of the folder and of userpresets/,
# one a line: inode, checksum, size and path.
snapshot() {
  (cd "$folder" && { find . ./userpresets -maxdepth 1 -type f -printf '%i %p\n' 2>/dev/null || true; } |
    sort -k 2 | while read -r inode path; do echo "$inode $(cksum <"$path" | cut -d ' ' -f 1,2) $path"; done)
}
legacy() { grep -E ' \./(jarvui|userpresets/[^/]*)\.cfg$' || true; }

before=$(snapshot)
(cd "$folder" && "$converter")
after=$(snapshot)

if [ -z "$(legacy <<<"$before")" ]; then
  echo "nothing to convert in $folder"
  exit 0
fi
declare -A sum_before sum_after
while read -r inode crc size path; do
  [ -z "$path" ] || sum_before[$path]="$inode $crc $size"
done <<<"$before"
while read -r inode crc size path; do
  [ -z "$path" ] || sum_after[$path]="$inode $crc $size"
done <<<"$after"
echo "converted in $folder:"
while read -r inode crc size path; do
  if [ -z "$path" ]; then
    continue
  elif [ -z "${sum_before[$path]+known}" ]; then
    echo "  written  ${path#./}"
  elif [ "${sum_before[$path]#* }" != "$crc $size" ]; then
    echo "  replaced ${path#./}"
  elif [ "${sum_before[$path]%% *}" != "$inode" ]; then
    echo "  rewrote  ${path#./} (the same bytes)"
  fi
done <<<"$after"
while read -r _ _ _ path; do
  if [ -n "$path" ] && [ -z "${sum_after[$path]+known}" ]; then
    echo "  removed  ${path#./}"
  fi
done <<<"$before"
while read -r _ _ _ path; do
  echo "  left     ${path#./} (not converted)"
done < <(legacy <<<"$after")
