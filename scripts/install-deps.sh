#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is
# missing. Needs root (or sudo) only when something must be installed.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libxml2-utils
  libbenchmark-dev)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
