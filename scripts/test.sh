#!/usr/bin/env bash
# Builds the project and runs every test twice: built with g++, then with
# clang++ under AddressSanitizer and UndefinedBehaviorSanitizer (both replay
# the stored fuzz corpus). Then it builds the libFuzzer programs and runs
# each for a bounded time (CFG2XCF_FUZZ_SECONDS, 30 by default), all at
# once; any finding fails the run. Last it cross-builds the Windows
# executable and the tests, runs them under Wine, and checks that the
# executable converts like the Linux one and that its options work as on
# Linux.
# It prints a few lines per build: ctest's totals, each failing test with the
# end of its output and each skipped test with its reason (or the errors of
# a build that failed). Everything the builds and tests print goes to
# build/test.log. The exit status is non-zero when a build or a test fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scripts/install-deps.sh || exit 1

log=build/test.log
step=build/test-step.log
mkdir -p build
: >"$log"
echo "full log: $log"

# run TITLE COMMAND...: runs the command with its output added to the log,
# and keeps that output in $step too.
run() {
  local title=$1 status
  shift
  echo "=== $title: $*" >>"$log"
  "$@" >"$step" 2>&1
  status=$?
  cat "$step" >>"$log"
  return $status
}

# test_output NUMBER: the output of a test of the last verbose ctest run.
test_output() { sed -n "s/^$1: //p" "$step"; }

# summarise_tests: ctest's totals, then each failing test with the end of its
# output and each skipped test with its reason.
summarise_tests() {
  local number name reason
  grep -E '^[0-9]+% tests passed|^No tests were found' "$step"
  while read -r number name; do
    echo "FAILED $name"
    test_output "$number" | tail -n 40 | sed 's/^/    /'
  done < <(sed -n '/^The following tests FAILED:/,/^$/s/^[[:space:]]*\([0-9][0-9]*\) - \(.*\)$/\1 \2/p' "$step")
  while read -r number name; do
    reason=$(test_output "$number" | sed -n '/: Skipped$/,/\[  SKIPPED \]/{/: Skipped$/d;/\[  SKIPPED \]/d;p}')
    echo "did not run: $name${reason:+: $reason}"
  done < <(sed -n '/^The following tests did not run:/,/^$/s/^[[:space:]]*\([0-9][0-9]*\) - \(.*\)$/\1 \2/p' "$step")
}

jobs=$(nproc)
failed=false
for preset in gcc clang-asan clang-fuzz; do
  started=$SECONDS
  if ! run "$preset" cmake --preset "$preset"; then
    echo "=== $preset: configuring FAILED"
    tail -n 20 "$step"
    failed=true
    continue
  fi
  if ! run "$preset" cmake --build --preset "$preset" -j "$jobs"; then
    echo "=== $preset: build FAILED"
    grep -A 20 '^FAILED: ' "$step" | head -n 60
    failed=true
    continue
  fi
  built=$((SECONDS - started))
  run "$preset" ctest --preset "$preset" -j "$jobs" --no-tests=error --verbose || failed=true
  echo "=== $preset: built in $built s, tested in $((SECONDS - started - built)) s"
  summarise_tests
done

# The Windows build, cross-built with its tests, which run under Wine in a
# fresh Wine session. The converter of the mingw preset (what users get)
# must be a GUI program importing only Windows' own DLLs, and convert a set
# of client folders byte for byte as the Linux converter of the gcc build
# does.
started=$SECONDS
if run mingw cmake --preset mingw && run mingw cmake --build --preset mingw -j "$jobs" &&
  run mingw-tests cmake --preset mingw-tests &&
  run mingw-tests cmake --build --preset mingw-tests -j "$jobs"; then
  built=$((SECONDS - started))
  # Now and then, with many programs starting at once, Wine ends one with
  # status 1 before it reaches main (no output at all): a test that fails
  # runs once more, and only a second failure counts.
  run mingw-tests tests/windows/wine_session.sh \
    ctest --preset mingw-tests -j "$jobs" --no-tests=error --verbose --repeat until-pass:2 ||
    failed=true
  echo "=== mingw: built in $built s (converter and tests), tested under Wine in $((SECONDS - started - built)) s"
  summarise_tests
  compared=$SECONDS
  if run windows bash tests/windows/check_executable.sh build/mingw/bin/cfg2xcf.exe &&
    run windows env CFG2XCF_LINUX="$PWD/build/gcc/src/cfg2xcf" \
      CFG2XCF_WINDOWS="$PWD/build/mingw/bin/cfg2xcf.exe" SOURCE_DIR="$PWD" \
      tests/windows/wine_session.sh bash tests/windows/compare_with_linux.sh; then
    result=$(tail -n 1 "$step")
  else
    result="FAILED"
    tail -n 20 "$step"
    failed=true
  fi
  echo "=== mingw: cfg2xcf.exe checked and compared with the Linux converter under Wine in $((SECONDS - compared)) s: $result"
else
  echo "=== mingw: build FAILED"
  { grep -A 20 '^FAILED: ' "$step" || tail -n 20 "$step"; } | head -n 60
  failed=true
fi
rm -f "$step"
! $failed
