#!/usr/bin/env bash
# The stored seeds of the fuzz corpus are what the seed generator writes
# (inputs kept from findings, named found-*, are not generated).
set -euo pipefail
generator=${MAKE_FUZZ_CORPUS:?path of make_fuzz_corpus}
corpus=${CORPUS:?path of the stored fuzz corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$generator" "$work"
passed=0 failed=0
while IFS= read -r seed; do
  if cmp -s "$work/$seed" "$corpus/$seed"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $seed differs from what the generator writes (scripts/make-fuzz-corpus.sh)" >&2
    failed=$((failed + 1))
  fi
done < <(cd "$work" && find . -type f | sort)
while IFS= read -r stored; do
  [ -e "$work/$stored" ] && continue
  echo "FAIL: $stored is stored but no longer generated" >&2
  failed=$((failed + 1))
done < <(cd "$corpus" && find . -type f ! -name 'found-*' | sort)
echo "fuzz corpus: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
