#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "debian_packages": the source package debian/
# built as a distributor builds it, in a fresh Debian 12 root: build
# dependencies through apt-get build-dep, dpkg-buildpackage natively (amd64)
# and cross (mipsel, prepared as sbuild prepares a cross build), with the
# scenario's product file (CUSINFO_PROVISIONING); again from another path
# under umask 077, which must give the same bytes; a lower version with the
# development values, for packages_installed's upgrade; and a product build
# in a folder others can enter, which must be refused. The packages are
# then checked as a Debian developer checks them. Cross builds only (both
# architectures); needs root and the Debian archive. The packages it makes
# are in $WORK/debian_packages/a for packages_installed.
#   debian_packages.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# shellcheck source=../../fresh/root.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../fresh/root.sh"

# in_root CMD...: runs CMD in the build root, its output in the log.
in_root() { quietly "$here/root.log" in_fresh_root "$root" "$@"; }
# source_copy DIR: the source tree's files (tracked, and new ones git does
# not ignore) at DIR in the root, in a folder of their own.
source_copy() {
  mkdir -p "$root$1"
  if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$SRC" ls-files -z --cached --others --exclude-standard | rsync -a --from0 --files-from=- "$SRC/" "$root$1/"
  else
    rsync -a --exclude=/build "$SRC/" "$root$1/"
  fi
}
# packages DIR ARCH: the names of the binary packages for ARCH in DIR.
packages() {
  find "$1" -maxdepth 1 -name "*_${VERSION}_$2.deb" -printf '%f\n' | sed 's/_.*//' | LC_ALL=C sort | xargs
}
# package_of ARCH SONAME: the package of ARCH in the build root that holds
# the library a binary needs (this source's own is libcusinfo).
package_of() {
  local triple
  if [[ "$2" == libcusinfo.so ]]; then echo libcusinfo && return; fi
  triple=$(in_fresh_root "$root" dpkg-architecture -a "$1" -qDEB_HOST_MULTIARCH 2>/dev/null)
  { in_fresh_root "$root" dpkg-query -S "/lib/$triple/$2" "/usr/lib/$triple/$2" "/lib/$2" 2>/dev/null || true; } |
    sed -n '1s/:.*//p'
}
# member DEB PATH: a file of a package's data, to standard output.
member() { dpkg-deb --fsys-tarfile "$1" | tar -xOf - "./$2"; }

