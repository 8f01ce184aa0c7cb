#!/usr/bin/env bash
# Damaged files whose counts claim more memory than the machine has, next to
# valid ones: the converter's memory budget fails the damaged files within
# seconds, they stay as they were, and every valid file beside them is
# converted just as it would be on its own.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
seconds=${SECONDS_ALLOWED:?time the run over the damaged files may take}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A file as far as the converter could change it: inode, size, modification
# time and the checksum of its first 4 MiB (the rest of a sparse file is
# zeros, never read here).
fingerprint() { echo "$(stat -c '%i %s %Y' "$1") $(head -c 4M "$1" | cksum)"; }

# A sparse file: `head` (printf escapes), zeros up to `offset`, the 32-bit
# count `count` (printf escapes, least significant byte first), zeros up to
# `size`.
damaged_file() {
  local path=$1 head=$2 offset=$3 count=$4 size=$5
  printf "$head" >"$path"
  truncate -s "$offset" "$path"
  printf "$count" >>"$path"
  truncate -s "$size" "$path"
}

# The valid presets converted on their own, for comparison.
cp -r "$sample" "$work/reference"
(cd "$work/reference" && "$converter")

client=$work/client
cp -r "$sample" "$client"
# In a client configuration of zeros every text is empty and every number 0,
# which puts the first list's count at byte 195; 0xFFFFFFFF items of four
# bytes each.
damaged_file "$client/jarvui.cfg" 'JARVUICFG1001' 195 '\xff\xff\xff\xff' 400M
# In a preset of zeros the column entries' count is at byte 113;
# 0x7FFFFFFF entries of twelve bytes each. Its name sorts between the valid
# presets.
damaged_file "$client/userpresets/huge.cfg" 'JARVCLIENTCONTROL_PLAYLIST11' 113 '\xff\xff\xff\x7f' 2G
client_before=$(fingerprint "$client/jarvui.cfg")
preset_before=$(fingerprint "$client/userpresets/huge.cfg")

started=$(date +%s%N)
status=0
output=$(cd "$client" && timeout "$seconds" "$converter" 2>&1) || status=$?
echo "converter run over the damaged files: $((($(date +%s%N) - started) / 1000000)) ms"
[ "$status" -eq 0 ] || fail "exit status $status"
[ -z "$output" ] || fail "printed: $output"

[ "$(fingerprint "$client/jarvui.cfg")" = "$client_before" ] || fail "jarvui.cfg changed"
[ "$(fingerprint "$client/userpresets/huge.cfg")" = "$preset_before" ] || fail "huge.cfg changed"
[ "$(ls -A "$client")" = $'jarvui.cfg\nuserpresets' ] || fail "client folder: $(ls -A "$client")"
[ "$(ls -A "$client/userpresets")" = $'default.xcf\nhuge.cfg\nnarrow.xcf\nparty.xcf' ] ||
  fail "preset folder: $(ls -A "$client/userpresets")"
for document in default narrow party; do
  cmp -s "$work/reference/userpresets/$document.xcf" "$client/userpresets/$document.xcf" ||
    fail "$document.xcf differs from its conversion on its own"
done
