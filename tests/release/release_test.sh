#!/usr/bin/env bash
# The release as a vendor gets it: builds the artifacts with
# scripts/release.sh, checks their checksums, their exact contents and the
# Debian package with lintian, then runs each converter they hold. The
# Linux converters of the tarball and of the package must be the same file
# and convert a copy of sample/ to the same bytes as the build tree's
# converter; the Windows one must be the GUI program with its version
# resource and, under Wine, convert every client folder of
# tests/windows/compare_with_linux.sh as the packaged Linux one does. Last,
# the release is built once more from a copy of the sources in another
# folder, which must give byte-identical artifacts.
#
# CFG2XCF_REFERENCE names the build tree's converter to compare with; by
# default the release preset's, built (or brought up to date) for it.
# Usage: tests/release/release_test.sh
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib.sh
source "$root/tests/lib.sh"
new_work_folder

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
"$root/scripts/release.sh"
dist=$root/dist
version=$("$root/scripts/project-version.sh" "$root/build/dist-linux")
tarball=cfg2xcf-$version-linux-x86_64.tar.gz
package=cfg2xcf_${version}_amd64.deb
zip=cfg2xcf-$version-windows-x86_64.zip

[ "$(ls "$dist")" = "$(printf '%s\n' SHA256SUMS "$tarball" "$zip" "$package" | LC_ALL=C sort)" ] ||
  fail "dist/ holds: $(ls "$dist" | paste -sd ' ')"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(wc -l <"$dist/SHA256SUMS")" -eq 3 ] || fail "SHA256SUMS: $(cat "$dist/SHA256SUMS")"

# expect_listing NAME ACTUAL EXPECTED: the artifact lists exactly these
# entries, one a line: mode, owner and path.
expect_listing() {
  [ "$2" = "$3" ] || fail "$1 holds:"$'\n'"$2"$'\n'"expected:"$'\n'"$3"
}
top=${tarball%.tar.gz}
expect_listing "$tarball" "$(tar -tvzf "$dist/$tarball" | awk '{print $1, $2, $6}')" "\
drwxr-xr-x 0/0 $top/
drwxr-xr-x 0/0 $top/bin/
-rwxr-xr-x 0/0 $top/bin/cfg2xcf
drwxr-xr-x 0/0 $top/share/
drwxr-xr-x 0/0 $top/share/doc/
drwxr-xr-x 0/0 $top/share/doc/cfg2xcf/
-rw-r--r-- 0/0 $top/share/doc/cfg2xcf/CHANGELOG.md
-rw-r--r-- 0/0 $top/share/doc/cfg2xcf/LICENSE
-rw-r--r-- 0/0 $top/share/doc/cfg2xcf/README.md
drwxr-xr-x 0/0 $top/share/man/
drwxr-xr-x 0/0 $top/share/man/man1/
-rw-r--r-- 0/0 $top/share/man/man1/cfg2xcf.1"
expect_listing "$package" "$(dpkg-deb -c "$dist/$package" | awk '{print $1, $2, $6}')" "\
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/cfg2xcf
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/cfg2xcf/
-rw-r--r-- root/root ./usr/share/doc/cfg2xcf/README.md
-rw-r--r-- root/root ./usr/share/doc/cfg2xcf/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/cfg2xcf/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/cfg2xcf.1.gz"
top=${zip%.zip}
expect_listing "$zip" "$(unzip -Z "$dist/$zip" | awk '$1 ~ /^[-d][-r]/ {print $1, $NF}')" "\
-rw-r--r-- $top/LICENSE
-rw-r--r-- $top/README.md
-rwxr-xr-x $top/cfg2xcf.exe"
[ "$(dpkg-deb -f "$dist/$package" Package Version Architecture)" = \
  "$(printf 'Package: cfg2xcf\nVersion: %s\nArchitecture: amd64' "$version")" ] ||
  fail "$package control fields: $(dpkg-deb -f "$dist/$package")"

