#!/usr/bin/env bash
# Runs one libFuzzer program, starting from a copy of its stored corpus so
# that the repository stays as it is.
# Usage: run_fuzzer.sh FUZZER CORPUS BOUND WORK
#   BOUND ends the run: -runs=N after N inputs (the tests' bound: an amount
#   of work, the same on a loaded machine as on an idle one) or
#   -max_total_time=SECONDS (for a person fuzzing for as long as they like).
#   WORK is emptied, then receives corpus/ (the copy, with every input the
#   run adds) and artifacts/ (the input of any finding); it stays for
#   inspection. Extra libFuzzer flags may come in FUZZ_FLAGS.
# Limits: no input may take over 2 GiB of memory, no single allocation over
# 512 MiB, and leaks are findings. An input still running after
# $hang_seconds s is taken for a hang: every input takes well under a second
# on 2 cores, so that limit tells a hang from a loaded machine. Any finding
# makes the exit status non-zero.
set -euo pipefail
if [ $# -ne 4 ] || ! [[ $3 =~ ^-(runs|max_total_time)=[0-9]+$ ]]; then
  echo "usage: $0 FUZZER CORPUS -runs=N|-max_total_time=SECONDS WORK" >&2
  exit 2
fi
fuzzer=$1 corpus=$2 bound=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
hang_seconds=60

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
# libFuzzer's exit status for an input that outlived -timeout.
timed_out=70
status=0
# shellcheck disable=SC2086 # FUZZ_FLAGS holds separate flags
"$fuzzer" "$bound" -timeout="$hang_seconds" -timeout_exitcode="$timed_out" -rss_limit_mb=2048 \
  -malloc_limit_mb=512 -detect_leaks=1 -max_len=8192 -dict="$here/cfg2xcf.dict" \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" ${FUZZ_FLAGS:-} "$work/corpus" ||
  status=$?
if [ "$status" -eq "$timed_out" ]; then
  echo "FAIL: an input still running after $hang_seconds s (a hang?): $(ls "$work/artifacts")" >&2
fi
exit "$status"
