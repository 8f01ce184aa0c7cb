#!/usr/bin/env bash
# The Windows converter is a GUI-subsystem program (no console window opens
# when the client's installer starts it) and imports no DLL beyond
# KERNEL32.dll and msvcrt.dll, which every Windows has: it is linked
# statically.
# Usage: tests/windows/check_executable.sh CFG2XCF_EXE
set -euo pipefail
exe=${1:?path of cfg2xcf.exe}
fail() { echo "FAIL: $exe: $*" >&2; exit 1; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
subsystem=$(sed -n 's/^Subsystem[[:space:]].*(\(.*\))$/\1/p' <<<"$headers")
[ "$subsystem" = "Windows GUI" ] || fail "subsystem '$subsystem', not Windows GUI"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | LC_ALL=C sort | paste -sd ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll" ] || fail "imports $imports"
echo "$exe: Windows GUI, imports $imports"