scenario() {
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "skipped: building packages in a fresh root needs root"
    exit 77
  fi
  local start=$SECONDS apt_cache
  apt_cache=${CUSINFO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cusinfo}/debian-build-apt
  root="$here/root"
  fresh_root "$root" || { fail "a fresh Debian 12 root"; return; }
  # Private folders: the trees and packages of a product build hold the key.
  mkdir -p "$root/srv/private" "$apt_cache" && chmod 0700 "$root/srv/private"
  cp "$here/product.json" "$root/srv/private/product.json"
  source_copy /srv/private/a/libcusinfo
  source_copy /srv/private/at-a-path-of-another-length/b/libcusinfo
  source_copy /srv/private/c/libcusinfo
  source_copy /srv/private/lower/libcusinfo
  source_copy /srv/open/libcusinfo
  # A checkout's build tree, which holds the key: never in the source package.
  mkdir -p "$root/srv/private/a/libcusinfo/build/host" && echo key >"$root/srv/private/a/libcusinfo/build/host/planted"
  # A checkout made under umask 077, and one of a lower version.
  chmod -R go= "$root/srv/private/at-a-path-of-another-length/b/libcusinfo"
  sed -i "1s/($VERSION)/($VERSION~pre1)/" "$root/srv/private/lower/libcusinfo/debian/changelog"
  chmod 0755 "$root/srv/open" "$root/srv/open/libcusinfo"
  cp -n "$apt_cache"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true

  # As a distributor's build machine and sbuild prepare the builds.
  local step=$SECONDS
  # shellcheck disable=SC2016 # expanded by the root's shell
  in_root sh -exc 'export DEBIAN_FRONTEND=noninteractive
    apt=$1; product="CUSINFO_PROVISIONING=/srv/private/product.json"
    apt-get update -qq
    cd /srv/private/a/libcusinfo && apt-get build-dep $apt ./
    dpkg --add-architecture mipsel && apt-get update -qq
    apt-get satisfy $apt "crossbuild-essential-mipsel, libc-dev:mipsel, libstdc++-dev:mipsel"
    apt-get build-dep $apt -a mipsel ./' \
    sh "-y -qq --no-install-recommends" || { fail "the build dependencies install"; return; }
  echo "build dependencies: $((SECONDS - step)) s"
  # The archive's packages this run used, for the next one.
  rm -rf "$apt_cache.new" && mkdir -p "$apt_cache.new" &&
    find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -t "$apt_cache.new" {} + &&
    rm -rf "$apt_cache" && mv "$apt_cache.new" "$apt_cache"

  step=$SECONDS
  # shellcheck disable=SC2016 # expanded by the root's shell
  in_root sh -exc 'product="CUSINFO_PROVISIONING=/srv/private/product.json"
    cd /srv/private/a/libcusinfo && umask 022
    env "$product" dpkg-buildpackage -us -uc
    env "$product" dpkg-buildpackage -a mipsel -Pcross,nocheck -us -uc -B' ||
    { fail "dpkg-buildpackage, native and cross"; return; }
  echo "dpkg-buildpackage, native and cross: $((SECONDS - step)) s"
  # shellcheck disable=SC2016 # expanded by the root's shell
  in_root sh -exc 'product="CUSINFO_PROVISIONING=/srv/private/product.json"
    cd /srv/private/at-a-path-of-another-length/b/libcusinfo && umask 077
    env "$product" dpkg-buildpackage -us -uc
    env "$product" dpkg-buildpackage -a mipsel -Pcross,nocheck -us -uc -B
    cd /srv/private/c/libcusinfo && dpkg-buildpackage -us -uc -S
    cd /srv/private/lower/libcusinfo && umask 022 && dpkg-buildpackage -us -uc -b' ||
    { fail "dpkg-buildpackage from other paths, umask 077; the lower version"; return; }
  if in_fresh_root "$root" sh -c 'cd /srv/open/libcusinfo &&
    CUSINFO_PROVISIONING=/srv/private/product.json dpkg-buildpackage -us -uc -b' >"$here/open.log" 2>&1; then
    fail "a product build in a folder others can enter is refused"
  else
    expect "a product build in a folder others can enter is refused, saying why" 1 \
      "$(grep -c 'which others can enter' "$here/open.log")"
  fi
  expect "the lower version: the development values, as its build log says" 1 \
    "$(grep -c 'CUSINFO_PROVISIONING is not set' "$here/root.log")"
  absent "no key in the build logs" -io "$key" "$here/root.log"

  local a="$here/a" b="$here/b" c="$here/c" lower="$here/lower" file
  rm -rf "$a" "$b" "$c" "$lower" && mkdir -p "$a" "$b" "$c" "$lower"
  find "$root/srv/private/a" -maxdepth 1 -type f -exec cp -t "$a" {} +
  find "$root/srv/private/at-a-path-of-another-length/b" -maxdepth 1 -type f -exec cp -t "$b" {} +
  find "$root/srv/private/c" -maxdepth 1 -type f -exec cp -t "$c" {} +
  find "$root/srv/private/lower" -maxdepth 1 -type f -name '*.deb' -exec cp -t "$lower" {} +
  local names="cusinfo cusinfo-dbgsym libcusinfo libcusinfo-dbgsym libcusinfo-dev"
  expect "the amd64 packages" "$names" "$(packages "$a" amd64)"
  expect "the mipsel packages" "$names" "$(packages "$a" mipsel)"
  expect "the lower version's packages" "$names" \
    "$(find "$lower" -name "*_${VERSION}~pre1_amd64.deb" -printf '%f\n' | sed 's/_.*//' | LC_ALL=C sort | xargs)"
  # The same bytes from another path and umask 077 (the .buildinfo and
  # .changes record the build's time and path): the binary packages from a
  # checkout made under it too; the source package, which takes its files'
  # modes from the checkout (dpkg-source), from the same checkout's files.
  for file in "$a"/*.deb "$a"/*.dsc "$a"/*.tar.*; do
    local other="$b"
    [[ "$file" == *.deb ]] || other=$c
    expect "$(basename "$file"): the same bytes from another path and umask 077" same \
      "$(cmp -s "$file" "$other/$(basename "$file")" && echo same || echo different)"
  done
  absent "the source package: no build tree of the checkout" -x 'libcusinfo/build/.*' \
    <(tar -tJf "$a/libcusinfo_$VERSION.tar.xz")

  # lintian as the archive runs it, on each upload (the native one with the
  # source): no error, warning or pedantic tag, no hardening tag that is not
  # overridden, each override with its reason (the comment above it), and no
  # override it does not use.
  local changes report=""
  for changes in "$a"/*.changes; do
    if capture report "lintian $(basename "$changes")" \
      lintian --pedantic --display-info --show-overrides --tag-display-limit 0 --fail-on none "$changes"; then
      expect "$(basename "$changes"): no error, warning or pedantic tag" "" \
        "$(grep -E '^[EWP]: ' <<<"$report" || true)"
      expect "$(basename "$changes"): no hardening tag" "" "$(grep -E '^I: [^ ]+ hardening-' <<<"$report" || true)"
      expect "$(basename "$changes"): no override it does not use" "" "$(grep -E -- '-override' <<<"$report" || true)"
      expect "$(basename "$changes"): each override with its reason" "" \
        "$(awk '/^O: / && previous !~ /^N: / {print} {previous = $0}' <<<"$report")"
    fi
  done

  # Each package's fields and control members:
  # <package>|<Section>|<Multi-Arch>|<control members>
  local rows=(
    "libcusinfo|libs|same|control md5sums symbols triggers"
    "libcusinfo-dev|libdevel|same|control md5sums"
    "cusinfo|utils|no|control md5sums"
    "libcusinfo-dbgsym|debug|same|control md5sums"
    "cusinfo-dbgsym|debug|no|control md5sums"
  )
  local arch row package section multi control deb sections elf changelog
  changelog=$(cat "$SRC/debian/changelog")
  for arch in amd64 mipsel; do
    for row in "${rows[@]}"; do
      IFS='|' read -r package section multi control <<<"$row"
      deb="$a/${package}_${VERSION}_$arch.deb"
      expect "$package ($arch): Section" "$section" "$(dpkg-deb -f "$deb" Section)"
      expect "$package ($arch): Multi-Arch" "$multi" "$(dpkg-deb -f "$deb" Multi-Arch)"
      # No maintainer scripts: the library's ldconfig runs from its trigger.
      expect "$package ($arch): control members" "$control" \
        "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed -n 's|^\./\(.\)|\1|p' | LC_ALL=C sort | xargs)"
      expect "$package ($arch): this version, as project() has it" "$VERSION" "$(dpkg-deb -f "$deb" Version)"
      [[ "$package" != *-dbgsym ]] || continue
      expect "$package ($arch): the whole history as its changelog" "$changelog" \
        "$(member "$deb" "usr/share/doc/$package/changelog.gz" | gzip -dc)"
      expect "$package ($arch): debian/copyright" "$(cat "$SRC/debian/copyright")" \
        "$(member "$deb" "usr/share/doc/$package/copyright")"
      rm -rf "$here/unpacked/$arch/$package" && mkdir -p "$here/unpacked/$arch/$package"
      dpkg-deb -x "$deb" "$here/unpacked/$arch/$package"
      # Every library a binary needs is its package's dependency (dpkg in the
      # build root says which package holds it); every binary is stripped.
      local depends dynamic needed of
      depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}')
      while IFS= read -r elf; do
        sections="" dynamic=""
        capture sections "$package ($arch): sections of $elf" readelf -S -W "$elf" &&
          expect "$package ($arch): ${elf#"$here/unpacked/$arch/$package/"} stripped" "" \
            "$(grep -oE '\.(symtab|comment|debug_[a-z]+)' <<<"$sections" | sort -u | xargs)"
        capture dynamic "$package ($arch): dynamic section of $elf" readelf -d -W "$elf"
        while read -r needed; do
          of=$(package_of "$arch" "$needed")
          expect "$package ($arch): $needed from ${of:-an unknown package}" "$of" \
            "$(grep -xF -- "${of:-unknown}" <<<"$depends" || true)"
        done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
      done < <(find "$here/unpacked/$arch/$package" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' sh {} \; -print)
    done
    # What the project adds to dpkg-shlibdeps: the host's C++ runtime, which
    # no NEEDED entry names, at the version its symbols file gives.
    expect "libcusinfo ($arch): depends on the C++ runtime at a version" 1 \
      "$(dpkg-deb -f "$a/libcusinfo_${VERSION}_$arch.deb" Depends | tr ',' '\n' |
        grep -cE '^ *libstdc\+\+6 \(>= [0-9][0-9.]*\)$')"
    expect "libcusinfo ($arch): an ldconfig trigger, its symbols for libcusinfo-dev's users" \
      "activate-noawait ldconfig|libcusinfo.so libcusinfo #MINVER#|* Build-Depends-Package: libcusinfo-dev" \
      "$(dpkg-deb -I "$a/libcusinfo_${VERSION}_$arch.deb" triggers | grep -v '^#')|$(
        dpkg-deb -I "$a/libcusinfo_${VERSION}_$arch.deb" symbols | sed -n 1,2p | paste -sd '|')"
  done
  expect "debian/copyright: the licence's text" "$(sed -n '/^Permission/,$p' "$SRC/LICENSE")" \
    "$(sed -n '/^ Permission/,$p' "$SRC/debian/copyright" | sed 's/^ //; s/^\.$//')"

  # What is the project's own in the packages: the product library (the ELF
  # test's verdict, key included), the tool, the files of each package.
  local triple
  for arch in amd64 mipsel; do
    triple=$([[ $arch == amd64 ]] && echo x86_64-linux-gnu || echo mipsel-linux-gnu)
    expect "libcusinfo ($arch): the library, its licence, changelog and lintian overrides" \
      "usr/lib/$triple/libcusinfo.so usr/share/doc/libcusinfo/changelog.gz usr/share/doc/libcusinfo/copyright usr/share/lintian/overrides/libcusinfo" \
      "$(cd "$here/unpacked/$arch/libcusinfo" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs)"
    expect "libcusinfo-dev ($arch): header, pkg-config file, CMake package" \
      "usr/include/CusInfo.h usr/lib/$triple/cmake/CusInfo/CusInfoConfig.cmake usr/lib/$triple/pkgconfig/cusinfo.pc" \
      "$(cd "$here/unpacked/$arch/libcusinfo-dev" && find . -type f | sed 's|^\./||' |
        grep -E 'CusInfo\.h$|cusinfo\.pc$|CusInfoConfig\.cmake$' | LC_ALL=C sort | xargs)"
    expect "libcusinfo-dev ($arch): the README's host program as its example" \
      "usr/share/doc/libcusinfo-dev/examples/CMakeLists.txt usr/share/doc/libcusinfo-dev/examples/app.cpp" \
      "$(cd "$here/unpacked/$arch/libcusinfo-dev" && find . -path '*/examples/*' -type f | sed 's|^\./||' | LC_ALL=C sort | xargs)"
    expect "cusinfo ($arch): the tool" "usr/bin/cusinfo" \
      "$(cd "$here/unpacked/$arch/cusinfo" && find . -path '*bin/*' | sed 's|^\./||')"
  done
  expect "libcusinfo (mipsel): the ELF facts of the product library" "0 failed" \
    "$(elf_facts "$here/unpacked/mipsel/libcusinfo/usr/lib/mipsel-linux-gnu/libcusinfo.so")"
  expect "cusinfo (mipsel): the tool's ELF facts" "0 failed" \
    "$(tool_facts "$here/unpacked/mipsel/cusinfo/usr/bin/cusinfo")"
  # The debug packages go where debug information is served (debuginfod):
  # the key is in the library's read-only data, never in them.
  for arch in amd64 mipsel; do
    for package in libcusinfo-dbgsym cusinfo-dbgsym; do
      rm -rf "$here/unpacked/$arch/$package" && mkdir -p "$here/unpacked/$arch/$package"
      dpkg-deb -x "$a/${package}_${VERSION}_$arch.deb" "$here/unpacked/$arch/$package"
    done
  done
  expect "the debug packages: no key" "" \
    "$(for arch in amd64 mipsel; do key_holders "$here/unpacked/$arch/libcusinfo-dbgsym" "$key"
      key_holders "$here/unpacked/$arch/cusinfo-dbgsym" "$key"; done)"
  rm -rf "$here/unpacked/lower" && mkdir -p "$here/unpacked/lower"
  dpkg-deb -x "$lower/libcusinfo_${VERSION}~pre1_amd64.deb" "$here/unpacked/lower"
  expect "libcusinfo, lower version: the development values" "0 failed" \
    "$(TARGET_TRIPLE='' READELF=readelf elf_facts "$here/unpacked/lower/usr/lib/x86_64-linux-gnu/libcusinfo.so" \
      "$SRC/provisioning/development.json")"
  echo "the packaged MIPS library, stripped: $(stat -c %s "$here/unpacked/mipsel/libcusinfo/usr/lib/mipsel-linux-gnu/libcusinfo.so") bytes"
  rm -rf --one-file-system "$root"
  echo "debian packages test: $((SECONDS - start)) s"
}

run_scenario
