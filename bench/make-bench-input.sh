#!/usr/bin/env bash
# Writes the inputs of the whole-process benchmark (scripts/bench.sh).
# Usage:
#   make-bench-input.sh folder SAMPLE_FOLDER FOLDER PRESETS
#     a client folder: the sample's client configuration and PRESETS presets,
#     copies of the sample's presets in turn (userpresets/preset-0001.cfg, ...)
#   make-bench-input.sh damaged-client FILE BYTES
#     a client configuration of zeros whose first list count is 0xFFFFFFFF
#   make-bench-input.sh damaged-preset FILE BYTES
#     a preset of zeros whose column count is 0x7FFFFFFF, followed by a few
#     column entries over and over, the last one cut
#   make-bench-input.sh damaged-indices FILE BYTES
#     a preset of zeros with no column entries whose visible column count is
#     0x7FFFFFFF, followed by indices 0 to 31 over and over
# FOLDER and FILE must not exist yet; their folders must.
set -euo pipefail

# le32 VALUE: the 32-bit value, least significant byte first.
le32() {
  local value=$1 shift_by
  for shift_by in 0 8 16 24; do
    printf "\\x$(printf %02x $(((value >> shift_by) & 255)))"
  done
}

# column CAPTION WIDTH ALIGNMENT: one column entry.
column() {
  le32 ${#1}
  printf '%s' "$1"
  le32 "$2"
  le32 "$3"
}

# A few column entries as the client writes them.
some_columns() {
  column Songname 220 0
  column Artist 110 0
  column Duration 50 1
  column 'Full Path' 250 0
}

# fill FILE BYTES UNIT: appends the bytes of the file UNIT over and over to
# FILE until FILE holds BYTES bytes.
fill() {
  local file=$1 bytes=$2 unit=$3
  local missing=$((bytes - $(stat -c %s "$file")))
  while [ "$(stat -c %s "$unit")" -lt "$missing" ]; do
    cat "$unit" "$unit" >"$unit.twice"
    mv "$unit.twice" "$unit"
  done
  head -c "$missing" "$unit" >>"$file"
}

case ${1:-} in
  folder)
    [ $# -eq 4 ] || { echo "usage: $0 folder SAMPLE_FOLDER FOLDER PRESETS" >&2; exit 2; }
    sample=$2 folder=$3 presets=$4
    mkdir "$folder" "$folder/userpresets"
    cp "$sample/jarvui.cfg" "$folder/"
    sources=("$sample"/userpresets/*.cfg)
    for ((i = 0; i < presets; ++i)); do
      cp "${sources[i % ${#sources[@]}]}" "$(printf '%s/userpresets/preset-%04d.cfg' "$folder" $((i + 1)))"
    done
    ;;
  damaged-client)
    [ $# -eq 3 ] || { echo "usage: $0 damaged-client FILE BYTES" >&2; exit 2; }
    # In a client configuration of zeros every text is empty and every
    # number 0, which puts the first list's count at byte 195.
    { printf 'JARVUICFG1001'; head -c $((195 - 13)) /dev/zero; le32 0xFFFFFFFF; } >"$2"
    head -c $(($3 - 199)) /dev/zero >>"$2"
    ;;
  damaged-preset)
    [ $# -eq 3 ] || { echo "usage: $0 damaged-preset FILE BYTES" >&2; exit 2; }
    # In a preset of zeros the column entries' count is at byte 113.
    { printf 'JARVCLIENTCONTROL_PLAYLIST11'; head -c $((113 - 28)) /dev/zero; le32 0x7FFFFFFF; } >"$2"
    unit=$(mktemp)
    trap 'rm -f "$unit" "$unit.twice"' EXIT
    some_columns >"$unit"
    fill "$2" "$3" "$unit"
    ;;
  damaged-indices)
    [ $# -eq 3 ] || { echo "usage: $0 damaged-indices FILE BYTES" >&2; exit 2; }
    # A column count of 0 at byte 113 puts the visible column count at 117.
    { printf 'JARVCLIENTCONTROL_PLAYLIST11'; head -c $((117 - 28)) /dev/zero; le32 0x7FFFFFFF; } >"$2"
    unit=$(mktemp)
    trap 'rm -f "$unit" "$unit.twice"' EXIT
    for ((i = 0; i < 32; ++i)); do le32 $i; done >"$unit"
    fill "$2" "$3" "$unit"
    ;;
  *)
    echo "usage: $0 folder|damaged-client|damaged-preset|damaged-indices ..." >&2
    exit 2
    ;;
esac
