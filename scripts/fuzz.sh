#!/usr/bin/env bash
# Builds the fuzz programs (preset clang-fuzz) and runs one of them for as
# long as asked, from a copy of its stored corpus; the repository is not
# changed. Inputs the run adds go to build/clang-fuzz/fuzz-runs/TARGET/corpus,
# the input of a finding to build/clang-fuzz/fuzz-runs/TARGET/artifacts.
# Usage: scripts/fuzz.sh TARGET SECONDS
#   TARGET: client_config, playlist_window or conversion_pass.
#   Extra libFuzzer flags may come in FUZZ_FLAGS (for example -jobs=4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets="client_config playlist_window conversion_pass"
if [ $# -ne 2 ] || ! [[ " $targets " == *" $1 "* ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET SECONDS   (TARGET: ${targets// /, })" >&2
  exit 2
fi
target=$1 seconds=$2

"$root/scripts/install-deps.sh" tests
cmake --preset clang-fuzz -S "$root" >/dev/null
cmake --build --preset clang-fuzz --target "fuzz_$target" >/dev/null
exec bash "$root/tests/fuzz/run_fuzzer.sh" "$root/build/clang-fuzz/tests/fuzz/fuzz_$target" \
  "$root/tests/fuzz/corpus/$target" -max_total_time="$seconds" \
  "$root/build/clang-fuzz/fuzz-runs/$target"
