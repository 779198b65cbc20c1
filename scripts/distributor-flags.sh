# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The flags with which the distributors' CMake integrations build the MIPS
# library by default, hardening included, for the footprint figure
# (scripts/measure.sh) and its test (tests/elf/footprint.sh). Sourced.
#
# - buildroot: Buildroot 2026.05's defaults (BR2_OPTIMIZE_2, no debug
#   information, BR2_FORTIFY_SOURCE_1, BR2_SSP_STRONG, BR2_RELRO_FULL,
#   whose toolchain wrapper adds -Wl,-z,now -Wl,-z,relro); its toolchain
#   file gives a Release build -DNDEBUG alone.
# - yocto: poky 5.0's target flags for qemumips with glibc, as bitbake -e
#   shows them (the security flags: -fstack-protector-strong,
#   FORTIFY_SOURCE, the format checks, -Wl,-z,relro,-z,now; the GNU hash
#   style, which glibc's MIPS ports take: Yocto's sysv is for MIPS with musl
#   only, and here only the Clang build links sysv, since lld refuses the
#   GNU hash on MIPS); cmake.bbclass gives a Release build -DNDEBUG alone.
# - debian: dpkg-buildflags for mipsel as it stands on this machine, with
#   every hardening feature (as the packages are built), CPPFLAGS folded
#   into CXXFLAGS and build type None, as debhelper does.
# shellcheck disable=SC2034 # used where this is sourced
DISTRIBUTOR_FLAG_SETS=(buildroot yocto debian)
# The stripped MIPS library's limit in bytes (5.5 KiB), under the project's
# flags and each set's.
# shellcheck disable=SC2034
FOOTPRINT_LIMIT=5632

# Yocto's, one statement for every build that takes them (tests/yocto too):
# the security and tune-independent part of TARGET_CC_ARCH, the target
# CXXFLAGS and LDFLAGS.
YOCTO_CC_ARCH_FLAGS="-fstack-protector-strong -O2 -D_FORTIFY_SOURCE=2 -Wformat -Wformat-security"
YOCTO_CC_ARCH_FLAGS+=" -Werror=format-security -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64"
YOCTO_CXXFLAGS="-O2 -pipe -g -feliminate-unused-debug-types -fvisibility-inlines-hidden"
YOCTO_LDFLAGS="-Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed -Wl,-z,relro,-z,now"

# distributor_build SET TOOLCHAIN_FILE DIR [CMAKE_ARGS...]: configures DIR
# from this source tree with SET's flags (CXXFLAGS and LDFLAGS, which CMake
# adds to the toolchain file's own) and builds the library alone; its output
# goes to DIR.log, shown when a step fails.
distributor_build() {
  local set=$1 toolchain=$2 dir=$3 cxxflags ldflags build_type=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG)
  shift 3
  case "$set" in
    buildroot)
      cxxflags="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -O2 -g0 -D_FORTIFY_SOURCE=1"
      cxxflags+=" -fstack-protector-strong"
      ldflags="-Wl,-z,now -Wl,-z,relro"
      ;;
    yocto)
      cxxflags="$YOCTO_CC_ARCH_FLAGS $YOCTO_CXXFLAGS"
      ldflags=$YOCTO_LDFLAGS
      # GNU ld writes the GNU hash for MIPS as .MIPS.xhash; lld has no such
      # section and refuses the GNU hash on MIPS, so a Clang build links sysv.
      [[ "$(basename "$toolchain")" != *clang* ]] || ldflags=${ldflags/--hash-style=gnu/--hash-style=sysv}
      ;;
    debian)
      local buildflags=(env LC_ALL=C DEB_HOST_ARCH=mipsel DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get)
      cxxflags="$("${buildflags[@]}" CXXFLAGS) $("${buildflags[@]}" CPPFLAGS)" || return 1
      ldflags=$("${buildflags[@]}" LDFLAGS) || return 1
      build_type=(-DCMAKE_BUILD_TYPE=None)
      ;;
    *)
      echo "distributor_build: no flag set $set" >&2
      return 1
      ;;
  esac
  local src
  src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  rm -rf "$dir" "$dir.log"
  # Each names the processor mipsel (Buildroot's BR2_ARCH in pkg-cmake.mk,
  # cmake.bbclass's HOST_ARCH, debhelper's DEB_HOST_GNU_CPU); this
  # project's toolchain files say mips.
  mkdir -p "$dir" &&
    printf 'include([==[%s]==])\nset(CMAKE_SYSTEM_PROCESSOR mipsel)\n' "$toolchain" >"$dir/toolchain.cmake" || return 1
  if ! { CXXFLAGS=$cxxflags LDFLAGS=$ldflags cmake -S "$src" -B "$dir" -G "Unix Makefiles" \
    "-DCMAKE_TOOLCHAIN_FILE=$dir/toolchain.cmake" "${build_type[@]}" -DCUSINFO_BUILD_TESTS=OFF -DCUSINFO_INSTALL_TOOL=OFF "$@" &&
    cmake --build "$dir" --target cusinfo; } >"$dir.log" 2>&1; then
    cat "$dir.log" >&2
    echo "distributor_build: $set: the build in $dir failed" >&2
    return 1
  fi
}
