#!/usr/bin/env bash
# Runs one libFuzzer program for a bounded time, starting from a copy of its
# stored corpus so that the repository stays as it is.
# Usage: run_fuzzer.sh FUZZER CORPUS SECONDS WORK
#   WORK is emptied, then receives corpus/ (the copy, with every input the
#   run adds) and artifacts/ (the input of any finding); it stays for
#   inspection. Extra libFuzzer flags may come in FUZZ_FLAGS.
# Limits: no input may take over one second or 2 GiB of memory, no single
# allocation over 512 MiB, and leaks are findings. Any finding makes the
# exit status non-zero.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 FUZZER CORPUS SECONDS WORK" >&2; exit 2; }
fuzzer=$1 corpus=$2 seconds=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$corpus"/* "$work/corpus/"

# The targets' scratch folders go to a memory file system where there is
# one: documents are stored durably, and syncs to a disk would make every
# input wait for it.
scratch_parent=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/cfg2xcf-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# shellcheck disable=SC2086 # FUZZ_FLAGS holds separate flags
"$fuzzer" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -detect_leaks=1 -max_len=8192 -dict="$here/cfg2xcf.dict" -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" ${FUZZ_FLAGS:-} "$work/corpus"
