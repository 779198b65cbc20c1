#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator's path, one scenario per run (tests/integration/Scenarios.cmake
# registers each as a ctest test):
#
#   stage                 configure with a provisioning file of one's own, build
#                         at two paths (identical bytes), stage stripped installs
#   consume ROUTE LINKER  build and run a host program against a copy of the
#                         staged tree: ROUTE package, pkg-config or
#                         pkg-config-target (tests/consumer), LINKER bfd,
#                         gold or lld with --as-needed
#   components            Yocto style: no prefix at configure time, --prefix
#                         and DESTDIR at install, one component at a time
#   reprovision           an edit of the provisioning file reaches the library
#   strict_warnings       library and tool under an integrator's -Werror flags
#   private_build HOW     under umask 022 and with ccache (HOW: launcher, as
#                         CMAKE_CXX_COMPILER_LAUNCHER; wrapper, as the compiler
#                         itself): no file of the build tree that holds the key
#                         is readable by others, and the cache holds no key
#   in_source_refused     cmake -S . -B . stops and leaves git status clean
#   buildroot             a cross build with a toolchain file as Buildroot
#                         writes one, Ninja, no build type, -Os -pipe
#   packages              cpack -G "TGZ;DEB": one package per component, each
#                         lintian-clean, stripped, with honest Depends
#   subproject            a parent project takes the library in with
#                         FetchContent (tests/subproject)
#
# Environment: SRC (source tree), WORK (scratch; each scenario wipes its own
# folder in it), FIXTURE (provisioning file), CXX (compiler), COMPILER_ID
# (GNU or Clang), TOOLCHAIN and TARGET_TRIPLE (cross builds only), READELF,
# VERSION (the project's).
# After "--": the emulator that runs target programs (cross builds only).
#   integrator.sh SCENARIO [ARG...] -- [EMULATOR...]
set -euo pipefail
: "${SRC:?}" "${WORK:?}" "${FIXTURE:?}" "${CXX:?}" "${COMPILER_ID:?}" "${READELF:?}" "${VERSION:?}"
TOOLCHAIN=${TOOLCHAIN:-}
scenario=${1:?scenario}
shift
args=()
while [[ $# -gt 0 && "$1" != -- ]]; do args+=("$1") && shift; done
[[ $# -eq 0 ]] || shift
emulator=("$@")

# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/key.sh"
# shellcheck source=../support/checkout.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checkout.sh"
run_target() { "${emulator[@]}" "$@"; }

toolchain_args=("-DCMAKE_CXX_COMPILER=$CXX")
[[ -z "$TOOLCHAIN" ]] || toolchain_args=("-DCMAKE_TOOLCHAIN_FILE=$TOOLCHAIN")
key=$(key_of "$FIXTURE") || { echo "integrator.sh: no key read from $FIXTURE" >&2; exit 1; }
# The fixture's record, as the behaviour tests know it (tests/support/Fixture.h).
record=$(sed -n 's/.*kFixtureRecord\[CUSIF_INFO_SIZE\] = "\(.*\)";$/\1/p' "$SRC/tests/support/Fixture.h" |
  sed 's/\\"/"/g; s/\\\\/\\/g')
want="${record} terminated ${key}"
git_status() { git -C "$SRC" status --porcelain=v1 --untracked-files=all 2>/dev/null || true; }
status_before=$(git_status)

here="$WORK/$scenario"
[[ ${#args[@]} -eq 0 ]] || here+="-$(IFS=-; echo "${args[*]}")"
rm -rf "$here" && mkdir -p "$here"
cp "$FIXTURE" "$here/product.json"

# quietly LOG COMMAND...: runs it, showing its output only if it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    cat "$log"
    return 1
  fi
}
# elf_facts LIBRARY: the ELF test's verdict on a built or installed library,
# with the target's own checks (float ABI, flags) on MIPS.
elf_facts() {
  local target=()
  [[ "${TARGET_TRIPLE:-}" != mipsel-* ]] || target=(mipsel)
  local report
  report=$(bash "$SRC/tests/elf/check-elf.sh" "$READELF" "$1" "$here/product.json" "${target[@]}")
  [[ "$report" == *$'\n0 failed' ]] || echo "$report" >&2
  echo "${report##*$'\n'}"
}
# tool_facts TOOL: the ELF test's verdict on a built or installed tool.
tool_facts() {
  local target=()
  [[ "${TARGET_TRIPLE:-}" != mipsel-* ]] || target=(mipsel)
  local report
  report=$(bash "$SRC/tests/elf/check-elf.sh" --tool "$READELF" "$1" "${target[@]}")
  [[ "$report" == *$'\n0 failed' ]] || echo "$report" >&2
  echo "${report##*$'\n'}"
}
# build DIR ARGS...: configures and builds the library and tool alone (no tests).
build() {
  local dir=$1
  shift
  mkdir -p "$(dirname "$dir")"
  quietly "$dir.log" cmake -S "$SRC" -B "$dir" -DCUSINFO_BUILD_TESTS=OFF "-DCUSINFO_PROVISIONING=$here/product.json" "$@"
  quietly "$dir.log" cmake --build "$dir" --parallel
  absent "no key in the output of $dir" -io "$key" "$dir.log"
  expect "generated header owner-only in $dir" "700 600" \
    "$(stat -c %a "$dir/cusinfo-provisioning" "$dir/cusinfo-provisioning/CusInfoProvisioning.h" | xargs)"
  expect "source tree unchanged by $dir" "$status_before" "$(git_status)"
}
# files ROOT: the files below ROOT, relative to it, sorted, on one line.
files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort | xargs); }
# consume ROOT LIBDIR NAME ROUTE LINKER CMAKE_ARGS...: builds a host program
# against the staged tree at ROOT and runs it.
consume() {
  local root=$1 libdir=$2 name=$3 route=$4 linker=$5
  shift 5
  local dir="$here/$name"
  # The search path spelt otherwise than the sysroot, through a bin/.., as
  # Buildroot's pkg-config wrapper gives it.
  mkdir -p "$(dirname "$root")/bin"
  PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$(dirname "$root")/bin/../$(basename "$root")/$libdir/pkgconfig" \
    quietly "$dir.log" cmake -S "$SRC/tests/consumer" -B "$dir" "-DCONSUMER_ROUTE=$route" \
    "-DCONSUMER_LINKER=$linker" "$@"
  quietly "$dir.log" cmake --build "$dir"
  expect "$name: the host program reads the record" "$want" \
    "$(LD_LIBRARY_PATH="$root/$libdir" run_target "$dir/consumer" 2>&1)"
  expect "$name: the C++ runtime is needed by the host" "libstdc++.so.6" \
    "$("$READELF" -d "$dir/consumer" | grep -o 'libstdc++\.so\.6' || true)"
}
# stage_libdir ROOT: where the library lies in a staged tree.
stage_libdir() { dirname "$(cd "$1" && find . -name libcusinfo.so | sed 's|^\./||')"; }

scenario_stage() {
  build "$here/a" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
  build "$here/elsewhere/deeper/b" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
  if cmp -s "$here/a/libcusinfo.so" "$here/elsewhere/deeper/b/libcusinfo.so"; then
    pass "identical library from two build directories"
  else
    fail "libraries differ"
  fi

  # No debug file split off the library holds the key, while the library does.
  local objcopy_cmd
  objcopy_cmd=$(cmake -N -LA "$here/a" 2>/dev/null | sed -n 's/^CMAKE_OBJCOPY:[A-Z]*=//p')
  "$objcopy_cmd" --only-keep-debug "$here/a/libcusinfo.so" "$here/libcusinfo.debug"
  expect "split debug file: no key bytes" "" "$(key_offsets "$here/libcusinfo.debug" "$key")"
  absent "split debug file: no key digits" -aio "$key" "$here/libcusinfo.debug"
  expect "library: holds the key bytes" 1 "$(key_offsets "$here/a/libcusinfo.so" "$key" | grep -c .)"

  DESTDIR="$here/root" cmake --install "$here/a" --strip >/dev/null
  DESTDIR="$here/root-b" cmake --install "$here/elsewhere/deeper/b" --strip >/dev/null
  local libdir
  libdir=$(stage_libdir "$here/root")
  if cmp -s "$here/root/$libdir/libcusinfo.so" "$here/root-b/$libdir/libcusinfo.so"; then
    pass "identical stripped library"
  else
    fail "stripped libraries differ"
  fi
  expect "staged files" "$(printf '%s\n' usr/bin/cusinfo usr/include/CusInfo.h "$libdir/cmake/CusInfo/CusInfoConfig.cmake" \
    "$libdir/cmake/CusInfo/CusInfoConfigVersion.cmake" "$libdir/cmake/CusInfo/CusInfoTargets-relwithdebinfo.cmake" \
    "$libdir/cmake/CusInfo/CusInfoTargets.cmake" "$libdir/libcusinfo.so" "$libdir/pkgconfig/cusinfo.pc" \
    usr/share/man/man1/cusinfo.1.gz | sort | xargs)" "$(files "$here/root")"
  local sections=""
  capture sections "staged library's sections" "$READELF" -S -W "$here/root/$libdir/libcusinfo.so" &&
    expect "stripped: no symbol table or debug info" "" \
      "$(grep -oE '\.(symtab|debug_[a-z]+)' <<<"$sections" | sort -u | xargs)"
  expect "installed library: ELF facts" "0 failed" "$(elf_facts "$here/root/$libdir/libcusinfo.so")"
  expect "staged cusinfo --raw" "$(printf '%s\0' "$record" | od -An -tx1)" \
    "$(LD_LIBRARY_PATH="$here/root/$libdir" run_target "$here/root/usr/bin/cusinfo" --raw | od -An -tx1)"
}

# The staged tree must work wherever it ends up: each consumer takes a copy.
scenario_consume() {
  local route=${args[0]:?route} linker=${args[1]:?linker}
  local staged="$WORK/stage/root"
  [[ -d "$staged" ]] || { fail "no staged tree: integrator_stage did not run"; finish; }
  cp -a "$staged" "$here/moved"
  local libdir find_args
  libdir=$(stage_libdir "$here/moved")
  find_args=("-DCMAKE_PREFIX_PATH=$here/moved/usr")
  [[ -z "$TOOLCHAIN" ]] || find_args=("-DCMAKE_FIND_ROOT_PATH=$here/moved")
  # A cross GCC looks for <target>-ld.lld, which Debian's lld does not install.
  if [[ "$linker" == lld && -n "$TOOLCHAIN" && "$COMPILER_ID" == GNU ]]; then
    mkdir -p "$here/bin" && ln -s "$(command -v ld.lld)" "$here/bin/ld.lld"
    find_args+=("-DCONSUMER_LINKER_DIR=$here/bin/")
  fi
  consume "$here/moved" "$libdir" consumer "$route" "$linker" "${toolchain_args[@]}" "${find_args[@]}"
  # The linker asked for is the one that linked it.
  local comment
  comment=$("$READELF" -p .comment -S -W "$here/consumer/consumer" 2>/dev/null)
  case "$linker" in
    bfd) expect "linked by GNU ld" "" "$(grep -oE 'LLD|\.note\.gnu\.gold-version' <<<"$comment" | sort -u | xargs)" ;;
    gold) expect "linked by gold" ".note.gnu.gold-version" "$(grep -o '\.note\.gnu\.gold-version' <<<"$comment" | head -n 1)" ;;
    lld) expect "linked by lld" "LLD" "$(grep -o 'LLD' <<<"$comment" | head -n 1)" ;;
  esac
}

# Yocto style: no prefix at configure time; the prefix comes with the
# install, under DESTDIR, one component at a time.
scenario_components() {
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
  local runtime="-Wl,--push-state,--no-as-needed,-lstdc++,--pop-state"
  expect "cusinfo.pc and the CMake package: the runtime flags as one argument" "1 1" \
    "$(grep -c -- "^Libs: .* $runtime\$" "$here/Development/$libdir/pkgconfig/cusinfo.pc") $(grep -c -- \
      "INTERFACE_LINK_LIBRARIES \"$runtime\"" "$here/Development/$libdir/cmake/CusInfo/CusInfoTargets.cmake")"
  # Another prefix at install time: the .pc follows it, and pkg-config gives
  # paths that exist below the sysroot.
  DESTDIR="$here/opt" cmake --install "$here/build" --prefix /opt/cusinfo --component Development >/dev/null
  DESTDIR="$here/opt" cmake --install "$here/build" --prefix /opt/cusinfo --component Runtime >/dev/null
  local opt_libdir flags
  opt_libdir=$(stage_libdir "$here/opt")
  flags=$(PKG_CONFIG_SYSROOT_DIR="$here/opt" PKG_CONFIG_LIBDIR="$here/opt/$opt_libdir/pkgconfig" \
    pkg-config --cflags --libs cusinfo)
  expect "--prefix /opt/cusinfo: pkg-config's paths, below the sysroot" \
    "-I$here/opt/opt/cusinfo/include -L$here/opt/$opt_libdir" "$(grep -oE -- '-[IL][^ ]*' <<<"$flags" | xargs)"
  expect "default build type" "Release" "$(cmake -N -LA "$here/build" 2>/dev/null | sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p')"

  # CUSINFO_INSTALL_TOOL=OFF: no tool, whatever is installed.
  quietly "$here/build.log" cmake "$here/build" -DCUSINFO_INSTALL_TOOL=OFF
  DESTDIR="$here/all" cmake --install "$here/build" --prefix /usr >/dev/null
  expect "CUSINFO_INSTALL_TOOL=OFF: no tool installed" "" "$(files "$here/all" | tr ' ' '\n' | grep -E 'bin/|man1/' || true)"
  build "$here/no-tool" "${toolchain_args[@]}" -DCUSINFO_INSTALL_TOOL=OFF
  expect "CUSINFO_INSTALL_TOOL=OFF: no tool built" "" "$(find "$here/no-tool" -name cusinfo -type f)"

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

scenario_reprovision() {
  build "$here/build" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=MinSizeRel
  expect "MinSizeRel library: ELF facts" "0 failed" "$(elf_facts "$here/build/libcusinfo.so")"
  # An edit that keeps every value (a blank more) reconfigures and rebuilds nothing.
  local built
  built=$(stat -c %y "$here/build/libcusinfo.so")
  sed -i '1s/^/ /' "$here/product.json"
  quietly "$here/rebuild.log" cmake --build "$here/build"
  expect "the same values: the library is not rebuilt" "$built" "$(stat -c %y "$here/build/libcusinfo.so")"
  sed -i 's/"field5" *: *"[^"]*"/"field5": "EDITED 5"/' "$here/product.json"
  quietly "$here/rebuild.log" cmake --build "$here/build"
  expect "record after editing field5" "EDITED 5" "$(run_target "$here/build/tools/cusinfo" --raw | cut -c17-24)"
}

# An integrator's strict flags, as errors, through CXXFLAGS as build systems
# pass them (the toolchain file's own flags are kept).
scenario_strict_warnings() {
  local strict="-Werror -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast"
  case "$COMPILER_ID" in
    GNU) strict+=" -Wcast-align=strict" ;;
    *) strict+=" -Wcast-align" ;;
  esac
  CXXFLAGS="$strict" build "$here/build" "${toolchain_args[@]}"
  expect "strict flags in the build's CMAKE_CXX_FLAGS" 1 \
    "$(grep -c '^CMAKE_CXX_FLAGS:.*-Werror.*-Wold-style-cast' "$here/build/CMakeCache.txt")"
}

