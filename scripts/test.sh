#!/usr/bin/env bash
# The test command: builds the project and runs its tests in stages, after
# installing the packages those stages need. `scripts/test.sh --help` (the
# usage text below) says what each stage does, what the command prints and
# where the logs are.
# shellcheck disable=SC2317 # run_stage calls the stage_* functions by name
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

all_stages=(gcc clang-asan fuzz windows release)
logs=$PWD/build/test-logs

usage() {
  cat <<EOF
Usage: scripts/test.sh [STAGE...]
Builds cfg2xcf and runs its tests in stages: the STAGEs named, or all five,
always in this order:
  gcc         the g++ build (preset gcc) and every test, the stored fuzz
              corpus replayed among them
  clang-asan  the same with clang++, AddressSanitizer and
              UndefinedBehaviorSanitizer (preset clang-asan)
  fuzz        the libFuzzer programs (preset clang-fuzz), each run from a copy
              of its stored corpus through a fixed number of inputs; a finding fails
  windows     cfg2xcf.exe and the tests cross-built with MinGW-w64 (presets
              mingw and mingw-tests); the tests run under Wine, where a test
              that fails runs once more; cfg2xcf.exe must be a GUI program
              importing only Windows' own DLLs, and convert a set of client
              folders byte for byte as the Linux converter does (that of the
              gcc stage, else the release preset's, built for it), under
              the code pages 1252 and 932 alike, and take the support
              options as on Linux
  release     tests/release/release_test.sh: builds the release artifacts
              into dist/ and checks them
First it installs the Debian packages these stages need and lack
(scripts/install-deps.sh; installing needs root or sudo).

Each stage prints a line when it starts and when it ends, with its build and
test times and its tests passed, failed and skipped; between them ctest's
totals, each failing test with the end of its output and each skipped test
with its reason, or the errors of a build that failed. Everything the
stage's commands print is in $logs/STAGE.log. The last line is the
verdict: that every stage passed, or which stages failed, on what (the
tests by name, a build) and where their logs are. The line before it totals
the tests of all stages: "tests: N passed, N failed".
Exit status: 0 when every stage passed, 1 when one failed, 2 for an unknown
stage.
EOF
}

# is_stage NAME: whether NAME is a stage's.
is_stage() {
  local stage
  for stage in "${all_stages[@]}"; do [ "$stage" != "$1" ] || return 0; done
  return 1
}

unknown=()
for argument in "$@"; do
  case $argument in
    --help | -h) usage; exit 0 ;;
  esac
  is_stage "$argument" || unknown+=("$argument")
