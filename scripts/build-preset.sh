#!/usr/bin/env bash
# Builds a CMake preset (all its targets, or those named) in build/PRESET,
# configuring it first when it was never configured, or afresh with
# --fresh. It prints nothing when the build works; when configuring or
# building fails, it prints what CMake and the compiler said (without
# Ninja's progress lines) on standard error and exits 1. It installs
# nothing: its callers install what their presets need.
# Usage: scripts/build-preset.sh [--fresh] PRESET [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fresh=()
if [ "${1:-}" = --fresh ]; then
  fresh=(--fresh)
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--fresh] PRESET [TARGET...]" >&2; exit 2; }
preset=$1
shift
targets=()
[ $# -eq 0 ] || targets=(--target "$@")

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

# CMake finds the presets in the current folder.
cd "$root"
# Configured every time, which costs little when nothing changed, so that a
# build folder configured by an older version of the presets takes the
# present ones.
quietly "configuring the preset $preset" cmake --preset "$preset" "${fresh[@]}"
quietly "building the preset $preset${*:+ (targets $*)}" cmake --build --preset "$preset" "${targets[@]}"
