#!/usr/bin/env bash
# Damaged files whose counts claim more memory than the machine has, next to
# valid ones: the converter's memory budget fails the damaged files, so that
# the process never holds much more than the budget, they stay as they were,
# and every valid file beside them is converted just as it would be on its
# own, a large one of 33 MB right after a damaged one too: the budget counts
# bytes, and what a damaged file took is free again for the next. The work
# is bounded by the budget (1 GiB, or a quarter of the physical memory when
# that is less; a memory limit on the process makes it smaller still): the
# converter reads a damaged file until its entries have taken the budget,
# whatever the file's size beyond.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
measured_run=${MEASURED_RUN:?path of MeasuredRun, the launcher that reports the peak memory}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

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

# A valid preset of 33 MB: a preset of zeros but for its signature and its
# 32768 column entries, each a caption of 1000 bytes, a width of 100 and an
# alignment of 0. Its name sorts after the damaged preset's.
large_preset() {
  local path=$1 entry=$work/entry
  printf 'JARVCLIENTCONTROL_PLAYLIST11' >"$path"
  truncate -s 113 "$path"
  printf '\x00\x80\x00\x00' >>"$path"
  { printf '\xe8\x03\x00\x00'; head -c 1000 /dev/zero | tr '\0' c; printf '\x64\0\0\0\0\0\0\0'; } >"$entry"
  for _ in $(seq 15); do
    cat "$entry" "$entry" >"$entry.twice"
    mv "$entry.twice" "$entry"
  done
  cat "$entry" >>"$path"
  head -c 64 /dev/zero >>"$path"
  rm "$entry"
}

# The valid presets converted on their own, for comparison.
large_preset "$work/large.cfg"
cp -r "$sample" "$work/reference"
cp "$work/large.cfg" "$work/reference/userpresets/"
run_converter "$work/reference"
[ "$status" -eq 0 ] || fail "the run over the sample: $(ended "$status")"

client=$work/client
cp -r "$sample" "$client"
mv "$work/large.cfg" "$client/userpresets/"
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

# The run over the damaged files takes each to the budget: 6 s on 2 cores,
# 90 s built with the sanitizers, unoptimised.
hang_seconds=900
# MeasuredRun prints "<microseconds> <peak KiB>" after what the converter
# printed, which must be nothing; it fails when the converter does.
status=0
guarded "$measured_run" "$client" "$converter" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 124 ] || fail "the run over the damaged files: $(ended "$status")"
[ "$status" -eq 0 ] || fail "the run over the damaged files: $(cat "$work/err")"
[ ! -s "$work/err" ] && [ "$(wc -l <"$work/out")" -eq 1 ] ||
  fail "printed: $(head -n -1 "$work/out")$(cat "$work/err")"
read -r _ peak <"$work/out"
echo "peak memory of the run over the damaged files: $peak KiB"

# The budget in KiB, as the converter takes it where no memory limit is put
# on the process (a limit only lowers it); the process may hold half
# as much again beside it (the allocator's own overhead, the program, its
# stacks and buffers, and a sanitizer's shadow memory).
physical=$(($(getconf _PHYS_PAGES) * $(getconf PAGESIZE) / 1024))
budget=$((1024 * 1024))
[ $((physical / 4)) -ge "$budget" ] || budget=$((physical / 4))
[ "$peak" -le $((budget * 3 / 2)) ] ||
  fail "the run peaked at $peak KiB, over one and a half times the budget of $budget KiB"

[ "$(fingerprint "$client/jarvui.cfg")" = "$client_before" ] || fail "jarvui.cfg changed"
[ "$(fingerprint "$client/userpresets/huge.cfg")" = "$preset_before" ] || fail "huge.cfg changed"
[ "$(ls -A "$client")" = $'jarvui.cfg\nuserpresets' ] || fail "client folder: $(ls -A "$client")"
[ "$(ls -A "$client/userpresets")" = $'default.xcf\nhuge.cfg\nlarge.xcf\nnarrow.xcf\nparty.xcf' ] ||
  fail "preset folder: $(ls -A "$client/userpresets")"
for document in default large narrow party; do
  cmp -s "$work/reference/userpresets/$document.xcf" "$client/userpresets/$document.xcf" ||
    fail "$document.xcf differs from its conversion on its own"
done
