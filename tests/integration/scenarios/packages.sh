#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "packages": cpack -G "TGZ;DEB": one package per
# component, each lintian-clean, stripped, with honest Depends.
#   packages.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# Packages per component: cpack -G "TGZ;DEB" in a build tree, with the
# multiarch library folder that Debian packages use, built as Debian builds
# its own: the hardening dpkg-buildflags gives (stack protector, fortify,
# PIE, RELRO, BIND_NOW; CPPFLAGS folded into CXXFLAGS and build type None,
# as debhelper does for CMake, so that dpkg-buildflags' -O2 is the level)
# and the time of SOURCE_DATE_EPOCH.
make_packages() {
  local dir=$1 multiarch=()
  [[ -z "${TARGET_TRIPLE:-}" ]] || multiarch=("-DCMAKE_INSTALL_LIBDIR=lib/$TARGET_TRIPLE")
  build "$dir" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr "${multiarch[@]}" \
    "-DCPACK_PACKAGE_CONTACT=Integration Test <integrator@example.com>"
  # shellcheck disable=SC2016 # expanded by the inner shell
  quietly "$here/cpack.log" bash -c 'cd "$1" && cpack -G "TGZ;DEB"' cpack "$dir"
}
# package_of SONAME: the Debian package of a library a binary needs, as this
# machine's dpkg knows it (a cross library's package without its -cross).
package_of() {
  local dir found
  if [[ "$1" == libcusinfo.so ]]; then echo libcusinfo && return; fi
  for dir in "${library_dirs[@]}"; do
    found=$(LC_ALL=C dpkg -S "$dir/$1" 2>/dev/null | sed -n '1s/[:,].*//p')
    [[ -z "$found" ]] || { echo "${found%-"${TARGET_TRIPLE%%-*}"-cross}" && return; }
  done
  echo "unknown:$1"
}

