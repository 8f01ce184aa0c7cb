#!/usr/bin/env bash
# Under a limit on open files far below the temporaries a store group may
# hold, the converter commits its group whenever descriptors run out and
# converts every preset all the same: it exits 0, prints nothing, and leaves
# the folder a run without the limit leaves, with no temporary.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

# 300 presets: more than two full groups, each far more than the limit.
mkdir -p "$work/legacy/userpresets"
cp "$sample/jarvui.cfg" "$work/legacy/"
for i in $(seq 1 100); do
  for preset in "$sample"/userpresets/*.cfg; do
    cp "$preset" "$work/legacy/userpresets/$i-$(basename "$preset")"
  done
done

cp -r "$work/legacy" "$work/reference"
run_silently "$work/reference"
cp -r "$work/legacy" "$work/client"
run_silently_under -n 24 "$work/client"
left=$(find "$work/client" -name '*.cfg' -o -name '.cfg2xcf-*')
[ -z "$left" ] || fail "left under the limit: $(echo "$left" | head -n 3)"
diff -r "$work/reference" "$work/client" >/dev/null || fail "the run under the limit differs"