done
if [ ${#unknown[@]} -gt 0 ]; then
  echo "test.sh: unknown stage:$(printf " '%s'" "${unknown[@]}")" >&2
  echo "usage: $0 [--help] [STAGE...]   (STAGE: ${all_stages[*]})" >&2
  exit 2
fi
# The stages to run, in their order, and the others.
stages=() not_run=()
for stage in "${all_stages[@]}"; do
  if [ $# -eq 0 ] || [[ " $* " == *" $stage "* ]]; then
    stages+=("$stage")
  else
    not_run+=("$stage")
  fi
done

# The package groups of scripts/install-deps.sh the stages need.
groups=()
for stage in "${stages[@]}"; do
  case $stage in
    gcc | clang-asan | fuzz) groups+=(tests) ;;
    *) groups+=("$stage") ;;
  esac
done
if ! scripts/install-deps.sh "${groups[@]}"; then
  echo "FAILED: installing the packages the stages need (scripts/install-deps.sh ${groups[*]})"
  exit 1
fi

mkdir -p "$logs"
step=$(mktemp) || exit 1
trap 'rm -f "$step"' EXIT
jobs=$(nproc)

# joined ITEM...: the items separated by commas.
joined() {
  local items
  items=$(printf '%s, ' "$@")
  echo "${items%, }"
}

# duration SECONDS: "42 s", "3 min 05 s".
duration() {
  if [ "$1" -lt 120 ]; then
    echo "$1 s"
  else
    printf '%d min %02d s\n' $(($1 / 60)) $(($1 % 60))
  fi
}

# The state of the running stage: its log, when its last build ended, its
# test counts, its failing tests and what else failed (a configuration, a
# build, an install).
log='' built_at='' passed=0 failed=0 skipped=0 failures=() problem=
# The Linux converter the windows stage compares cfg2xcf.exe with: that of
# the gcc stage when this run built it.
linux_converter=

# run COMMAND...: runs the command with its output added to the stage's log,
# after a line naming it, and kept in $step too. $output_line is the line of
# the log where that output starts.
run() {
  local status
  echo "=== $*" >>"$log"
  output_line=$(($(wc -l <"$log") + 1))
  "$@" >>"$log" 2>&1
  status=$?
  [ -z "$(tail -c 1 "$log")" ] || echo >>"$log"
  tail -n "+$output_line" "$log" >"$step"
  return "$status"
}

# step_failed WHAT: records that WHAT, the last command run, failed and
# prints its errors; fails.
step_failed() {
  problem=$1
  echo "$problem FAILED (from $log:$output_line):"
  { grep -E -A 20 '^(FAILED: |CMake Error)' "$step" || tail -n 20 "$step"; } | head -n 60 |
    sed 's/^/    /'
  return 1
}

# build PRESET [BUILD-ARGUMENT...]: configures and builds the preset.
build() {
  local preset=$1
  shift
  run cmake --preset "$preset" || step_failed "configuring $preset" || return
  run cmake --build --preset "$preset" -j "$jobs" "$@" || step_failed "building $preset" || return
  built_at=$SECONDS
}

# test_output NUMBER: the output of a test of the last verbose ctest run.
test_output() { sed -n "s/^$1: //p" "$step"; }

# listed HEADING: the tests ctest lists under that heading, "NUMBER NAME" a line.
listed() {
  sed -n "/^$1\$/,/^\$/s/^[[:space:]]*\([0-9][0-9]*\) - \(.*\)\$/\1 \2/p" "$step"
}

# summarise_tests STATUS: after a verbose ctest run that exited with
# STATUS, prints ctest's totals, each failing test with the end of its
# output and each skipped test with its reason, and adds them to the
# stage's counts.
summarise_tests() {
  local status=$1 totals number name reason ran failing
  totals=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$' "$step" | tail -n 1)
  if [ -z "$totals" ]; then
    problem="ctest ran no tests or stopped before its totals"
    echo "$problem (from $log:$output_line):"
    tail -n 20 "$step" | sed 's/^/    /'
    return
  fi
  echo "$totals"
  ran=${totals##* } failing=${totals#*passed, }
  failing=${failing%% *}
  while read -r number name; do
    echo "FAILED $name: its output is on the lines starting \"$number: \" in $log"
    test_output "$number" | tail -n 40 | sed 's/^/    /'
    failures+=("${name% (Failed)}")
  done < <(listed 'The following tests FAILED:')
  while read -r number name; do
    reason=$(test_output "$number" | sed -n '/: Skipped$/,/\[  SKIPPED \]/{/: Skipped$/d;/\[  SKIPPED \]/d;p}')
    echo "did not run: $name${reason:+: $reason}"
    skipped=$((skipped + 1))
    ran=$((ran - 1))
  done < <(listed 'The following tests did not run:')
  passed=$((passed + ran - failing))
  failed=$((failed + failing))
  if [ "$status" -ne 0 ] && [ "$failing" -eq 0 ]; then
    problem="ctest ended with status $status"
  fi
}

# check NAME COMMAND...: runs a check that counts as one test of the stage,
# then prints the last line of its output, or the end of it when it fails.
check() {
  local name=$1
  shift
  if run "$@"; then
    echo "passed $name: $(tail -n 1 "$step")"
    passed=$((passed + 1))
  else
    echo "FAILED $name: its output is in $log from line $output_line"
    tail -n 20 "$step" | sed 's/^/    /'
    failed=$((failed + 1))
    failures+=("$name")
  fi
}

# test_preset PRESET: runs the tests of the preset's build.
test_preset() {
  run ctest --preset "$1" -j "$jobs" --no-tests=error --verbose
  summarise_tests $?
}

stage_gcc() {
  build gcc || return
  linux_converter=$PWD/build/gcc/src/cfg2xcf
  test_preset gcc
}

stage_clang_asan() { build clang-asan && test_preset clang-asan; }

stage_fuzz() { build clang-fuzz && test_preset clang-fuzz; }

# The Windows converter (preset mingw, installed as users get it) and the
# tests (preset mingw-tests) run under Wine, in a fresh Wine session each.
stage_windows() {
  local shipped=$PWD/build/mingw-install
  build mingw && build mingw-tests || return
  if [ -z "$linux_converter" ]; then
    build release --target cfg2xcf || return
    linux_converter=$PWD/build/release/bin/cfg2xcf
  fi
  # The converter checked is the one users get: installed, stripped.
  rm -rf "$shipped"
  run cmake --install build/mingw --strip --prefix "$shipped" ||
    step_failed "installing the mingw build" || return
  # Now and then, with many programs starting at once, Wine ends one with
  # status 1 before it reaches main (no output at all): a test that fails
  # runs once more, and only a second failure counts.
  run tests/windows/wine_session.sh \
    ctest --preset mingw-tests -j "$jobs" --no-tests=error --verbose --repeat until-pass:2
  summarise_tests $?
  check check_executable.sh bash tests/windows/check_executable.sh "$shipped/bin/cfg2xcf.exe" \
    "$(scripts/project-version.sh build/mingw)"
  compare_with_linux compare_with_linux.sh
  # Once more with the Japanese code page 932 in place of 1252: no name may
  # depend on the code page. Wine takes it from the locale, built here.
  run mkdir -p build/locales || step_failed "making build/locales" || return
  run localedef -i ja_JP -f UTF-8 build/locales/ja_JP.UTF-8 ||
    step_failed "building the locale ja_JP.UTF-8" || return
  compare_with_linux "compare_with_linux.sh (code page 932)" LOCPATH="$PWD/build/locales" \
    WINE_LOCALE=ja_JP.UTF-8 EXPECTED_CODE_PAGE=932
}

# compare_with_linux NAME [VARIABLE=VALUE...]: the check NAME, which
# compares the installed cfg2xcf.exe ($shipped of stage_windows) with the
# Linux converter in a Wine session given the variables.
compare_with_linux() {
  local name=$1
  shift
  check "$name" env "$@" CFG2XCF_LINUX="$linux_converter" \
    CFG2XCF_WINDOWS="$shipped/bin/cfg2xcf.exe" SOURCE_DIR="$PWD" \
    tests/windows/wine_session.sh bash tests/windows/compare_with_linux.sh
}

stage_release() {
  check release_test.sh bash tests/release/release_test.sh
}

# The verdict's parts: each stage that passed, and each that failed with
# what failed and its log.
passed_stages=() failed_stages=()
total_passed=0 total_failed=0 total_skipped=0
started_all=$SECONDS

# run_stage STAGE: runs the stage between its start and end lines and
# records its result.
run_stage() {
  local stage=$1 started=$SECONDS outcome=passed times what counts
  log=$logs/$stage.log built_at='' passed=0 failed=0 skipped=0 failures=() problem=
  : >"$log"
  echo "=== $stage: started at $(date +%T); log: $log"
  "stage_${stage//-/_}"

  times="in $(duration $((SECONDS - started)))"
  if [ -n "$built_at" ]; then
    times+=" (built in $(duration $((built_at - started))), tested in $(duration $((SECONDS - built_at))))"
  fi
  what=$problem
  if [ ${#failures[@]} -gt 0 ]; then
    what+="${what:+; }tests $(joined "${failures[@]:0:10}")"
    [ ${#failures[@]} -le 10 ] || what+=" and $((${#failures[@]} - 10)) more"
  fi
  if [ -n "$what" ] || [ "$failed" -gt 0 ]; then
    outcome=FAILED
    failed_stages+=("$stage (${what:-failed tests}; log $log)")
  else
    passed_stages+=("$stage")
  fi
  counts="$passed passed, $failed failed, $skipped skipped"
  echo "=== $stage: $outcome $times: $counts${what:+; failed: $what}; log: $log"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
}

# "gcc, fuzz (not run: clang-asan, windows, release)": the stages this run runs.
what_runs="$(joined "${stages[@]}")${not_run[*]:+ (not run: $(joined "${not_run[@]}"))}"
echo "stages: $what_runs; logs in $logs/"
for stage in "${stages[@]}"; do
  run_stage "$stage"
done

echo "tests: $total_passed passed, $total_failed failed"
if [ ${#failed_stages[@]} -eq 0 ]; then
  echo "PASSED: $what_runs in $(duration $((SECONDS - started_all)));" \
    "$total_skipped tests skipped; logs in $logs/"
  exit 0
fi
echo "FAILED: $(joined "${failed_stages[@]}")${passed_stages[*]:+; passed: $(joined "${passed_stages[@]}")}"
exit 1
