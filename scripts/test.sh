#!/usr/bin/env bash
# Builds the project and runs every test twice: built with g++, then with
# clang++ under AddressSanitizer and UndefinedBehaviorSanitizer (both replay
# the stored fuzz corpus). Then it builds the libFuzzer programs and runs
# each for a bounded time (CFG2XCF_FUZZ_SECONDS, 30 by default), all at
# once; any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
for preset in gcc clang-asan clang-fuzz; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
