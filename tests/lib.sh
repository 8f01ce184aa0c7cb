# shellcheck shell=bash
# Sourced by the shell tests, after their `set -euo pipefail`: `fail`, a
# work folder removed when the test ends, the hang guard every start of the
# converter goes through, and a run of the converter whose output and exit
# status are kept for the test to check.

# fail MESSAGE...: ends the test with "FAIL: MESSAGE" on standard error.
fail() { echo "FAIL: $*" >&2; exit 1; }

# new_work_folder: sets $work to a new temporary folder, removed with
# everything in it when the test's shell exits.
new_work_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# Every start of the converter is guarded by `timeout`, whose limit only
# tells a hang from a slow or loaded machine and is no test of speed. It
# lies far above any honest run: ten times and more the slowest one
# measured on 2 cores (built with the sanitizers, or under Wine). A run that
# `timeout` ended is reported as a hang, not as its exit status 124.

# Seconds a guarded command may run: a start of the converter over a small
# folder, which takes under 1 s on 2 cores even under Wine. A test whose
# runs take longer sets its own limit, by the same rule.
hang_seconds=60

# guarded COMMAND...: runs COMMAND, ended after $hang_seconds; its exit
# status, 124 if it was ended.
guarded() { timeout "$hang_seconds" "$@"; }

# ended STATUS: how a guarded command ended, for a failure message.
ended() {
  if [ "$1" -eq 124 ]; then
    echo "still running after $hang_seconds s (a hang?)"
  else
    echo "exit status $1"
  fi
}

# run_converter FOLDER [ARGUMENT...]: runs $converter with the arguments in
# FOLDER, guarded, started by $launcher when that is set (Wine's loader for
# cfg2xcf.exe); its standard output lands in $work/out, its standard error
# in $work/err, its exit status in $status (124: it was ended as a hang).
# shellcheck disable=SC2034,SC2154 # $converter is the test's, $status for it
run_converter() {
  local folder=$1
  shift
  status=0
  # shellcheck disable=SC2086 # an unset launcher is no word at all
  (cd "$folder" && guarded ${launcher:-} "$converter" "$@" >"$work/out" 2>"$work/err") ||
    status=$?
}

# run_silently FOLDER: runs the converter in FOLDER without arguments, as the
# client's installer does; the test fails unless the run exits 0 and prints
# nothing.
run_silently() {
  run_converter "$1"
  [ "$status" -eq 0 ] || fail "$(ended "$status") in $1"
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "printed: $(cat "$work/out" "$work/err")"
}

# run_silently_under LIMIT VALUE FOLDER: run_silently with `ulimit LIMIT
# VALUE` (-f 1, -n 24), which holds for that run alone.
run_silently_under() {
  if ! (ulimit "$1" "$2" && run_silently "$3"); then fail "under ulimit $1 $2, in $3"; fi
}
