#!/usr/bin/env bash
# The manual page describes the converter that was built: the options it
# lists, each with its operand, are those of --help, its version is that of
# --version, and groff reads it without a warning.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
manual=${MANUAL_PAGE:?path of the configured manual page}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# The option lines of --help ("  --print FILE        write the ...",
# "  -h, --help          show ..."): the option, its short form if any, and
# its operand.
help_options=$("$converter" --help |
  sed -n 's/^  \(-[A-Za-z], \)\{0,1\}\(--[a-z-]*\)\( [[A-Z][^ ]*\)\{0,1\} .*/\1\2\3/p')
# The tags of the OPTIONS section's .TP paragraphs, fonts and quotes taken
# out: `.BR \-\-dry\-run " [\fIFOLDER\fR]"` is "--dry-run [FOLDER]", `.B \-h, \-\-help`
# is "-h, --help".
manual_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$manual" |
  sed -e 's/^\.[A-Z]* //' -e 's/"//g' -e 's/\\f[BIR]//g' -e 's/\\-/-/g' -e 's/  */ /g')
[ -n "$help_options" ] || fail "no option lines in --help"
[ "$manual_options" = "$help_options" ] ||
  fail "options of the manual page:"$'\n'"$manual_options"$'\n'"options of --help:"$'\n'"$help_options"

version=$("$converter" --version)
manual_version=$(sed -n 's/^\.TH CFG2XCF 1 "[^"]*" "\([^"]*\)".*/\1/p' "$manual")
[ "$manual_version" = "$version" ] || fail "manual page of '$manual_version', converter '$version'"

warnings=$(groff -man -ww -z "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
echo "manual page: $(wc -l <<<"$help_options") options as in --help, $version"
