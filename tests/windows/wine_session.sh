#!/usr/bin/env bash
# Runs a command (ctest, a test script) in a fresh Wine session made for
# running Windows programs quickly and without hangs, and returns its exit
# status. WINEPREFIX and WINEDEBUG=-all are exported to the command.
#
# The prefix is new, in a temporary folder, so no earlier run's state
# counts. Every set-up step has its output on /dev/null: Wine's helper
# processes inherit the output of whoever starts them and keep it open for
# seconds after the last program ends (ctest, reading through a pipe, would
# wait that long per test), and one started with a pipe while a persistent
# server runs can hold its reader for ever. The persistent server and the
# warm-up leave nothing for a program under test to start.
#
# WINE_LOADER and WINE_SERVER name Wine's 64-bit loader and server when they
# are not in /usr/lib/wine; WINE_LOCALE the locale of the session (below).
# Usage: tests/windows/wine_session.sh COMMAND [ARGUMENT...]
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
wine=${WINE_LOADER:-/usr/lib/wine/wine64}
wineserver=${WINE_SERVER:-/usr/lib/wine/wineserver64}

session=$(mktemp -d) || exit 1
export WINEPREFIX=$session/prefix WINEDEBUG=-all
# Wine keeps file names on the Linux side in the locale's character set,
# and takes the Windows code page from the locale: UTF-8 keeps every name
# as Linux holds it, and C.UTF-8 gives code page 1252. WINE_LOCALE names
# another locale (LOCPATH may name where it was built).
export LC_ALL=${WINE_LOCALE:-C.UTF-8} LANG=${WINE_LOCALE:-C.UTF-8}
# The server goes before the folder that holds its prefix.
trap '"$wineserver" -k >/dev/null 2>&1; rm -rf "$session"' EXIT

if ! "$wine" wineboot -i >/dev/null 2>&1; then
  echo "$0: Wine cannot make a prefix ($wine wineboot -i failed)" >&2
  exit 1
fi
"$wineserver" -w >/dev/null 2>&1
"$wineserver" -p >/dev/null 2>&1
"$wine" cmd /c exit 0 >/dev/null 2>&1

"$@"
