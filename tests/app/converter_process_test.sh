#!/usr/bin/env bash
# Starts the converter the way the client's installer does: no arguments, the
# client folder as current directory. It must print nothing, exit 0 and end.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

# An empty folder stays empty.
mkdir "$work/empty"
run_silently "$work/empty"
[ -z "$(ls -A "$work/empty")" ] || fail "empty folder changed"

# FIFOs named like legacy files are left alone and never waited for.
mkdir -p "$work/fifos/userpresets"
mkfifo "$work/fifos/jarvui.cfg" "$work/fifos/userpresets/f.cfg"
run_silently "$work/fifos"
[ -p "$work/fifos/jarvui.cfg" ] && [ -p "$work/fifos/userpresets/f.cfg" ] || fail "FIFO touched"
[ "$(ls -A "$work/fifos")" = $'jarvui.cfg\nuserpresets' ] || fail "files appeared"

# Two names of one preset (hard links) both convert in one run: the delete
# of the first changes the file's link count, not its bytes. Each name gets
# the document the preset gives on its own.
cp -r "$sample" "$work/reference"
run_silently "$work/reference"
cp -r "$sample" "$work/linked"
ln "$work/linked/userpresets/narrow.cfg" "$work/linked/userpresets/slim.cfg"
run_silently "$work/linked"
[ "$(ls -A "$work/linked/userpresets")" = $'default.xcf\nnarrow.xcf\nparty.xcf\nslim.xcf' ] ||
  fail "preset folder with two names of one preset: $(ls -A "$work/linked/userpresets")"
for document in narrow slim; do
  cmp -s "$work/reference/userpresets/narrow.xcf" "$work/linked/userpresets/$document.xcf" ||
    fail "$document.xcf differs from the conversion of narrow.cfg"
done

# Presets whose names reach the longest a name may be (255 bytes) convert,
# and their legacy files go, as any other's: no scratch name outgrows its
# file system. A second run then finds nothing to convert and leaves a
# document the client has saved since as it is.
mkdir -p "$work/long/userpresets"
long_names=()
for bytes in 200 241 242 250 255; do
  name=$(printf '%*s' $((bytes - 4)) '' | tr ' ' "$((bytes % 10))").cfg
  cp "$sample/userpresets/narrow.cfg" "$work/long/userpresets/$name"
  long_names+=("${name%.cfg}")
done
run_silently "$work/long"
for stem in "${long_names[@]}"; do
  [ ! -e "$work/long/userpresets/$stem.cfg" ] || fail "a preset of ${#stem} + 4 bytes stayed"
  [ -s "$work/long/userpresets/$stem.xcf" ] || fail "no document for ${#stem} + 4 bytes"
done
[ "$(ls -A "$work/long/userpresets" | wc -l)" -eq 5 ] || fail "long names: $(ls -A "$work/long/userpresets")"
edited="$work/long/userpresets/${long_names[4]}.xcf"
printf 'saved by the client\r\n' >>"$edited"
cp "$edited" "$work/edited"
run_silently "$work/long"
cmp -s "$edited" "$work/edited" || fail "a second run replaced a document saved since"
