#!/usr/bin/env bash
# The support options of the converter, started as a person starts them, on
# copies of the sample folder and of a damaged folder: --dry-run prints the
# right line for each legacy file and changes nothing; --verbose prints the
# same lines while it converts exactly as the run without arguments does;
# --print writes the very document the conversion stores; bad input and
# unknown options get a message, exit status 2 and change nothing; a
# folder without legacy files says so; standard output that takes nothing
# (a full device, a closed pipe) gives a message and exit status 2, for
# every option.
#
# Needs CFG2XCF (the converter) and SAMPLE_FOLDER (the shipped sample).
# CFG2XCF_LAUNCHER, when set, starts the converter (Wine's loader for
# cfg2xcf.exe, whose lines then name files with backslashes). The
# converter's output always goes to files, never to a pipe: Wine's helpers
# may hold a pipe open for seconds.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
launcher=${CFG2XCF_LAUNCHER:-}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

# run FOLDER ARGUMENT...: run_converter, with the standard output as printed
# kept in $work/raw-out and in $work/out with its backslashes turned into
# slashes, and what was run in $ran.
run() {
  local folder=$1
  shift
  ran="$* in $folder"
  run_converter "$folder" "$@"
  mv "$work/out" "$work/raw-out"
  tr '\\' '/' <"$work/raw-out" >"$work/out"
}

# expect STATUS OUT-FILE: the last run's exit status and standard output.
expect() {
  [ "$status" -eq "$1" ] ||
    fail "$ran: $(ended "$status") (expected status $1); stdout: $(cat "$work/out");" \
      "stderr: $(cat "$work/err")"
  diff -u "$2" "$work/out" >&2 || fail "$ran: unexpected output (above)"
}

# same_tree A B: the folders hold the same names, kinds and bytes.
listing() { (cd "$1" && find . -mindepth 1 -printf '%y %m %p\n' | LC_ALL=C sort); }
same_tree() {
  [ "$(listing "$1")" = "$(listing "$2")" ] || fail "$3: $(diff <(listing "$1") <(listing "$2"))"
  diff -r "$1" "$2" >/dev/null || fail "$3: contents differ"
}

# The verbose lines of a dry run's lines.
as_verbose() { sed -e 's/^would convert /converted /' -e 's/^would keep /kept /' "$1"; }

# A damaged client folder: a configuration of another kind, two presets
# whose documents would share a name, a preset of another kind, a folder
# named like a preset, an empty preset, a preset whose document's name is
# taken by a folder, and a preset that converts over an older document. Every document of a
# folder is stored before its first legacy file is deleted, so the lines of
# the files that stay come first.
damaged=$work/damaged
mkdir -p "$damaged/userpresets/d.cfg" "$damaged/userpresets/o.xcf"
printf 'NOTJARVUICFG1001' >"$damaged/jarvui.cfg"
for name in a c C o; do cp "$sample/userpresets/default.cfg" "$damaged/userpresets/$name.cfg"; done
printf 'JARVCLIENTCONTROL_PLAYLIST10' >"$damaged/userpresets/b.cfg"
printf 'older\n' >"$damaged/userpresets/a.xcf"
: >"$damaged/userpresets/e.cfg"

cat >"$work/sample-lines" <<'EOF'
would convert jarvui.cfg to jarvui.xcf
would convert userpresets/default.cfg to userpresets/default.xcf
would convert userpresets/narrow.cfg to userpresets/narrow.xcf
would convert userpresets/party.cfg to userpresets/party.xcf
EOF
cat >"$work/damaged-lines" <<'EOF'
would keep jarvui.cfg: wrong signature
would keep userpresets/C.cfg: its .xcf name collides with that of userpresets/c.cfg
would keep userpresets/c.cfg: its .xcf name collides with that of userpresets/C.cfg
would keep userpresets/b.cfg: wrong signature
would keep userpresets/d.cfg: not a regular file
would keep userpresets/e.cfg: empty
would keep userpresets/o.cfg: userpresets/o.xcf is a folder or another special file
would convert userpresets/a.cfg to userpresets/a.xcf, replacing an older one
EOF

