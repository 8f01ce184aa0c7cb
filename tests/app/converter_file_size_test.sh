#!/usr/bin/env bash
# Under a file size limit too small for any document, a write past the limit
# fails like any other instead of the signal ending the process: the
# converter exits 0 and leaves the client folder as it was, every legacy
# file in place and no temporary. Without the limit the next run converts.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

cp -r "$sample" "$work/reference"
run_silently_under -f unlimited "$work/reference"
# bash counts this limit in blocks of 1024 bytes.
limit=1
for document in "$work"/reference/jarvui.xcf "$work"/reference/userpresets/*.xcf; do
  [ "$(stat -c %s "$document")" -gt $((limit * 1024)) ] || fail "$document fits the limit"
done

cp -r "$sample" "$work/client"
run_silently_under -f "$limit" "$work/client"
diff -r "$sample" "$work/client" >/dev/null || fail "the run under the limit changed the folder"
run_silently_under -f unlimited "$work/client"
diff -r "$work/reference" "$work/client" >/dev/null || fail "the run without the limit differs"