scenario() {
  local arch=() multiarch
  [[ -z "${TARGET_TRIPLE:-}" ]] || arch=(DEB_HOST_ARCH=mipsel)
  eval "$(env "${arch[@]}" DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  # shellcheck disable=SC2153 # CPPFLAGS comes from dpkg-buildflags
  export CXXFLAGS="$CPPFLAGS $CXXFLAGS" SOURCE_DATE_EPOCH=1766534400
  multiarch=${TARGET_TRIPLE:-$(dpkg-architecture -qDEB_HOST_MULTIARCH)}
  library_dirs=("/usr/$multiarch/lib")
  [[ -n "${TARGET_TRIPLE:-}" ]] || library_dirs=("/lib/$multiarch" "/usr/lib/$multiarch")
  make_packages "$here/build"
  local packages="$here/build/packages" deb debs=()
  expect "one package per component, both generators" \
    "cusinfo libcusinfo libcusinfo-Development libcusinfo-Runtime libcusinfo-Tool libcusinfo-dev" \
    "$(find "$packages" -maxdepth 1 -type f -printf '%f\n' |
      sed -E 's/_[^_]+_[^_]+\.deb$//; s/-[0-9.]+-Linux-/-/; s/\.tar\.gz$//' | LC_ALL=C sort | xargs)"
  deb=$(find "$packages" -name 'libcusinfo_*.deb')
  mapfile -t debs < <(find "$packages" -name '*.deb' | LC_ALL=C sort)
  expect "libcusinfo: the library, its licence, changelog and lintian overrides" \
    "changelog.gz copyright libcusinfo libcusinfo.so" \
    "$(dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ {print $6}' | xargs -n1 basename | LC_ALL=C sort | xargs)"

  # lintian as a distributor runs it, on the three packages together: no
  # error, warning or pedantic tag, no hardening tag that is not overridden
  # (each override with its reason), and no override that is not needed.
  local report=""
  if capture report "lintian" lintian --pedantic --display-info --tag-display-limit 0 "${debs[@]}"; then
    expect "lintian: no error, warning or pedantic tag" "" "$(grep -E '^[EWP]: ' <<<"$report" || true)"
    expect "lintian: no hardening tag" "" "$(grep -E '^I: [^ ]+ hardening-' <<<"$report" || true)"
    expect "lintian: no override it does not use" "" "$(grep -E -- '-override' <<<"$report" || true)"
  fi

  local package file synopses=()
  for package in libcusinfo libcusinfo-dev cusinfo; do
    file=$(find "$packages" -name "${package}_*.deb")
    rm -rf "$here/unpacked/$package" && mkdir -p "$here/unpacked/$package"
    dpkg-deb -x "$file" "$here/unpacked/$package"
    expect "$package: the project's licence as its copyright file" yes \
      "$(cmp -s "$here/unpacked/$package/usr/share/doc/$package/copyright" "$SRC/LICENSE" && echo yes || echo no)"
    expect "$package: built from the source package libcusinfo" libcusinfo "$(dpkg-deb -f "$file" Source)"
    # No maintainer scripts: the library's ldconfig runs from its trigger.
    local control="control md5sums"
    [[ "$package" != libcusinfo ]] || control="control md5sums symbols triggers"
    expect "$package: control files" "$control" \
      "$(dpkg-deb --ctrl-tarfile "$file" | tar -t | sed -n 's|^\./\(.\)|\1|p' | LC_ALL=C sort | xargs)"
    synopses+=("$(dpkg-deb -f "$file" Description | sed -n 1p)")
    # Every library a binary needs is its package's dependency: from the
    # NEEDED entries and this machine's dpkg, glibc's version from the
    # symbol versions, the library's own at this exact version.
    local sections="" dynamic="" elf glibc needed highest="" depends
    depends=$(dpkg-deb -f "$file" Depends | tr ',' '\n' | sed 's/^ *//')
    while IFS= read -r elf; do
      capture sections "$package: sections of $elf" "$READELF" -S -W "$elf" &&
        expect "$package: ${elf#"$here/unpacked/$package/"} stripped" "" \
          "$(grep -oE '\.(symtab|debug_[a-z]+)' <<<"$sections" | sort -u | xargs)"
      capture dynamic "$package: dynamic section and symbol versions of $elf" "$READELF" -d -V -W "$elf"
      while read -r needed; do
        local of
        of=$(package_of "$needed")
        if [[ "$of" == libcusinfo ]]; then
          expect "$package: $needed from libcusinfo at this version" "libcusinfo (= $VERSION)" \
            "$(grep -x 'libcusinfo (.*)' <<<"$depends" || true)"
        else
          expect "$package: $needed from $of" "$of" "$(awk '{print $1}' <<<"$depends" | grep -xF -- "$of" || true)"
        fi
      done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
      while read -r needed; do
        if [[ -z "$highest" ]] || dpkg --compare-versions "$needed" gt "$highest"; then highest=$needed; fi
      done < <(grep -oE 'Name: GLIBC_[0-9.]+' <<<"$dynamic" | sed 's/.*GLIBC_//')
    done < <(find "$here/unpacked/$package" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' sh {} \; -print)
    glibc=$(sed -n 's/^libc6 (>= \(.*\))$/\1/p' <<<"$depends")
    if [[ -z "$highest" ]]; then
      pass "$package: no binary that needs glibc"
    elif [[ -n "$glibc" ]] && dpkg --compare-versions "$glibc" ge "$highest"; then
      pass "$package: Depends libc6 (>= $glibc) covers GLIBC_$highest"
    else
      fail "$package: Depends [$(dpkg-deb -f "$file" Depends)] does not cover GLIBC_$highest"
    fi
  done
  expect "each package its own synopsis" 3 "$(printf '%s\n' "${synopses[@]}" | sort -u | wc -l)"
  expect "libcusinfo depends on the C++ runtime" libstdc++6 \
    "$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}' | grep -x 'libstdc++6')"
  # The library and its development files of several architectures side by side.
  local multi=""
  for package in libcusinfo libcusinfo-dev cusinfo; do
    multi+="$package=$(dpkg-deb -f "$(find "$packages" -name "${package}_*.deb")" Multi-Arch) "
  done
  expect "Multi-Arch" "libcusinfo=same libcusinfo-dev=same cusinfo=no " "$multi"
  expect "libcusinfo: the project's version" "$VERSION" "$(dpkg-deb -f "$deb" Version)"
  expect "libcusinfo: an ldconfig trigger, its symbols for libcusinfo-dev's users" \
    "activate-noawait ldconfig|libcusinfo.so libcusinfo #MINVER#|* Build-Depends-Package: libcusinfo-dev" \
    "$(dpkg-deb -I "$deb" triggers)|$(dpkg-deb -I "$deb" symbols | sed -n 1,2p | paste -sd '|')"
  # A symbol cannot have come with a version later than this one.
  local symbol version
  while read -r symbol version; do
    dpkg --compare-versions "$version" le "$VERSION" || fail "symbols: $symbol since $version, after $VERSION"
  done < <(dpkg-deb -I "$deb" symbols | sed -n 's/^ \([^ ]*\) \([^ ]*\)$/\1 \2/p')
  expect "libcusinfo-dev: header, pkg-config file, CMake package" "CusInfo.h CusInfoConfig.cmake cusinfo.pc" \
    "$(dpkg-deb -c "$(find "$packages" -name 'libcusinfo-dev_*.deb')" | awk '{print $6}' |
      grep -oE 'CusInfo\.h$|cusinfo\.pc$|CusInfoConfig\.cmake$' | LC_ALL=C sort | xargs)"
  expect "cusinfo: the tool" "./usr/bin/cusinfo" \
    "$(dpkg-deb -c "$(find "$packages" -name 'cusinfo_*.deb')" | awk '{print $6}' | grep 'bin/.')"
  expect "cusinfo: the tool's ELF facts" "0 failed" "$(tool_facts "$here/unpacked/cusinfo/usr/bin/cusinfo")"
  expect "the library's tarball: the library alone" "libcusinfo.so" \
    "$(tar -tzf "$(find "$packages" -name 'libcusinfo-*-Runtime.tar.gz')" | grep -v '/$' | xargs -n1 basename | xargs)"

  # The archives unpacked anywhere: a host program built with the flags
  # pkg-config prints from there reads the record.
  local tgz="$here/unpacked/archives" part
  rm -rf "$tgz" && mkdir -p "$tgz"
  for part in Runtime Development; do
    tar -C "$tgz" -xzf "$(find "$packages" -name "libcusinfo-*-$part.tar.gz")"
  done
  absent "the archives' cusinfo.pc names no path of this machine" -F "$here" -r "$tgz"
  PKG_CONFIG_PATH="$tgz/lib/$multiarch/pkgconfig" PKG_CONFIG_LIBDIR="" \
    quietly "$here/tgz-consumer.log" cmake -S "$SRC/tests/consumer" -B "$here/tgz-consumer" \
    "${toolchain_args[@]}" -DCONSUMER_ROUTE=pkg-config
  quietly "$here/tgz-consumer.log" cmake --build "$here/tgz-consumer"
  expect "a host program built from the unpacked archives reads the record" "$want" \
    "$(LD_LIBRARY_PATH="$tgz/lib/$multiarch" run_target "$here/tgz-consumer/consumer" 2>&1)"

  # The same bytes from a build directory at a path of another length.
  make_packages "$here/build-at-a-path-of-another-length"
  local other="$here/build-at-a-path-of-another-length/packages"
  for file in "$packages"/*; do
    expect "$(basename "$file"): the same bytes from another build path" same \
      "$(cmp -s "$file" "$other/$(basename "$file")" && echo same || echo different)"
  done

  # Without a maintainer, cpack says what to set.
  quietly "$here/build.log" cmake "$here/build" -UCPACK_PACKAGE_CONTACT
  if (cd "$here/build" && cpack -G DEB) >"$here/no-contact.log" 2>&1; then
    fail "packages made without a maintainer"
  else
    expect "no maintainer: cpack names the setting" 1 "$(grep -c 'DCPACK_PACKAGE_CONTACT=' "$here/no-contact.log")"
  fi
}

run_scenario
