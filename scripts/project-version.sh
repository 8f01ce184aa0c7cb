#!/usr/bin/env bash
# Prints the project's version (project(VERSION) in CMakeLists.txt) as CMake
# configured it in the build folder given.
# Usage: scripts/project-version.sh BUILD_FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
[ -n "$version" ] || { echo "$0: no project version configured in $1" >&2; exit 1; }
echo "$version"