# lintian exits non-zero on any error; warnings are shown, not failed.
lintian_output=$(lintian "$dist/$package" 2>&1) || fail "lintian: $lintian_output"
lintian_warnings=$(grep -c '^W: ' <<<"$lintian_output" || true)

# The unpacked converters.
mkdir -p "$work/tar" "$work/deb" "$work/zip"
tar -xzf "$dist/$tarball" -C "$work/tar"
dpkg-deb -x "$dist/$package" "$work/deb"
unzip -q "$dist/$zip" -d "$work/zip"
from_tar=$work/tar/${tarball%.tar.gz}/bin/cfg2xcf
from_deb=$work/deb/usr/bin/cfg2xcf
exe=$work/zip/${zip%.zip}/cfg2xcf.exe
cmp -s "$from_tar" "$from_deb" || fail "the tarball's and the package's converters differ"
[ "$("$from_deb" --version)" = "cfg2xcf $version" ] || fail "--version: $("$from_deb" --version)"
# Stripped, and static: no interpreter, no shared library needed.
sections=$(readelf -SW "$from_deb" | grep -oE '\.(debug[a-z_]*|symtab)' || true)
[ -z "$sections" ] || fail "the Linux converter is not stripped: $sections"
dynamic=$(readelf -lW "$from_deb" | grep -E 'INTERP|Requesting program interpreter' || true)
dynamic+=$(readelf -dW "$from_deb" | grep NEEDED || true)
[ -z "$dynamic" ] || fail "the Linux converter is not static: $dynamic"
gzip -dc "$work/deb/usr/share/man/man1/cfg2xcf.1.gz" | cmp -s - "$work/tar/${tarball%.tar.gz}/share/man/man1/cfg2xcf.1" ||
  fail "the manual pages of the tarball and the package differ"

reference=${CFG2XCF_REFERENCE:-}
if [ -z "$reference" ]; then
  "$root/scripts/build-preset.sh" release cfg2xcf
  reference=$root/build/release/bin/cfg2xcf
fi
# convert_sample NAME CONVERTER: a copy of sample/ converted in
# $work/sample-NAME; the converter must exit 0 and print nothing.
convert_sample() {
  local folder=$work/sample-$1 output status=0
  cp -r "$root/sample" "$folder"
  output=$(cd "$folder" && "$2" 2>&1) || status=$?
  [ "$status" -eq 0 ] && [ -z "$output" ] || fail "$2 in a copy of sample/: status $status, printed: $output"
}
convert_sample reference "$reference"
convert_sample packaged "$from_deb"
diff -r "$work/sample-reference" "$work/sample-packaged" >/dev/null ||
  fail "the packaged converter converts sample/ unlike $reference:" \
    "$(diff -rq "$work/sample-reference" "$work/sample-packaged" | head)"
[ -z "$(find "$work/sample-packaged" -name '*.cfg')" ] || fail "sample/ was not converted in full"

bash "$root/tests/windows/check_executable.sh" "$exe" "$version" >/dev/null
CFG2XCF_LINUX=$from_deb CFG2XCF_WINDOWS=$exe SOURCE_DIR=$root \
  "$root/tests/windows/wine_session.sh" bash "$root/tests/windows/compare_with_linux.sh" \
  >"$work/compared" 2>&1 || fail "the zipped cfg2xcf.exe under Wine: $(tail -n 20 "$work/compared")"

# The same release from a copy of the sources in another folder, later.
copy=$work/elsewhere/cfg2xcf-sources
mkdir -p "$copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents -t "$copy")
"$copy/scripts/release.sh" >/dev/null
for artifact in SHA256SUMS "$tarball" "$package" "$zip"; do
  cmp -s "$dist/$artifact" "$copy/dist/$artifact" ||
    fail "$artifact differs when built in another folder"
done

echo "release $version: 3 artifacts and SHA256SUMS checked; lintian: no error, $lintian_warnings warnings;" \
  "the packaged converters convert as $reference and, under Wine, as each other;" \
  "rebuilt in another folder to the same bytes"
