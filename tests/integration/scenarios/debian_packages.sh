#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "debian_packages": the source package debian/
# built as a distributor builds it, in a fresh Debian 12 root: build
# dependencies through apt-get build-dep, dpkg-buildpackage natively (amd64)
# and cross (mipsel, prepared as sbuild prepares a cross build), with the
# scenario's product file (CUSINFO_PROVISIONING); again from another path
# under umask 077 with a relative path to the product file, which must give
# the same bytes; a lower version with the development values, for
# packages_installed's upgrade; a product build in a folder others can
# enter, which must be refused (and debian/provisioning.sh's verdict on
# each kind of folder). First the checkout is a git checkout that holds
# another product's key in every kind of place git does not look: what
# dpkg-source -b takes from it, and dpkg-buildpackage and debuild refused;
# the same with the product's files moved out, everything the builds make
# scanned for both keys. The packages are then checked as a Debian
# developer checks them. Cross builds only (both
# architectures); needs root and the Debian archive. The packages it makes
# are in $WORK/debian_packages/a for packages_installed.
#   debian_packages.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# shellcheck source=../../fresh/root.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../fresh/root.sh"
# shellcheck source=../../support/key-scan.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../support/key-scan.sh"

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

# provisioning_folders: debian/provisioning.sh's verdict on where the
# packages go (the folder above the checkout) for a product build, run in the
# root, where every folder above /srv/modes is open:
#   <case>|<modes of /srv/modes/N, the checkout's folder, the checkout>|<verdict>
provisioning_folders() {
  local rows=(
    "the folder above owner-only, the checkout open|0755 0700 0755|kept"
    "the folder above open, the checkout owner-only|0755 0755 0700|refused"
    "the folder above enterable by its group|0755 0710 0700|refused"
    "the folder above enterable by others alone|0755 0701 0700|refused"
    "a folder further up owner-only|0700 0755 0755|kept"
  )
  local row what modes verdict n=0 dir status got
  for row in "${rows[@]}"; do
    IFS='|' read -r what modes verdict <<<"$row"
    n=$((n + 1)) dir=/srv/modes/$n
    read -r -a modes <<<"$modes"
    mkdir -p "$root$dir/parent/libcusinfo/debian" && cp "$SRC/debian/provisioning.sh" "$root$dir/parent/libcusinfo/debian/" &&
      chmod "${modes[0]}" "$root$dir" && chmod "${modes[1]}" "$root$dir/parent" &&
      chmod "${modes[2]}" "$root$dir/parent/libcusinfo"
    status=0
    # shellcheck disable=SC2016 # expanded by the root's shell
    in_fresh_root "$root" sh -c 'cd "$1" && CUSINFO_PROVISIONING=/srv/private/product.json sh debian/provisioning.sh' \
      sh "$dir/parent/libcusinfo" >"$here/folders.log" 2>&1 || status=$?
    got="status $status"
    grep -q 'kept private in' "$here/folders.log" && got=kept
    [[ $status -ne 1 ]] || ! grep -q 'which others can enter: build in a folder of its own' "$here/folders.log" || got=refused
    expect "a product build, $what: $verdict" "$verdict" "$got"
  done
}

