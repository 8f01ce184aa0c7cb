#!/usr/bin/env bash
# Regenerates the sample client folder sample/ with the project's own legacy
# file writer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" tests
cmake --preset gcc -S "$root" >/dev/null
cmake --build --preset gcc --target make_sample_folder >/dev/null
rm -rf "$root/sample"
"$root/build/gcc/scripts/make_sample_folder" "$root/sample"
echo "sample client folder written to $root/sample"
