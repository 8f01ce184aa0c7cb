#!/usr/bin/env bash
# Starts the converter the way the client's installer does: no arguments, the
# client folder as current directory. It must print nothing, exit 0 and end.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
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
