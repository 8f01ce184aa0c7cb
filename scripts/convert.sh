#!/usr/bin/env bash
# Builds the converter and runs it in a client folder, then shows what
# changed there. Without an argument it converts a fresh scratch copy of the
# sample client folder (build/sample-run), leaving sample/ itself as it is.
# Usage: scripts/convert.sh [CLIENT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
cmake --preset gcc -S "$root" >/dev/null
cmake --build --preset gcc --target cfg2xcf >/dev/null

if [ $# -ge 1 ]; then
  folder=$(cd "$1" && pwd)
else
  folder="$root/build/sample-run"
  rm -rf "$folder"
  cp -r "$root/sample" "$folder"
fi

list() { (cd "$folder" && find . -mindepth 1 -type f | sort); }
before=$(list)
(cd "$folder" && "$root/build/gcc/src/cfg2xcf")
after=$(list)
echo "converted in $folder:"
diff <(echo "$before") <(echo "$after") | sed -n 's/^< \.\//  removed /p; s/^> \.\//  written /p' || true
