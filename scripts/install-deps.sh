#!/usr/bin/env bash
# Installs the Debian packages a build needs, if any is missing. Needs root
# (or sudo) only when something must be installed.
# Usage: scripts/install-deps.sh [GROUP...]
#   Every group includes what building the converter needs (cmake, Ninja,
#   g++); with no GROUP, all of them.
#   converter: that alone.
#   tests: the g++, sanitizer and fuzz builds with their tests and the
#     benchmarks: clang with the sanitizer and libFuzzer runtime of its own
#     version, GoogleTest, xmllint, Google Benchmark, groff (which checks
#     the manual page), and FUSE with Python's binding (a case-folding file
#     system).
#   windows: the Windows executable and its tests: the MinGW-w64 cross
#     compiler, GoogleTest's sources (built for Windows), Wine to run them,
#     xmllint for the executable's manifest and the locale sources for a
#     second Windows code page.
#   release: the release artifacts and their checks: the MinGW-w64 cross
#     compiler for the Windows zip, zip and unzip, binutils, git (the
#     release's time is its last commit's), lintian, and Wine and xmllint
#     to check the zipped executable.
#   all: every group.
set -euo pipefail

packages=(cmake ninja-build g++)
# add_group GROUP: adds the packages of the group beyond the converter's;
# fails for an unknown group.
add_group() {
  case $1 in
    converter) ;;
    tests) packages+=(clang googletest libxml2-utils libbenchmark-dev groff-base fuse3
      python3-fusepy) ;;
    windows) packages+=(g++-mingw-w64-x86-64 googletest wine64 wine libxml2-utils locales) ;;
    release) packages+=(lintian zip unzip g++-mingw-w64-x86-64 wine64 wine libxml2-utils
      binutils git) ;;
    all) add_group tests && add_group windows && add_group release ;;
    *) return 1 ;;
  esac
}

for group in "${@:-all}"; do
  if ! add_group "$group"; then
    echo "usage: $0 [converter|tests|windows|release|all]..." >&2
    exit 2
  fi
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
updated=false

# install_missing PACKAGE...: installs those of the packages that are not
# installed (each once, however often it is named).
install_missing() {
  local package missing=()
  for package in $(printf '%s\n' "$@" | sort -u); do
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
[[ " ${packages[*]} " == *" clang "* ]] || exit 0

# The sanitizer and libFuzzer runtime must be the one of the clang that
# compiles, which the default clang package picks.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "install-deps.sh: cannot tell the version of clang from: $(clang --version | head -n 1)" >&2
  exit 1
fi
install_missing "libclang-rt-$clang_major-dev"
