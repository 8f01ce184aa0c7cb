#!/usr/bin/env bash
# The shipped sample client folder is what its generator writes, and the
# converter turns every legacy file in a copy of it into a well-formed XML
# file.
set -euo pipefail
generator=${MAKE_SAMPLE_FOLDER:?path of make_sample_folder}
converter=${CFG2XCF:?path of cfg2xcf}
sample=${SAMPLE_FOLDER:?path of the shipped sample folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

"$generator" "$work/generated"
diff -r "$sample" "$work/generated" >/dev/null || fail "sample/ differs from what the generator writes"

cp -r "$sample" "$work/client"
run_converter "$work/client"
[ "$status" -eq 0 ] || fail "the converter: $(ended "$status")"
expected=$'./jarvui.xcf\n./userpresets/default.xcf\n./userpresets/narrow.xcf\n./userpresets/party.xcf'
[ "$(cd "$work/client" && find . -type f | sort)" = "$expected" ] || fail "unexpected files after the run"
for document in "$work"/client/jarvui.xcf "$work"/client/userpresets/*.xcf; do
  xmllint --noout "$document" || fail "not well-formed: $document"
done
