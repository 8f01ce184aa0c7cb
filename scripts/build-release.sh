#!/usr/bin/env bash
# Builds targets of the release preset (g++, optimised, no tests) in
# build/release, after installing what building the converter needs. It
# prints nothing when the build works; when configuring or building fails,
# it prints what CMake and the compiler said (without Ninja's progress
# lines) on standard error and exits 1.
# Usage: scripts/build-release.sh TARGET...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: $0 TARGET..." >&2; exit 2; }

"$root/scripts/install-deps.sh" converter
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# quietly WHAT COMMAND...: runs the command with its output kept in
# $output; when it fails, shows that output and exits.
quietly() {
  local what=$1
  shift
  if ! "$@" >"$output" 2>&1; then
    echo "$(basename "$0"): $what failed:" >&2
    grep -v '^\[[0-9]*/[0-9]*\] ' "$output" >&2 || true
    exit 1
  fi
}

cd "$root"
# Configured once; later builds rerun CMake themselves when a CMakeLists.txt
# changed. A configuration that failed wrote no build.ninja, so it is tried
# again.
[ -f build/release/build.ninja ] || quietly "configuring the preset release" cmake --preset release
quietly "building $* (preset release)" cmake --build --preset release --target "$@"