# A shared build machine: umask 022, ccache as launcher or as the compiler.
scenario_private_build() {
  command -v ccache >/dev/null || { fail "ccache not installed"; finish; }
  umask 022
  # Uncompressed, so that a key in the cache shows as its bytes.
  export CCACHE_DIR="$here/ccache" CCACHE_NOCOMPRESS=1
  local how=${args[0]:?launcher or wrapper} ccache_args=()
  case "$how" in
    launcher) ccache_args=("${toolchain_args[@]}" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) ;;
    wrapper)
      # ccache under the compilers' names, first on PATH, as distributions
      # set it up (/usr/lib/ccache); it runs the next compiler of that name.
      mkdir -p "$here/wrap"
      ln -s "$(command -v ccache)" "$here/wrap/$(basename "$CXX")"
      export PATH="$here/wrap:$PATH"
      ccache_args=("${toolchain_args[@]}")
      [[ -n "$TOOLCHAIN" ]] || ccache_args=("-DCMAKE_CXX_COMPILER=$here/wrap/$(basename "$CXX")")
      ;;
    *) fail "private_build: unknown way to use ccache: $how"; finish ;;
  esac
  # CMake's file API says which compiler the build uses.
  mkdir -p "$here/build/.cmake/api/v1/query" && touch "$here/build/.cmake/api/v1/query/toolchains-v1"
  build "$here/build" "${ccache_args[@]}"
  if [[ "$how" == wrapper ]]; then
    expect "the compiler is ccache's link" "$here/wrap" "$(dirname "$(python3 - "$here/build/.cmake/api/v1/reply" <<'PY'
import glob, json, sys
reply = sys.argv[1]
index = json.load(open(sorted(glob.glob(reply + "/index-*.json"))[-1]))
toolchains = json.load(open(reply + "/" + index["reply"]["toolchains-v1"]["jsonFile"]))
print([t["compiler"]["path"] for t in toolchains["toolchains"] if t["language"] == "CXX"][0])
PY
)")"
  fi
  local holders unreadable=() file dir
  mapfile -t holders < <(key_holders "$here/build" "$key" | sort -u)
  expect "the key is in the library and its object file" "2" \
    "$(printf '%s\n' "${holders[@]}" | grep -cE '/libcusinfo\.so$|/CusInfo\.cpp\.o$')"
  for file in "${holders[@]}"; do
    # Open to others if the file is readable by them and they can pass
    # every folder from the build tree's top down to it.
    local open=1
    [[ "$(stat -c %A "$file")" == *r?? ]] || open=0
    dir=$(dirname "$file")
    while [[ "$dir" == "$here/build"* ]]; do
      [[ "$(stat -c %A "$dir")" == *[xt] ]] || open=0
      dir=$(dirname "$dir")
    done
    ((open == 0)) || unreadable+=("${file#"$here/"}")
  done
  expect "no file holding the key is readable by others" "" "${unreadable[*]}"
  expect "the build tree is owner-only" 700 "$(stat -c %a "$here/build")"
  expect "the compiler cache was used (the tool)" yes \
    "$(find "$CCACHE_DIR" -type f -name '*R' | grep -q . && echo yes || echo no)"
  expect "the compiler cache holds no key" "" "$(key_holders "$CCACHE_DIR" "$key" | xargs)"
}

