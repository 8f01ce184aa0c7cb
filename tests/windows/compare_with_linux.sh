#!/usr/bin/env bash
# Converts the same client folders with the Linux converter and with the
# Windows one under Wine, and requires the resulting folders to be
# identical: the same names, the same kinds of entry, the same bytes. The
# folders are the shipped sample, each stored client configuration and
# playlist window input of the fuzz corpus (damaged ones among them), and
# folders of names the two systems treat differently (letter case, short
# names, a directory named like a legacy file, colliding output names).
# Both converters must exit 0 and print nothing. Then the options for
# support staff are checked on the Windows executable as on the Linux one.
#
# Needs CFG2XCF_LINUX (the Linux cfg2xcf), CFG2XCF_WINDOWS (cfg2xcf.exe) and
# SOURCE_DIR (the project's source tree); runs inside a Wine session of
# tests/windows/wine_session.sh. EXPECTED_CODE_PAGE, when set, is the code
# page the session must run with. WINE_LOADER names Wine's 64-bit loader when
# it is not in /usr/lib/wine.
set -euo pipefail
linux=${CFG2XCF_LINUX:?path of the Linux cfg2xcf}
windows=${CFG2XCF_WINDOWS:?path of cfg2xcf.exe}
source_dir=${SOURCE_DIR:?path of the source tree}
: "${WINEPREFIX:?run this through tests/windows/wine_session.sh}"
wine=${WINE_LOADER:-/usr/lib/wine/wine64}
corpus=$source_dir/tests/fuzz/corpus
# shellcheck source=../lib.sh
source "$source_dir/tests/lib.sh"
new_work_folder

cases=$work/cases
mkdir -p "$cases"

# The shipped sample folder.
cp -r "$source_dir/sample" "$cases/sample"

# Each stored client configuration as jarvui.cfg beside a copy of the sample
# presets; every stored playlist window input as a preset of one folder.
for input in "$corpus"/client_config/*; do
  folder=$cases/config-$(basename "$input")
  mkdir -p "$folder"
  cp "$input" "$folder/jarvui.cfg"
  cp -r "$source_dir/sample/userpresets" "$folder/"
done
mkdir -p "$cases/presets/userpresets"
for input in "$corpus"/playlist_window/*; do
  cp "$input" "$cases/presets/userpresets/$(basename "$input").cfg"
done
# The NaN opacity of no-number-opacity (the float bytes 00 00 c0 7f) once
# more with its sign bit set: the C runtimes print such a NaN differently.
negative=$cases/presets/userpresets/negative-nan-opacity.cfg
cp "$corpus/playlist_window/no-number-opacity" "$negative"
nan_at=$(LC_ALL=C grep -obUaP '\x00\x00\xc0\x7f' "$negative" | head -n 1 | cut -d: -f1)
[ -n "$nan_at" ] || fail "no NaN opacity in no-number-opacity"
printf '\xff' | dd of="$negative" bs=1 seek=$((nan_at + 3)) conv=notrunc status=none

# Names only an exact, case-sensitive ".cfg" ending selects: Windows' own
# matching would also return x.CFG and a.cfgx (through its short name). A
# folder named like a legacy file is left alone. Two presets whose outputs
# would share a name stay as they are.
preset=$source_dir/sample/userpresets/default.cfg
mkdir -p "$cases/names/userpresets/d.cfg"
cp "$source_dir/sample/jarvui.cfg" "$cases/names/"
for name in x.CFG a.cfgx a.cfg~ a.cfg.cfg a.xcf.cfg kept.cfg; do
  cp "$preset" "$cases/names/userpresets/$name"
done
# Names that differ in letter case alone, which Windows cannot tell apart:
# both stay, as their documents would share a name.
mkdir -p "$cases/case-pair/userpresets"
cp "$preset" "$cases/case-pair/userpresets/p.cfg"
cp "$preset" "$cases/case-pair/userpresets/P.cfg"
mkdir -p "$cases/jarvui-folder/jarvui.cfg" "$cases/jarvui-folder/userpresets"
cp "$preset" "$cases/jarvui-folder/userpresets/p.cfg"

# An older output is replaced; a folder named like an output is not.
cp -r "$source_dir/sample" "$cases/older-output"
printf 'older\n' >"$cases/older-output/jarvui.xcf"
printf 'older\n' >"$cases/older-output/userpresets/party.xcf"
mkdir "$cases/older-output/userpresets/narrow.xcf"

# Damaged files: wrong signatures, a cut file, empty files.
mkdir -p "$cases/damaged/userpresets"
printf 'NOTJARVUICFG1001' >"$cases/damaged/jarvui.cfg"
printf 'JARVCLIENTCONTROL_PLAYLIST10' >"$cases/damaged/userpresets/old-signature.cfg"
head -c 100 "$preset" >"$cases/damaged/userpresets/cut.cfg"
: >"$cases/damaged/userpresets/empty.cfg"
mkdir -p "$cases/empty-config"
: >"$cases/empty-config/jarvui.cfg"

# Preset names from several scripts, none of them all in one code page:
# Latin letters beyond code page 1252, Cyrillic, CJK and an emoji beyond
# the Basic Multilingual Plane, in a folder whose own name holds such
# letters. Wine keeps names in UTF-8 on the Linux side, as Linux does.
script_names="Müller-設定"
mkdir -p "$cases/$script_names/userpresets"
cp "$source_dir/sample/jarvui.cfg" "$cases/$script_names/"
for name in Łódź 日本 Привет Müller Zoë 😀; do
  cp "$preset" "$cases/$script_names/userpresets/$name.cfg"
done

# An empty folder and a folder with an empty userpresets folder.
mkdir -p "$cases/empty" "$cases/no-presets/userpresets"

# run_in FOLDER COMMAND...: runs the converter in FOLDER; it must exit 0 and
# print nothing. Output goes to a file, never a pipe: Wine's helpers keep an
# inherited pipe open for seconds.
run_in() {
  local folder=$1 status=0
  shift
  (cd "$folder" && guarded "$@" >"$work/output" 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "$(ended "$status") from $* in $folder"
  [ ! -s "$work/output" ] || fail "$* printed in $folder: $(head -c 500 "$work/output")"
}

# listing FOLDER: every entry below FOLDER with its kind, sorted.
listing() { (cd "$1" && find . -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort); }

# The code page the session was asked for (EXPECTED_CODE_PAGE), as the
# registry holds it: a locale Wine could not load would give the default
# silently.
if [ -n "${EXPECTED_CODE_PAGE:-}" ]; then
  code_page=$(cd "$work" && guarded "$wine" reg query \
    'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>&1 |
    sed -n 's/^ *ACP *REG_SZ *\([0-9]*\).*/\1/p')
  [ "$code_page" = "$EXPECTED_CODE_PAGE" ] ||
    fail "the Wine session runs with code page '$code_page', not $EXPECTED_CODE_PAGE"
