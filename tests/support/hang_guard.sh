# shellcheck shell=bash
# Sourced by the test scripts that start the converter: every start is
# guarded by `timeout`, whose limit only tells a hang from a slow or loaded
# machine and is no test of speed. It lies far above any honest run: ten
# times and more the slowest one measured on 2 cores (built with the
# sanitizers, or under Wine). A run that `timeout` ended is reported as a
# hang, not as its exit status 124.

# Seconds a guarded command may run: a start of the converter over a small
# folder, which takes under 1 s on 2 cores even under Wine. A script whose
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
