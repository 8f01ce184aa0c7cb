#!/usr/bin/env bash
# Builds the release artifacts of this source tree into dist/:
#   cfg2xcf-VERSION-linux-x86_64.tar.gz  the static, stripped converter with
#                                        its manual page, README, LICENSE and
#                                        CHANGELOG, laid out as under a prefix
#   cfg2xcf_VERSION_amd64.deb            the Debian package of the same
#   cfg2xcf-VERSION-windows-x86_64.zip   the stripped cfg2xcf.exe, README and
#                                        LICENSE
#   SHA256SUMS                           the checksums of the three
# VERSION is the project's version in CMakeLists.txt.
#
# The artifacts are reproducible: two runs on the same sources, in any
# folders and at any time, give the same bytes. Every time stamp is
# SOURCE_DATE_EPOCH (by default the time of the last commit), the build
# paths are mapped out of the binaries, and the archives list their files in
# a fixed order, owned by root, with normalised permissions.
#
# CFG2XCF_MAINTAINER sets the Debian package's Maintainer field.
# Usage: scripts/release.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 0 ]; then
  echo "usage: $0   (builds the release artifacts into dist/)" >&2
  exit 2
fi
"$root/scripts/install-deps.sh" release

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || {
    echo "release.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022
maintainer=${CFG2XCF_MAINTAINER:-the cfg2xcf authors <cfg2xcf@example.org>}
dist=$root/dist
stage=$root/build/dist-stage

# install_tree PRESET PREFIX: what the preset's build installs, stripped,
# below PREFIX, with permissions and times normalised.
install_tree() {
  rm -rf "$2"
  cmake --install "$root/build/$1" --strip --prefix "$2" >/dev/null
  normalise "$2"
}
normalise() {
  chmod -R u=rwX,go=rX,ug-s "$1"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# tar_gz FOLDER TOP ARCHIVE: FOLDER's content as TOP/... in a gzip'd tar.
tar_gz() {
  tar -C "$1" --transform "s,^\.,$2," --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - . | gzip -9n >"$3"
}

"$root/scripts/build-preset.sh" --fresh dist-linux
"$root/scripts/build-preset.sh" --fresh dist-windows
version=$("$root/scripts/project-version.sh" "$root/build/dist-linux")
rm -rf "$dist" "$stage"
mkdir -p "$dist" "$stage"

# The tarball: the install tree as it is.
linux_name=cfg2xcf-$version-linux-x86_64
install_tree dist-linux "$stage/linux"
tar_gz "$stage/linux" "$linux_name" "$dist/$linux_name.tar.gz"

# The Debian package: the install tree below /usr, with Debian's names for
# the licence and the changelog and a compressed manual page.
deb=$stage/deb
install_tree dist-linux "$deb/usr"
doc=$deb/usr/share/doc/cfg2xcf
gzip -9n "$deb/usr/share/man/man1/cfg2xcf.1"
gzip -9n <"$doc/CHANGELOG.md" >"$doc/changelog.gz"
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: cfg2xcf\n\nFiles: *\n'
  sed -n 's/^Copyright (c) /Copyright: /p' "$root/LICENSE"
  printf 'License: Expat\n\nLicense: Expat\n'
  sed -n '/^Permission/,$p' "$root/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"
rm "$doc/CHANGELOG.md" "$doc/LICENSE"
mkdir -p "$deb/DEBIAN"
(cd "$deb" && find usr -type f | sort | xargs md5sum) >"$deb/DEBIAN/md5sums"
# Installed-Size counts KiB as dpkg does: each file's size rounded up, and 1
# for each folder, whatever the file system the package was built on.
installed_size=$(find "$deb/usr" -printf '%y %s\n' |
  awk '{ total += $1 == "d" ? 1 : int(($2 + 1023) / 1024) } END { print total }')
VERSION=$version MAINTAINER=$maintainer INSTALLED_SIZE=$installed_size awk '
  { while (match($0, /@[A-Z_]+@/)) {
      name = substr($0, RSTART + 1, RLENGTH - 2)
      $0 = substr($0, 1, RSTART - 1) ENVIRON[name] substr($0, RSTART + RLENGTH)
    }
    print }' "$root/packaging/deb/control.in" >"$deb/DEBIAN/control"
normalise "$deb"
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$deb" \
  "$dist/cfg2xcf_${version}_amd64.deb" >/dev/null

# The zip: the Windows converter with the README and the licence.
windows_name=cfg2xcf-$version-windows-x86_64
install_tree dist-windows "$stage/windows-install"
mkdir -p "$stage/windows/$windows_name"
cp -p "$stage/windows-install/bin/cfg2xcf.exe" "$root/README.md" "$root/LICENSE" \
  "$stage/windows/$windows_name/"
normalise "$stage/windows"
(cd "$stage/windows" && find "$windows_name" | sort |
  zip -X -9 -q -D "$dist/$windows_name.zip" -@)

(cd "$dist" && sha256sum "$linux_name.tar.gz" "cfg2xcf_${version}_amd64.deb" \
  "$windows_name.zip" >SHA256SUMS)
echo "release $version in $dist:"
(cd "$dist" && ls -l --time-style=+ | sed -n 's/^.* \([0-9][0-9]*\)  \(.*\)$/  \2 (\1 bytes)/p')
