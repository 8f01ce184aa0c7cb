#!/usr/bin/env bash
# Regenerates the seed corpus of the fuzz targets (tests/fuzz/corpus) with
# the project's own legacy file writers. Inputs kept from findings (named
# found-*) stay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" tests
cmake --preset gcc -S "$root" >/dev/null
cmake --build --preset gcc --target make_fuzz_corpus >/dev/null
corpus="$root/tests/fuzz/corpus"
[ -d "$corpus" ] && find "$corpus" -type f ! -name 'found-*' -delete
"$root/build/gcc/tests/fuzz/make_fuzz_corpus" "$corpus"
echo "fuzz seed corpus written to $corpus"
