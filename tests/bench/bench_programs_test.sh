#!/usr/bin/env bash
# The benchmark's inputs carry their damage where the converter reads it, the
# floor does the file work of a pass and no more, and the launcher runs a
# program in the folder given and reports its own peak memory.
set -euo pipefail
converter=${CFG2XCF:?path of cfg2xcf}
floor=${FILE_WORK_FLOOR:?path of FileWorkFloor}
measured_run=${MEASURED_RUN:?path of MeasuredRun}
make_input=${MAKE_BENCH_INPUT:?path of make-bench-input.sh}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder
files() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }

# Damaged files: the converter reads every entry the damaged count lets it
# read (5000 empty texts of 4 bytes; 500 times 4 column entries of together
# 79 bytes; 100 times the indices 0 to 31), so a run over them measures the
# damage.
mkdir -p "$work/damaged/userpresets"
"$make_input" damaged-client "$work/damaged/jarvui.cfg" $((199 + 4 * 5000))
"$make_input" damaged-preset "$work/damaged/userpresets/damaged.cfg" $((117 + 79 * 500))
"$make_input" damaged-indices "$work/damaged/userpresets/indices.cfg" $((121 + 4 * 32 * 100))
[ "$(stat -c %s "$work/damaged/jarvui.cfg")" -eq $((199 + 4 * 5000)) ] || fail "damaged client size"
run_converter "$work/damaged"
[ "$status" -eq 0 ] || fail "the converter: $(ended "$status")"
[ "$(files "$work/damaged")" = "./jarvui.xcf ./userpresets/damaged.xcf ./userpresets/indices.xcf " ] ||
  fail "damaged files not converted: $(files "$work/damaged")"
entries=$(grep -c '<pattern1/>' "$work/damaged/jarvui.xcf")
[ "$entries" -ge 5000 ] || fail "$entries entries from the damaged client configuration"
entries=$(grep -c '<field name="Full Path" width="250" align="0"/>' "$work/damaged/userpresets/damaged.xcf")
[ "$entries" -eq 500 ] || fail "$entries of the columns from the damaged preset"
entries=$(grep -c '<column index="31"/>' "$work/damaged/userpresets/indices.xcf")
[ "$entries" -eq 100 ] || fail "$entries of the visible columns from the damaged index count"

# A client folder: the sample's files, its presets copied in turn.
"$make_input" folder "$sample" "$work/folder" 5
for i in 1 4; do
  cmp -s "$work/folder/userpresets/preset-000$i.cfg" "$sample/userpresets/default.cfg" ||
    fail "preset-000$i.cfg is not the sample's first preset"
done
[ "$(files "$work/folder")" = "./jarvui.cfg $(printf './userpresets/preset-%04d.cfg ' 1 2 3 4 5)" ] ||
  fail "client folder: $(files "$work/folder")"

# The floor: a document of the size given for each listed file but the one
# marked "-", which stays; then the converted legacy files are gone.
mkdir -p "$work/floor/userpresets"
printf 'client' >"$work/floor/jarvui.cfg"
printf 'a' >"$work/floor/userpresets/a.cfg"
printf 'b' >"$work/floor/userpresets/b.cfg"
printf 'jarvui.cfg 7\nuserpresets/a.cfg 300000\nuserpresets/b.cfg -\n' >"$work/list"
"$measured_run" "$work/floor" "$floor" <"$work/list" >/dev/null || fail "the floor failed"
[ "$(files "$work/floor")" = "./jarvui.xcf ./userpresets/a.xcf ./userpresets/b.cfg " ] ||
  fail "after the floor: $(files "$work/floor")"
[ "$(stat -c %s "$work/floor/jarvui.xcf") $(stat -c %s "$work/floor/userpresets/a.xcf")" = "7 300000" ] ||
  fail "the floor's documents have the wrong sizes"

# The launcher: the program runs in the folder, the figures follow its
# output, a peak of 64 MiB shows as such and a failure is reported.
mkdir "$work/here"
output=$("$measured_run" "$work/here" sh -c 'pwd; dd if=/dev/zero of=/dev/null bs=64M count=1 2>/dev/null')
[ "$(sed -n 1p <<<"$output")" = "$work/here" ] || fail "not run in its folder: $output"
read -r microseconds peak < <(sed -n 2p <<<"$output")
[ "$microseconds" -gt 0 ] && [ "$peak" -ge 65536 ] || fail "figures: $output"
peak=$("$measured_run" "$work/here" true | cut -d ' ' -f 2)
[ "$peak" -lt 65536 ] || fail "a trivial program peaks at $peak KiB"
if "$measured_run" "$work/here" false >/dev/null 2>&1; then fail "a failing program went unnoticed"; fi
