#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "buildroot": a cross build with a toolchain file
# as Buildroot writes one, Ninja, no build type, -Os -pipe.
#   buildroot.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# Buildroot style: its toolchain file (CMAKE_SYSROOT, a set()
# CMAKE_FIND_ROOT_PATH), Ninja, no build type, libraries in lib/.
scenario() {
  local target sysroot dir
  target=${TARGET_TRIPLE:?}
  sysroot="$here/sysroot"
  mkdir -p "$sysroot/usr/$target"
  for dir in usr/include:include usr/lib:lib lib:lib "usr/$target/lib:lib"; do
    ln -s "/usr/$target/${dir#*:}" "$sysroot/${dir%%:*}"
  done
  cat >"$here/buildroot-toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_SYSROOT "$sysroot")
set(CMAKE_C_COMPILER "$(command -v "$target-gcc")")
set(CMAKE_CXX_COMPILER "$(command -v "$target-g++")")
set(CMAKE_C_FLAGS "-march=mips32r2 -Os -pipe" CACHE STRING "Buildroot CFLAGS")
set(CMAKE_CXX_FLAGS "-march=mips32r2 -Os -pipe" CACHE STRING "Buildroot CXXFLAGS")
set(CMAKE_FIND_ROOT_PATH "$sysroot")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
  build "$here/build" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$here/buildroot-toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib
  local component
  for component in Runtime Development; do
    DESTDIR="$here/staging" cmake --install "$here/build" --prefix /usr --component "$component" >/dev/null
  done
  consume "$here/staging" usr/lib consumer package "" "-DCMAKE_TOOLCHAIN_FILE=$here/buildroot-toolchain.cmake" \
    "-DCusInfo_DIR=$here/staging/usr/lib/cmake/CusInfo"
  consume "$here/staging" usr/lib consumer-pc pkg-config "" "-DCMAKE_TOOLCHAIN_FILE=$here/buildroot-toolchain.cmake"
}

run_scenario
