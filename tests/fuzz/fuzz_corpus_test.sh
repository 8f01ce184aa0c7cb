#!/usr/bin/env bash
# The stored seeds of the fuzz corpus are what the seed generator writes
# (inputs kept from findings, named found-*, are not generated).
set -euo pipefail
generator=${MAKE_FUZZ_CORPUS:?path of make_fuzz_corpus}
corpus=${CORPUS:?path of the stored fuzz corpus}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

"$generator" "$work"
# Every differing seed is named before the test fails.
failed=false
while IFS= read -r seed; do
  cmp -s "$work/$seed" "$corpus/$seed" && continue
  echo "FAIL: $seed differs from what the generator writes (scripts/make-fuzz-corpus.sh)" >&2
  failed=true
done < <(cd "$work" && find . -type f | sort)
while IFS= read -r stored; do
  [ -e "$work/$stored" ] && continue
  echo "FAIL: $stored is stored but no longer generated" >&2
  failed=true
done < <(cd "$corpus" && find . -type f ! -name 'found-*' | sort)
! $failed
