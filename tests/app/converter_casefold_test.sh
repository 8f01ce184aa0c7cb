#!/usr/bin/env bash
# The converter on a file system that ignores letter case in any script (a
# FUSE passthrough, tests/support/casefold_fs.py): of two presets whose
# documents it takes for one (Ä.cfg.cfg and ä.xcf.cfg, both Ä.xcf.xcf there)
# both legacy files stay, reported as colliding, and the one document
# stored holds the first preset whole; the other presets convert. Skipped
# (status 77) where the file system cannot be mounted: without root, without
# /dev/fuse or without Debian's python3-fusepy.
set -euo pipefail
converter=${CFG2XCF:?path of the converter}
sample=${SAMPLE_FOLDER:?path of the sample client folder}
# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
new_work_folder

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "mounting the case-folding file system takes root"
[ -c /dev/fuse ] || skip "no /dev/fuse"
python=/usr/bin/python3
"$python" -c 'import fusepy' 2>/dev/null || skip "$python has no fusepy (python3-fusepy)"

mkdir "$work/backing" "$work/mount"
"$python" "$(dirname "${BASH_SOURCE[0]}")/../support/casefold_fs.py" \
  "$work/backing" "$work/mount" >"$work/fs.log" 2>&1 &
fs_pid=$!
# Unmounts (lazily, if it is busy), waits at most 10 s for the file system to
# end, then removes the work folder.
# shellcheck disable=SC2317 # run by the trap
clean_up() {
  if timeout 10 mountpoint -q "$work/mount"; then
    timeout 10 fusermount3 -u "$work/mount" 2>/dev/null ||
      timeout 10 fusermount -u "$work/mount" 2>/dev/null || umount -l "$work/mount" || true
  fi
  local tenths=0
  while kill -0 "$fs_pid" 2>/dev/null && [ $tenths -lt 100 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  kill -9 "$fs_pid" 2>/dev/null || true
  timeout 10 mountpoint -q "$work/mount" || rm -rf "$work"
}
trap clean_up EXIT
tenths=0
until mountpoint -q "$work/mount"; do
  if ! kill -0 "$fs_pid" 2>/dev/null || [ $tenths -ge 100 ]; then
    skip "cannot mount the case-folding file system: $(cat "$work/fs.log")"
  fi
  sleep 0.1
  tenths=$((tenths + 1))
done

# Every command that reaches the mount is guarded: a file system that hangs
# fails the test instead of holding it.
client=$work/mount/client
guarded mkdir -p "$client/userpresets"
guarded cp "$sample/jarvui.cfg" "$client/"
guarded cp "$sample/userpresets/narrow.cfg" "$client/userpresets/Ä.cfg.cfg"
guarded cp "$sample/userpresets/party.cfg" "$client/userpresets/ä.xcf.cfg"
guarded cp "$sample/userpresets/default.cfg" "$client/userpresets/default.cfg"
guarded test -e "$client/userpresets/ä.cfg.cfg" || fail "the mount tells Ä from ä: no case-folding"

guarded "$converter" --print "$sample/userpresets/narrow.cfg" >"$work/narrow.xcf" ||
  fail "--print of narrow.cfg"
guarded "$converter" --print "$sample/userpresets/default.cfg" >"$work/default.xcf" ||
  fail "--print of default.cfg"

# check_client: both presets stay whole beside the first one's document;
# the others are converted; no temporary is left.
check_client() {
  guarded cmp -s "$client/userpresets/Ä.cfg.cfg" "$sample/userpresets/narrow.cfg" ||
    fail "Ä.cfg.cfg is gone or changed"
  guarded cmp -s "$client/userpresets/ä.xcf.cfg" "$sample/userpresets/party.cfg" ||
    fail "ä.xcf.cfg is gone or changed"
  guarded cmp -s "$client/userpresets/Ä.xcf.xcf" "$work/narrow.xcf" ||
    fail "Ä.xcf.xcf does not hold the document of Ä.cfg.cfg"
  guarded cmp -s "$client/userpresets/default.xcf" "$work/default.xcf" ||
    fail "default.cfg not converted"
  if ! guarded test -e "$client/jarvui.xcf" || guarded test -e "$client/jarvui.cfg"; then
    fail "jarvui.cfg not converted"
  fi
  local listed
  listed=$(LC_ALL=C guarded ls -A "$client/userpresets" | tr '\n' ' ')
  [ "$listed" = "default.xcf Ä.cfg.cfg Ä.xcf.xcf ä.xcf.cfg " ] || fail "userpresets holds: $listed"
}

run_converter "$client" --verbose
[ "$status" -eq 1 ] || fail "--verbose: $(ended "$status"), not 1: $(cat "$work/out" "$work/err")"
for line in "kept userpresets/Ä.cfg.cfg: its .xcf name collides with that of userpresets/ä.xcf.cfg" \
  "kept userpresets/ä.xcf.cfg: its .xcf name collides with that of userpresets/Ä.cfg.cfg"; do
  grep -qxF "$line" "$work/out" || fail "--verbose did not say: $line; it said: $(cat "$work/out")"
done
check_client
# The installer's silent run, once more over what is left: nothing changes.
run_silently "$client"
check_client
echo "both presets kept on a case-folding file system"