# What CMake writes before it refuses stays out of git status; tried on a
# copy of the checkout, so that nothing is written into the real one.
scenario_in_source_refused() {
  local copy="$here/checkout"
  checkout_copy "$SRC" "$copy" || { fail "a copy of the checkout"; finish; }
  if cmake -S "$copy" -B "$copy" "${toolchain_args[@]}" >"$here/configure.log" 2>&1; then
    fail "an in-source configure was accepted"
  else
    expect "in-source configure refused" 1 "$(grep -c 'Build in a directory of its own' "$here/configure.log")"
  fi
  expect "git status after the refusal" "" "$(git -C "$copy" status --porcelain=v1 --untracked-files=all)"
}

# Buildroot style: its toolchain file (CMAKE_SYSROOT, a set()
# CMAKE_FIND_ROOT_PATH), Ninja, no build type, libraries in lib/.
scenario_buildroot() {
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

# Packages per component: cpack -G "TGZ;DEB" in a build tree, with the
# multiarch library folder that Debian packages use.
scenario_packages() {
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

# A parent project takes the library in with FetchContent.
scenario_subproject() {
  local parent="$SRC/tests/subproject" dir="$here/parent"
  quietly "$here/parent.log" cmake -S "$parent" -B "$dir" "${toolchain_args[@]}" "-DCUSINFO_SOURCE_DIR=$SRC" \
    "-DCUSINFO_PROVISIONING=$here/product.json"
  quietly "$here/parent.log" cmake --build "$dir" --parallel
  expect "the parent's host reads the record" "$want" "$(run_target "$dir/parent_host" 2>&1)"
  expect "the library is built in its owner-only tree, not the parent's library folder" \
    "$dir/_deps/cusinfo-build/libcusinfo.so 700" \
    "$(find "$dir" -name libcusinfo.so -type f -exec echo {} +) $(stat -c %a "$dir/_deps/cusinfo-build")"
  expect "ctest lists the parent's own test alone" "parent_own_test" \
    "$(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p' | xargs)"
  expect "the parent's skip() is its own" 1 "$(grep -c "skip() is the parent's skip" "$here/parent.log")"
  expect "no GoogleTest looked for" "" "$(grep -i 'gtest\|googletest' "$dir/CMakeCache.txt" | head -n 1)"
  quietly "$here/alone.log" cmake -S "$parent" -B "$here/alone" "${toolchain_args[@]}" -DWITH_CUSINFO=OFF
  cache_names() { cmake -N -LA "$1" 2>/dev/null | sed -n 's/^\([A-Za-z0-9_]*\):.*/\1/p' | sort; }
  expect "the library's cache entries are CUSINFO_* alone" "" \
    "$(comm -13 <(cache_names "$here/alone") <(cache_names "$dir") | grep -vE '^(CUSINFO_|FETCHCONTENT_|WITH_CUSINFO$)' | xargs)"
}

case "$scenario" in
  stage) scenario_stage ;;
  consume) scenario_consume ;;
  components) scenario_components ;;
  reprovision) scenario_reprovision ;;
  strict_warnings) scenario_strict_warnings ;;
  private_build) scenario_private_build ;;
  in_source_refused) scenario_in_source_refused ;;
  buildroot) scenario_buildroot ;;
  packages) scenario_packages ;;
  subproject) scenario_subproject ;;
  *) echo "integrator.sh: unknown scenario $scenario" >&2; exit 2 ;;
esac
expect "source tree unchanged at the end" "$status_before" "$(git_status)"
finish
