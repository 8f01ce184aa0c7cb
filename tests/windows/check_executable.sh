#!/usr/bin/env bash
# Checks the shipped cfg2xcf.exe (as `cmake --install --strip` puts it):
# - a GUI-subsystem program (no console window opens when the client's
#   installer starts it) that imports no DLL beyond ADVAPI32.dll (the
#   security checks), KERNEL32.dll and msvcrt.dll, which every Windows has:
#   it is linked statically;
# - no debug sections;
# - a version resource that names the product cfg2xcf, with the given
#   version in its file and product version (as text and as the four
#   numbers), a description and a copyright line;
# - exactly one application manifest, well-formed, that runs the program
#   with its caller's rights (asInvoker, no UI access) and names Windows 10
#   among the systems it supports.
# The resources are read back with windres, as resource script text.
# Usage: tests/windows/check_executable.sh CFG2XCF_EXE VERSION
set -euo pipefail
exe=${1:?path of cfg2xcf.exe}
version=${2:-}
[ -n "$version" ] || { echo "usage: $0 CFG2XCF_EXE VERSION" >&2; exit 2; }
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
command -v xmllint >/dev/null || { echo "$0: needs xmllint (package libxml2-utils)" >&2; exit 2; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
subsystem=$(sed -n 's/^Subsystem[[:space:]].*(\(.*\))$/\1/p' <<<"$headers")
[ "$subsystem" = "Windows GUI" ] || fail "$exe: subsystem '$subsystem', not Windows GUI"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | LC_ALL=C sort | paste -sd ' ')
[ "$imports" = "ADVAPI32.dll KERNEL32.dll msvcrt.dll" ] || fail "$exe: imports $imports"

debug=$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug/ { print $2 }' | paste -sd ' ')
[ -z "$debug" ] || fail "$exe: debug sections $debug (not stripped)"

resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>&1) ||
  fail "$exe: no resources: $resources"

# string_value NAME: the text of the version resource's string NAME.
string_value() {
  sed -n "s/^[[:space:]]*VALUE \"$1\", \"\(.*\)\"\$/\1/p" <<<"$resources" | sed 's/""/"/g'
}
[ "$(string_value ProductName)" = cfg2xcf ] ||
  fail "$exe: version resource: ProductName '$(string_value ProductName)', not cfg2xcf"
for name in FileVersion ProductVersion; do
  [ "$(string_value "$name")" = "$version" ] ||
    fail "$exe: version resource: $name '$(string_value "$name")', not $version"
done
for name in FileDescription LegalCopyright; do
  [ -n "$(string_value "$name")" ] || fail "$exe: version resource: no $name"
done
# The same version as four numbers, which windres prints as "1, 2, 0, 0"
# for 1.2.
IFS=. read -r -a numbers <<<"$version"
while [ ${#numbers[@]} -lt 4 ]; do numbers+=(0); done
expected=$(IFS=,; echo "${numbers[*]}")
expected=${expected//,/, }
for field in FILEVERSION PRODUCTVERSION; do
  found=$(sed -n "s/^[[:space:]]*$field //p" <<<"$resources")
  [ "$found" = "$expected" ] || fail "$exe: version resource: $field '$found', not $expected"
done

# Every manifest is a resource of type 24; Windows reads the one of ID 1
# when it starts a program. windres prints its text as a run of quoted C
# strings, a long line cut into several, with the quotes doubled.
manifests=$(grep -c ' 24 /\* RT_MANIFEST \*/$' <<<"$resources" || true)
[ "$manifests" -eq 1 ] || fail "$exe: $manifests manifests, not 1"
quoted=$(sed -n '/^1 24 \/\* RT_MANIFEST \*\/$/,/^END$/p' <<<"$resources" |
  sed -n 's/^[[:space:]]*"\(.*\)"$/\1/p' | tr -d '\n' | sed 's/""/"/g')
manifest=$(printf '%b' "$quoted")
[ -n "$manifest" ] || fail "$exe: the manifest is not of ID 1 or not text"
xmllint --noout - <<<"$manifest" 2>/dev/null || fail "$exe: the manifest is not well-formed XML"
manifest_value() { xmllint --xpath "$1" - <<<"$manifest"; }
level='//*[local-name()="requestedExecutionLevel"]'
[ "$(manifest_value "string($level/@level)")" = asInvoker ] ||
  fail "$exe: manifest: the execution level is not asInvoker"
[ "$(manifest_value "string($level/@uiAccess)")" = false ] ||
  fail "$exe: manifest: uiAccess is not false"
windows10='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
[ "$(manifest_value "count(//*[local-name()=\"supportedOS\"][@Id=\"$windows10\"])")" = 1 ] ||
  fail "$exe: manifest: Windows 10 is not among the supported systems"
supported=$(manifest_value 'count(//*[local-name()="supportedOS"])')
echo "$exe: Windows GUI, imports $imports, no debug sections, version $version, a manifest" \
  "(asInvoker, $supported supported systems)"