fi

compared=0
for case_folder in "$cases"/*/; do
  name=$(basename "$case_folder")
  cp -r "$case_folder" "$work/linux-$name"
  cp -r "$case_folder" "$work/windows-$name"
  run_in "$work/linux-$name" "$linux"
  run_in "$work/windows-$name" "$wine" "$windows"
  [ "$(listing "$work/linux-$name")" = "$(listing "$work/windows-$name")" ] ||
    fail "$name: the folders differ: $(diff <(listing "$work/linux-$name") \
      <(listing "$work/windows-$name") | head -n 20)"
  diff -r "$work/linux-$name" "$work/windows-$name" >/dev/null ||
    fail "$name: file contents differ: $(diff -rq "$work/linux-$name" "$work/windows-$name" |
      head -n 20)"
  compared=$((compared + 1))
done

# A dry run named such a folder on the command line prints the same lines
# as on Linux, names and all, but for the folder separator.
dry_run() {
  local status=0
  (cd "$cases" && guarded "$@" --dry-run "$script_names" >"$work/dry-run" 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "$(ended "$status") from $* --dry-run $script_names"
  tr '\\' / <"$work/dry-run"
}
linux_lines=$(dry_run "$linux")
windows_lines=$(dry_run "$wine" "$windows")
[ "$windows_lines" = "$linux_lines" ] ||
  fail "--dry-run $script_names under Wine printed:"$'\n'"$windows_lines"$'\n'"on Linux:"$'\n'"$linux_lines"
grep -q '^would convert userpresets/😀.cfg to userpresets/😀.xcf$' <<<"$windows_lines" ||
  fail "--dry-run $script_names: no line for 😀.cfg: $windows_lines"

# The options for support staff, with the same checks as on Linux, in the
# same Wine session.
CFG2XCF_LAUNCHER=$wine CFG2XCF=$windows SAMPLE_FOLDER=$source_dir/sample \
  bash "$source_dir/tests/app/converter_options_test.sh" >"$work/options" 2>&1 ||
  fail "options under Wine: $(tail -n 20 "$work/options")"
echo "$compared folders converted identically; the options work as on Linux"