# seeded_checkout: checkout a made a git checkout that holds a product's key
# where git does not look (tests/support/key-scan.sh); what each command that
# packs the tree makes from it, scanned for that key; then the product files,
# the second checkout and the product build tree moved out of it, or to
# build/, and an earlier build's staging left in debian/, for the builds
# below.
seeded_checkout() {
  local co="$root/srv/private/a/libcusinfo" parent="$root/srv/private/a" place found command status before
  local start=$SECONDS
  { scratch_git -C "$co" init -q && scratch_git -C "$co" add -A && scratch_git -C "$co" commit -qm checkout; } ||
    { fail "checkout a as a git checkout"; return 1; }
  seed=$(key_seed "$co") || { fail "the product's key seeded in checkout a"; return 1; }
  found=$(key_scan "$co" "$seed")
  for place in "${KEY_SEED_PLACES[@]}"; do
    expect "the scan finds the seeded $place" "$co/$place" "$(grep -xF -- "$co/$place" <<<"$found")"
  done
  # dpkg-source alone runs no check: what it takes holds no build tree's or
  # staging's key, only the product files that git does not track (left to
  # the packager: docs/debian.md).
  quietly "$here/seeded.log" in_fresh_root "$root" sh -c 'cd /srv/private/a/libcusinfo && dpkg-source -b .' ||
    { fail "dpkg-source -b in the seeded checkout"; return 1; }
  rm -rf "$here/dpkg-source" && mkdir "$here/dpkg-source" && mv "$parent"/libcusinfo_* "$here/dpkg-source/"
  expect "dpkg-source -b alone: the key in the untracked product files alone" \
    "$(printf "$here/dpkg-source/%s\n" "libcusinfo_$VERSION.dsc: product-x.json" "libcusinfo_$VERSION.dsc: secure/product-x.json" \
      "libcusinfo_$VERSION.tar.xz: libcusinfo/product-x.json" "libcusinfo_$VERSION.tar.xz: libcusinfo/secure/product-x.json")" \
    "$(key_scan "$here/dpkg-source" "$seed")"
  # What cleans first refuses before anything is packed or built, whatever
  # the build type, naming the untracked files; it makes nothing.
  for command in "dpkg-buildpackage -us -uc" "dpkg-buildpackage -us -uc -S" "dpkg-buildpackage -us -uc -b" \
    "debuild --no-lintian -us -uc -S"; do
    before=$(ls -A "$parent")
    status=0
    # shellcheck disable=SC2016 # expanded by the root's shell (the command's words)
    in_fresh_root "$root" sh -c 'cd /srv/private/a/libcusinfo && CUSINFO_PROVISIONING=/srv/private/product.json $1' \
      sh "$command" >"$here/refused.log" 2>&1 || status=$?
    expect "$command in the seeded checkout: refused, naming its untracked product files" "refused 1" \
      "$([[ $status -ne 0 ]] && echo refused || echo "made, status 0") $(grep -cF \
        "files that git does not track, where a product's key may lie: \"product-x.json\" \"secure/product-x.json\"" \
        "$here/refused.log")"
    # debuild keeps its log beside the checkout.
    [[ ! -f "$parent/libcusinfo_${VERSION}_source.build" ]] ||
      mv "$parent/libcusinfo_${VERSION}_source.build" "$here/debuild.log"
    expect "$command in the seeded checkout: nothing made" "$before" "$(ls -A "$parent")"
    absent "$command in the seeded checkout: no key in its output" -ic "$seed" "$here/refused.log"
  done
  # Where the product's files belong: outside the checkout; a build tree under
  # build/ may stay, and the staging an earlier build left too.
  if ! { mkdir -p "$root/srv/private/elsewhere" "$co/build" "$co/debian/libcusinfo/usr/lib/x86_64-linux-gnu" &&
    mv "$co/product-x.json" "$co/secure" "$co/vendor" "$root/srv/private/elsewhere/" &&
    mv "$co/$(dirname "$KEY_SEED_LIBRARY")" "$co/build/product-x" && rm -r "$co/work" &&
    cp "$co/build/product-x/libcusinfo.so" "$co/debian/libcusinfo/usr/lib/x86_64-linux-gnu/"; }; then
    fail "the product's files moved out of checkout a"
    return 1
  fi
  echo "the seeded checkout: $((SECONDS - start)) s"
}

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
    apt-get build-dep $apt -a mipsel ./
    apt-get install $apt devscripts' \
    sh "-y -qq --no-install-recommends" || { fail "the build dependencies install"; return; }
  echo "build dependencies: $((SECONDS - step)) s"
  # The archive's packages this run used, for the next one.
  rm -rf "$apt_cache.new" && mkdir -p "$apt_cache.new" &&
    find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -t "$apt_cache.new" {} + &&
    rm -rf "$apt_cache" && mv "$apt_cache.new" "$apt_cache"

  seeded_checkout || return
  step=$SECONDS
  # shellcheck disable=SC2016 # expanded by the root's shell
  in_root sh -exc 'product="CUSINFO_PROVISIONING=/srv/private/product.json"
    cd /srv/private/a/libcusinfo && umask 022
    env "$product" dpkg-buildpackage -us -uc
    env "$product" dpkg-buildpackage -a mipsel -Pcross,nocheck -us -uc -B' ||
    { fail "dpkg-buildpackage, native and cross"; return; }
  echo "dpkg-buildpackage, native and cross: $((SECONDS - step)) s"
  # shellcheck disable=SC2016 # expanded by the root's shell
  # A relative path to the product file, from the checkout.
  in_root sh -exc 'product="CUSINFO_PROVISIONING=../../../product.json"
    cd /srv/private/at-a-path-of-another-length/b/libcusinfo && umask 077
    env "$product" dpkg-buildpackage -us -uc
    env "$product" dpkg-buildpackage -a mipsel -Pcross,nocheck -us -uc -B
    cd /srv/private/c/libcusinfo && dpkg-buildpackage -us -uc -S
    cd /srv/private/lower/libcusinfo && umask 022 && dpkg-buildpackage -us -uc -b' ||
    { fail "dpkg-buildpackage from other paths, umask 077, a relative product path; the lower version"; return; }
  if in_fresh_root "$root" sh -c 'cd /srv/open/libcusinfo &&
    CUSINFO_PROVISIONING=/srv/private/product.json dpkg-buildpackage -us -uc -b' >"$here/open.log" 2>&1; then
    fail "a product build in a folder others can enter is refused"
  else
    expect "a product build in a folder others can enter is refused, saying why" 1 \
      "$(grep -c 'which others can enter' "$here/open.log")"
  fi
  provisioning_folders
  # The checkouts copied without .git: what the source package takes cannot
  # be checked against git's files, and the clean step says so.
  expect "a tree without .git: the clean step says it cannot check the source package's files" yes \
    "$(grep -qF '/srv/private/c/libcusinfo is no git checkout, so what the source package takes is not checked' \
      "$here/root.log" && echo yes || echo no)"
  expect "the lower version: the development values, as its build log says" 1 \
    "$(grep -c 'CUSINFO_PROVISIONING is not set' "$here/root.log")"
  absent "no key in the build logs" -io "$key" "$here/root.log"

  local a="$here/a" b="$here/b" c="$here/c" lower="$here/lower" file
  rm -rf "$a" "$b" "$c" "$lower" && mkdir -p "$a" "$b" "$c" "$lower"
  find "$root/srv/private/a" -maxdepth 1 -type f -exec cp -t "$a" {} +
  find "$root/srv/private/at-a-path-of-another-length/b" -maxdepth 1 -type f -exec cp -t "$b" {} +
  find "$root/srv/private/c" -maxdepth 1 -type f -exec cp -t "$c" {} +
  find "$root/srv/private/lower" -maxdepth 1 -type f -name '*.deb' -exec cp -t "$lower" {} +
  # All that the seeded checkout's builds made (unpacked): no key of the
  # product it held, and the built product's in the library's packages alone.
  expect "checkout a's source and binary packages, .buildinfo and .changes: no key it held" "" \
    "$(key_scan "$a" "$seed")"
  expect "checkout a's source and binary packages, .buildinfo and .changes: the key in the library alone" \
    "$(printf '%s\n' "$a/libcusinfo_${VERSION}_amd64.deb: usr/lib/x86_64-linux-gnu/libcusinfo.so" \
      "$a/libcusinfo_${VERSION}_mipsel.deb: usr/lib/mipsel-linux-gnu/libcusinfo.so")" "$(key_scan "$a" "$key")"
  absent "no key of checkout a's product in the build logs" -io "$seed" "$here/root.log"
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