for case in sample:0 damaged:1; do
  name=${case%:*}
  kept_status=${case#*:}
  [ "$name" = sample ] && original=$sample || original=$damaged
  cp -r "$original" "$work/$name-dry"
  cp -r "$original" "$work/$name-verbose"
  cp -r "$original" "$work/$name-silent"

  # In the folder and from outside it, with the folder named in either form.
  run "$work/$name-dry" --dry-run
  expect "$kept_status" "$work/$name-lines"
  run "$work" --dry-run "$name-dry"
  expect "$kept_status" "$work/$name-lines"
  run "$work" --dry-run="$name-dry"
  expect "$kept_status" "$work/$name-lines"
  same_tree "$original" "$work/$name-dry" "$name: the dry run changed the folder"

  run "$work/$name-verbose" --verbose
  as_verbose "$work/$name-lines" >"$work/$name-verbose-lines"
  expect "$kept_status" "$work/$name-verbose-lines"
  run "$work/$name-silent"
  expect 0 /dev/null
  same_tree "$work/$name-silent" "$work/$name-verbose" "$name: --verbose converted otherwise"
done

# --print writes what the conversion stored, byte for byte, and changes
# nothing.
cp -r "$sample" "$work/print"
for legacy in jarvui.cfg userpresets/default.cfg userpresets/narrow.cfg userpresets/party.cfg; do
  run "$work/print" --print "$legacy"
  [ "$status" -eq 0 ] || fail "--print $legacy: $(ended "$status"): $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "--print $legacy: $(cat "$work/err")"
  cmp "$work/raw-out" "$work/sample-silent/${legacy%.cfg}.xcf" || fail "--print $legacy differs"
done
same_tree "$sample" "$work/print" "--print changed the folder"

# Bad input: a message on standard error, nothing on standard output, exit
# status 2, nothing changed. A usage error ends by pointing to --help.
cp "$sample/userpresets/default.cfg" "$work/print/-dash.cfg"
cp -r "$work/print" "$work/print-before"
for arguments in "--print missing.cfg" "--print userpresets" "--print $damaged/jarvui.cfg" \
  "--print $damaged/userpresets/b.cfg" "--dry-run missing-folder" "--verbose missing-folder" \
  "--frobnicate" "--dry-run . extra" "--print" "--verbose --dry-run" "-v" "userpresets" \
  "--print -dash.cfg" "--print=" "--verbose=" "--help=x" "--version=" "--" "-- --help"; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run "$work/print" $arguments
  expect 2 /dev/null
  [ -s "$work/err" ] || fail "$arguments: no message"
  case $arguments in
  --print\ [^-]* | --dry-run\ m* | --verbose\ m*) ;;
  *)
    [ "$(tail -n 1 "$work/err")" = "Try 'cfg2xcf --help'." ] ||
      fail "$arguments: no pointer to --help: $(cat "$work/err")"
    ;;
  esac
  same_tree "$work/print-before" "$work/print" "$arguments changed the folder"
done
# A legacy file is named by its signature, the same words as a pass's.
run "$work/print" --print "$damaged/userpresets/e.cfg"
[ "$(cat "$work/err")" = "cfg2xcf: $damaged/userpresets/e.cfg: empty" ] ||
  fail "--print of an empty file: $(cat "$work/err")"

# After '--' an operand may begin with '-'; -h and -V are --help and --version.
run "$work/print" --print -- -dash.cfg
cmp "$work/raw-out" "$work/sample-silent/userpresets/default.xcf" ||
  fail "--print -- -dash.cfg: $(ended "$status"): $(cat "$work/err")"
for help in --help -h; do
  run "$work/print" $help
  [ "$status" -eq 0 ] && grep -q -- '--dry-run \[FOLDER\]' "$work/out" ||
    fail "$help: $(cat "$work/out")"
  [ "$(grep -c '^usage: ' "$work/out")" -eq 1 ] || fail "$help: not one usage line"
done
for version in --version -V; do
  run "$work/print" $version
  [ "$status" -eq 0 ] && grep -qx 'cfg2xcf [0-9][0-9.]*' "$work/out" ||
    fail "$version: $(cat "$work/out")"
