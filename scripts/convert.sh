#!/usr/bin/env bash
# Builds the converter and runs it in a client folder, then shows what
# changed there. Usage: scripts/convert.sh CLIENT_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:?usage: scripts/convert.sh CLIENT_FOLDER}
folder=$(cd "$folder" && pwd)

"$root/scripts/install-deps.sh"
cmake --preset gcc -S "$root" >/dev/null
cmake --build --preset gcc --target cfg2xcf >/dev/null

list() { (cd "$folder" && find . -mindepth 1 | sort); }
before=$(list)
(cd "$folder" && "$root/build/gcc/src/cfg2xcf")
after=$(list)
echo "converted in $folder:"
diff <(echo "$before") <(echo "$after") | sed -n 's/^< \.\//  removed /p; s/^> \.\//  written /p'
