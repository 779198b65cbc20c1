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
# multiarch library folder that Debian packages use.
scenario() {
  local multiarch=()
  [[ -z "${TARGET_TRIPLE:-}" ]] || multiarch=("-DCMAKE_INSTALL_LIBDIR=lib/$TARGET_TRIPLE")
  build "$here/build" "${toolchain_args[@]}" -DCMAKE_INSTALL_PREFIX=/usr "${multiarch[@]}" \
    "-DCPACK_PACKAGE_CONTACT=Integration Test <integrator@example.com>"
  quietly "$here/cpack.log" bash -c "cd '$here/build' && cpack -G 'TGZ;DEB'"
  local packages="$here/build/packages" deb
  expect "one package per component, both generators" \
    "cusinfo libcusinfo libcusinfo-Development libcusinfo-Runtime libcusinfo-Tool libcusinfo-dev" \
    "$(find "$packages" -maxdepth 1 -type f -printf '%f\n' |
      sed -E 's/_[^_]+_[^_]+\.deb$//; s/-[0-9.]+-Linux-/-/; s/\.tar\.gz$//' | LC_ALL=C sort | xargs)"
  deb=$(find "$packages" -name 'libcusinfo_*.deb')
  expect "libcusinfo: the library, its licence, changelog and lintian overrides" \
    "changelog.gz copyright libcusinfo libcusinfo.so" \
    "$(dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ {print $6}' | xargs -n1 basename | LC_ALL=C sort | xargs)"
  local package file
  for package in libcusinfo libcusinfo-dev cusinfo; do
    file=$(find "$packages" -name "${package}_*.deb")
    rm -rf "$here/unpacked/$package" && mkdir -p "$here/unpacked/$package"
    dpkg-deb -x "$file" "$here/unpacked/$package"
    expect "$package: the project's licence as its copyright file" yes \
      "$(cmp -s "$here/unpacked/$package/usr/share/doc/$package/copyright" "$SRC/LICENSE" && echo yes || echo no)"
    local report="" sections="" versions=""
    capture report "$package: lintian" lintian --tag-display-limit 0 "$file" &&
      expect "$package: lintian finds no error or warning" "" "$(grep -E '^[EW]: ' <<<"$report" || true)"
    local elf glibc needed highest=""
    while IFS= read -r elf; do
      capture sections "$package: sections of $elf" "$READELF" -S -W "$elf" &&
        expect "$package: ${elf#"$here/unpacked/$package/"} stripped" "" \
          "$(grep -oE '\.(symtab|debug_[a-z]+)' <<<"$sections" | sort -u | xargs)"
      capture versions "$package: symbol versions of $elf" "$READELF" -V -W "$elf"
      while read -r needed; do
        if [[ -z "$highest" ]] || dpkg --compare-versions "$needed" gt "$highest"; then highest=$needed; fi
      done < <(grep -oE 'Name: GLIBC_[0-9.]+' <<<"$versions" | sed 's/.*GLIBC_//')
    done < <(find "$here/unpacked/$package" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' sh {} \; -print)
    glibc=$(dpkg-deb -f "$file" Depends | tr ',' '\n' | sed -n 's/^ *libc6 (>= \(.*\))$/\1/p')
    if [[ -z "$highest" ]]; then
      pass "$package: no binary that needs glibc"
    elif [[ -n "$glibc" ]] && dpkg --compare-versions "$glibc" ge "$highest"; then
      pass "$package: Depends libc6 (>= $glibc) covers GLIBC_$highest"
    else
      fail "$package: Depends [$(dpkg-deb -f "$file" Depends)] does not cover GLIBC_$highest"
    fi
  done
  expect "libcusinfo depends on the C++ runtime" libstdc++6 \
    "$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}' | grep -x 'libstdc++6')"
  expect "libcusinfo: the project's version" "$VERSION" "$(dpkg-deb -f "$deb" Version)"
  expect "libcusinfo: an ldconfig trigger, its symbols" "activate-noawait ldconfig|libcusinfo.so libcusinfo #MINVER#" \
    "$(dpkg-deb -I "$deb" triggers)|$(dpkg-deb -I "$deb" symbols | head -n 1)"
  expect "libcusinfo-dev: header, pkg-config file, CMake package" "CusInfo.h CusInfoConfig.cmake cusinfo.pc" \
    "$(dpkg-deb -c "$(find "$packages" -name 'libcusinfo-dev_*.deb')" | awk '{print $6}' |
      grep -oE 'CusInfo\.h$|cusinfo\.pc$|CusInfoConfig\.cmake$' | LC_ALL=C sort | xargs)"
  expect "cusinfo: the tool" "./usr/bin/cusinfo" \
    "$(dpkg-deb -c "$(find "$packages" -name 'cusinfo_*.deb')" | awk '{print $6}' | grep 'bin/.')"
  expect "cusinfo: the tool's ELF facts" "0 failed" "$(tool_facts "$here/unpacked/cusinfo/usr/bin/cusinfo")"
  expect "the library's tarball: the library alone" "libcusinfo.so" \
    "$(tar -tzf "$(find "$packages" -name 'libcusinfo-*-Runtime.tar.gz')" | grep -v '/$' | xargs -n1 basename | xargs)"

  # Without a maintainer, cpack says what to set.
  quietly "$here/build.log" cmake "$here/build" -UCPACK_PACKAGE_CONTACT
  if (cd "$here/build" && cpack -G DEB) >"$here/no-contact.log" 2>&1; then
    fail "packages made without a maintainer"
  else
    expect "no maintainer: cpack names the setting" 1 "$(grep -c 'DCPACK_PACKAGE_CONTACT=' "$here/no-contact.log")"
  fi
}

run_scenario
