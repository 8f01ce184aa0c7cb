#!/usr/bin/env bash
# Installs the Debian packages a build needs, if any is missing. Needs root
# (or sudo) only when something must be installed.
# Usage: scripts/install-deps.sh [converter|all]
#   converter: what building the converter alone needs (cmake, Ninja, g++).
#   all (the default): also what the tests, the sanitizer and fuzz builds and
#     the benchmarks need: clang with the sanitizer and libFuzzer runtime of
#     its own version, GoogleTest, xmllint and Google Benchmark; and the
#     MinGW-w64 cross compiler with Wine for the Windows build and its check.
set -euo pipefail

case ${1:-all} in
  converter) packages=(cmake ninja-build g++) ;;
  release) packages=(cmake ninja-build g++ g++-mingw-w64-x86-64 wine64 wine lintian zip unzip
    xz-utils groff-base) ;;
  all) packages=(cmake ninja-build g++ clang googletest libxml2-utils libbenchmark-dev
    g++-mingw-w64-x86-64 wine64 wine) ;;
  *) echo "usage: $0 [converter|release|all]" >&2; exit 2 ;;
esac

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
updated=false

# install_missing PACKAGE...: installs those of the packages that are not installed.
install_missing() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  if ! $updated; then
    "${as_root[@]}" apt-get update -qq
    updated=true
  fi
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

install_missing "${packages[@]}"
[ "${1:-all}" = all ] || exit 0

# The sanitizer and libFuzzer runtime must be the one of the clang that
# compiles, which the default clang package picks.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "install-deps.sh: cannot tell the version of clang from: $(clang --version | head -n 1)" >&2
  exit 1
fi
install_missing "libclang-rt-$clang_major-dev"