done
same_tree "$work/print-before" "$work/print" "--help or --version changed the folder"

# A folder without legacy files (documents converted before do not count)
# gets one line that names it as it was given, or by its path when none
# was; exit status 0.
mkdir -p "$work/converted/userpresets"
touch "$work/converted/jarvui.xcf" "$work/converted/userpresets/a.xcf"
nothing=': no jarvui.cfg and no userpresets/*.cfg'
for option in --dry-run --verbose; do
  run "$work" "$option" converted
  echo "nothing to convert in converted$nothing" >"$work/expected"
  expect 0 "$work/expected"
  run "$work/converted" "$option"
  [ "$status" -eq 0 ] && [[ "$(cat "$work/out")" == "nothing to convert in /"*"/converted$nothing" ||
    "$(cat "$work/out")" == "nothing to convert in "[A-Z]":/"*"/converted$nothing" ]] ||
    fail "$option in a converted folder: $(ended "$status"): $(cat "$work/out" "$work/err")"
done

# Standard output that takes nothing: each option says so on standard error
# and exits with status 2; the verbose run converts all the same. A full
# device (/dev/full, Linux only) and a pipe whose reader has gone before the
# converter starts, so that its first write fails whatever the timing; the
# converter must not die of SIGPIPE, so it starts with SIGPIPE's default
# action whatever the test's own. The run without arguments stays silent with
# status 0 all the same.
# closed_pipe_run FOLDER ARGUMENT...: as run, with standard output on such
# a pipe.
closed_pipe_run() {
  local folder=$1 reader writer
  shift
  ran="$* into a closed pipe in $folder"
  rm -f "$work/fifo"
  mkfifo "$work/fifo"
  exec {reader}<>"$work/fifo" {writer}>"$work/fifo"
  exec {reader}<&-
  status=0
  (cd "$folder" && guarded env --default-signal=PIPE $launcher "$converter" "$@" 1>&"$writer" \
    2>"$work/err") || status=$?
  exec {writer}>&-
}
# full_run FOLDER ARGUMENT...: as run, with standard output on /dev/full.
full_run() {
  local folder=$1
  shift
  ran="$* into /dev/full in $folder"
  status=0
  (cd "$folder" && guarded "$converter" "$@" >/dev/full 2>"$work/err") || status=$?
}
lost='cfg2xcf: standard output could not be written'
sinks=closed_pipe_run
# Wine has no /dev/full of Windows' own to write to.
[ -n "$launcher" ] || sinks="$sinks full_run"
for sink in $sinks; do
  for case in "--help:" "-V:" "--dry-run:: some lines of the dry run are missing" \
    "--print jarvui.cfg:: the document of jarvui.cfg is incomplete" \
    "--verbose:: some lines are missing, but the conversion went on (--dry-run shows what is left)"; do
    arguments=${case%%:*}
    rm -rf "$work/lost"
    cp -r "$sample" "$work/lost"
    # shellcheck disable=SC2086 # the arguments are split on purpose
    $sink "$work/lost" $arguments
    [ "$status" -eq 2 ] && [ "$(cat "$work/err")" = "$lost${case#*:}" ] ||
      fail "$ran: $(ended "$status") (expected status 2): $(cat "$work/err")"
    if [ "$arguments" = --verbose ]; then
      [ "$(listing "$work/lost")" = "$(listing "$work/sample-silent")" ] ||
        fail "$ran: the folder was not converted"
    else
      same_tree "$sample" "$work/lost" "$ran changed the folder"
    fi
  done
  # The installer's run writes nothing, so it stays silent with status 0.
  rm -rf "$work/lost"
  cp -r "$sample" "$work/lost"
  $sink "$work/lost"
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "$ran: $(ended "$status"): $(cat "$work/err")"
  [ "$(listing "$work/lost")" = "$(listing "$work/sample-silent")" ] || fail "$ran: not converted"
done
if [ -n "$launcher" ]; then
  echo "options checked (standard output on /dev/full skipped: Windows has no such device)"
else
  echo "options checked"
fi
