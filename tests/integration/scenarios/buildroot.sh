#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "buildroot": a cross build with a toolchain file
# as Buildroot writes one, Ninja, no build type, -O2 -pipe, the package's
# CMake options with the tool on, installed as the package's .mk installs it.
#   buildroot.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# shellcheck source=../../buildroot/package-vars.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../buildroot/package-vars.sh"
# The .mk's commands take these paths as Buildroot does, as make words and
# unquoted in shell lines: skipped, saying so, where they cannot.
exit_unless_buildroot_paths "$SRC" "$here"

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
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CMAKE_SYSROOT "$sysroot")
set(CMAKE_C_COMPILER "$(command -v "$target-gcc")")
set(CMAKE_CXX_COMPILER "$(command -v "$target-g++")")
set(CMAKE_C_FLAGS "-march=mips32r2 -O2 -pipe" CACHE STRING "Buildroot CFLAGS")
set(CMAKE_CXX_FLAGS "-march=mips32r2 -O2 -pipe" CACHE STRING "Buildroot CXXFLAGS")
set(CMAKE_FIND_ROOT_PATH "$sysroot")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
  # The package's CMake options, the tool asked for (a development image).
  local conf step
  conf=$(package_vars "$SRC/contrib/buildroot" "$here" LIBCUSINFO_CONF_OPTS BR_BUILDING= BR2_PACKAGE_LIBCUSINFO_TOOL=y)
  read -ra conf <<<"${conf#LIBCUSINFO_CONF_OPTS=}"
  build "$here/build" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$here/buildroot-toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX=/usr "${conf[@]}"
  # Staging and target as the package's .mk installs them (its install
  # commands, run as Buildroot's cmake-package runs them).
  for step in LIBCUSINFO_INSTALL_STAGING_CMDS LIBCUSINFO_INSTALL_TARGET_CMDS; do
    quietly "$here/install.log" package_run "$SRC/contrib/buildroot" "$here" "$step" BR_BUILDING= \
      "STAGING_DIR=$here/staging" "TARGET_DIR=$here/target" "LIBCUSINFO_BUILDDIR=$here/build" BR2_CMAKE=cmake
  done
  expect "staging (the SDK's sysroot): no trace of the product key, no tool" "|" \
    "$(key_holders "$here/staging" "$key" | xargs)|$(find "$here/staging" -name 'cusinfo*' ! -name '*.pc' ! -path '*/cmake/*')"
  expect "target: the library, with the key, and the tool with its manual" \
    "usr/bin/cusinfo usr/lib/libcusinfo.so usr/share/man/man1/cusinfo.1.gz 1" \
    "$(files "$here/target") $(key_offsets "$here/target/usr/lib/libcusinfo.so" "$key" | grep -c .)"
  # Programs built against staging run against the device's library.
  RUN_LIBDIR="$here/target/usr/lib" consume "$here/staging" usr/lib consumer package "" \
    "-DCMAKE_TOOLCHAIN_FILE=$here/buildroot-toolchain.cmake" "-DCusInfo_DIR=$here/staging/usr/lib/cmake/CusInfo"
  RUN_LIBDIR="$here/target/usr/lib" consume "$here/staging" usr/lib consumer-pc pkg-config "" \
    "-DCMAKE_TOOLCHAIN_FILE=$here/buildroot-toolchain.cmake"
}

run_scenario
