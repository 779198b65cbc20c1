#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "components": Yocto style: no prefix at configure
# time, --prefix and DESTDIR at install, one component at a time; blanks in
# the prefix and the install folders.
#   components.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# Yocto style: no prefix at configure time; the prefix comes with the
# install, under DESTDIR, one component at a time.
scenario() {
  build "$here/build" "${toolchain_args[@]}"
  local component
  for component in Runtime Development Tool; do
    DESTDIR="$here/$component" cmake --install "$here/build" --prefix /usr --component "$component" >/dev/null
  done
  local libdir
  libdir=$(stage_libdir "$here/Runtime")
  expect "Runtime component: the library alone" "$libdir/libcusinfo.so" "$(files "$here/Runtime")"
  expect "Release library: ELF facts" "0 failed" "$(elf_facts "$here/Runtime/$libdir/libcusinfo.so")"
  expect "Tool component: the tool and its manual page" "usr/bin/cusinfo usr/share/man/man1/cusinfo.1.gz" \
    "$(files "$here/Tool")"
  expect "Development component" "$(printf '%s\n' usr/include/CusInfo.h "$libdir/cmake/CusInfo/CusInfoConfig.cmake" \
    "$libdir/cmake/CusInfo/CusInfoConfigVersion.cmake" "$libdir/cmake/CusInfo/CusInfoTargets-release.cmake" \
    "$libdir/cmake/CusInfo/CusInfoTargets.cmake" "$libdir/pkgconfig/cusinfo.pc" | sort | xargs)" \
    "$(files "$here/Development")"
  # Installed with the modes install() gives (0644, or 0755 where shared
  # libraries are executable), not the build tree's owner-only ones.
  expect "installed library readable by all" yes \
    "$([[ "$(stat -c %a "$here/Runtime/$libdir/libcusinfo.so")" =~ ^(644|755)$ ]] && echo yes || echo no)"
  expect "cusinfo.pc: the prefix given at install time" "prefix=/usr" \
    "$(grep '^prefix=' "$here/Development/$libdir/pkgconfig/cusinfo.pc")"
  # The C++ runtime's flags as one argument, which no build system splits.
  expect "cusinfo.pc and the CMake package: the runtime flags as one argument" "1 1" \
    "$(grep -c -- "^Libs: .* $RUNTIME_FLAGS\$" "$here/Development/$libdir/pkgconfig/cusinfo.pc") $(grep -c -- \
      "INTERFACE_LINK_LIBRARIES \"$RUNTIME_FLAGS\"" "$here/Development/$libdir/cmake/CusInfo/CusInfoTargets.cmake")"
  # Another prefix at install time: the .pc follows it, and pkg-config gives
  # paths that exist below the sysroot (its blanks escaped, as for a shell).
  DESTDIR="$here/opt" cmake --install "$here/build" --prefix /opt/cusinfo --component Development >/dev/null
  DESTDIR="$here/opt" cmake --install "$here/build" --prefix /opt/cusinfo --component Runtime >/dev/null
  local opt_libdir flags
  opt_libdir=$(stage_libdir "$here/opt")
  flags=$(PKG_CONFIG_SYSROOT_DIR="$here/opt" PKG_CONFIG_LIBDIR="$here/opt/$opt_libdir/pkgconfig" \
    pkg-config --cflags --libs cusinfo)
  expect "--prefix /opt/cusinfo: pkg-config's paths, below the sysroot" \
    "-I$here/opt/opt/cusinfo/include -L$here/opt/$opt_libdir" "$(xargs printf '%s\n' <<<"$flags" | grep -- '^-[IL]' | paste -sd' ')"
  expect "default build type" "Release" "$(cmake -N -LA "$here/build" 2>/dev/null | sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p')"

  # CUSINFO_INSTALL_TOOL=OFF: no tool, whatever is installed.
  quietly "$here/build.log" cmake "$here/build" -DCUSINFO_INSTALL_TOOL=OFF
  DESTDIR="$here/all" cmake --install "$here/build" --prefix /usr >"$here/all.log"
  expect "CUSINFO_INSTALL_TOOL=OFF: no tool installed" "" "$(files "$here/all" | tr ' ' '\n' | grep -E 'bin/|man1/' || true)"
  build "$here/no-tool" "${toolchain_args[@]}" -DCUSINFO_INSTALL_TOOL=OFF
  expect "CUSINFO_INSTALL_TOOL=OFF: no tool built" "" "$(find "$here/no-tool" -name cusinfo -type f)"

  # Link, named on its own: the library of the same soname, exports and key
  # place built from the development file, where staging and SDKs want it;
  # a plain install leaves it out (the product library stands there).
  DESTDIR="$here/Link" cmake --install "$here/build" --prefix /usr --component Link >/dev/null
  expect "Link component: the link library alone" "$libdir/libcusinfo.so" "$(files "$here/Link")"
  expect "Link library: ELF facts of a development build" "0 failed" \
    "$(elf_facts "$here/Link/$libdir/libcusinfo.so" "$SRC/provisioning/development.json")"
  expect "Link library: no byte of the product key" "" "$(key_offsets "$here/Link/$libdir/libcusinfo.so" "$key")"
  expect "a plain install: the product library, once" "1 1" "$(grep -c '/libcusinfo\.so$' "$here/all.log") $(
    key_offsets "$here/all/$libdir/libcusinfo.so" "$key" | grep -c .)"
  # A sysroot of Development and Link: a host program links against it and
  # runs against the device's library, reading the product's values.
  mkdir -p "$here/sysroot" && cp -a "$here/Development/." "$here/Link/." "$here/sysroot/"
  RUN_LIBDIR="$here/Runtime/$libdir" consume "$here/sysroot" "$libdir" consumer-link package "" "${toolchain_args[@]}" \
    "-DCusInfo_DIR=$here/sysroot/$libdir/cmake/CusInfo"

  # Blanks in the prefix, the library folder and the header folder: the .pc
  # escapes each, so the flags pkg-config prints build a host program, as
  # the CMake package does.
  local blanks="$here/blanks" prefix="/opt/my prefix" blank_libdir="lib/my libs"
  quietly "$here/build.log" cmake "$here/build" "-DCMAKE_INSTALL_LIBDIR=$blank_libdir" \
    "-DCMAKE_INSTALL_INCLUDEDIR=include/my headers"
  for component in Runtime Development; do
    DESTDIR="$blanks" cmake --install "$here/build" --prefix "$prefix" --component "$component" >/dev/null
  done
  consume "$blanks" "${prefix#/}/$blank_libdir" consumer-blanks pkg-config "" "${toolchain_args[@]}"
  consume "$blanks" "${prefix#/}/$blank_libdir" consumer-blanks-package package "" "${toolchain_args[@]}" \
    "-DCusInfo_DIR=$blanks$prefix/$blank_libdir/cmake/CusInfo"

  # The image of Runtime and Development together serves a host program.
  cp -a "$here/Runtime/." "$here/Development/."
  consume "$here/Development" "$libdir" consumer package "" "${toolchain_args[@]}" \
    "-DCusInfo_DIR=$here/Development/$libdir/cmake/CusInfo"
  # The CMake package takes a request of its own major version only.
  local asked
  for asked in 0.9 2.0; do
    if cmake -S "$SRC/tests/consumer" -B "$here/consumer-$asked" "${toolchain_args[@]}" \
      "-DCONSUMER_CUSINFO_VERSION=$asked" "-DCusInfo_DIR=$here/Development/$libdir/cmake/CusInfo" \
      >"$here/consumer-$asked.log" 2>&1; then
      fail "find_package(CusInfo $asked) accepted version $VERSION"
    else
      expect "find_package(CusInfo $asked) refused for its version" 1 \
        "$(grep -c 'considered but not accepted' "$here/consumer-$asked.log")"
    fi
  done
}

run_scenario
