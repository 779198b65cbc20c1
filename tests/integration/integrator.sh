#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The integrator's path, end to end: configure with a provisioning file of
# one's own, build, stage a stripped install, move the staged tree, then build
# and run a host program against it through find_package and pkg-config.
# Also: two builds at different absolute paths give identical bytes, an edit
# of the provisioning file reaches the library on the next build, and the
# source tree's git status never changes.
#
# Then again the way distributions build: Yocto style (configure with no
# prefix, install with --prefix /usr under DESTDIR, by component) and, for a
# cross build, Buildroot style (its own toolchain file with CMAKE_SYSROOT and
# a set() CMAKE_FIND_ROOT_PATH, Ninja, no build type, -Os -pipe).
#
# Environment: SRC (source tree), WORK (scratch, wiped), FIXTURE (provisioning
# file), CXX (compiler), TOOLCHAIN (toolchain file, cross builds only), READELF.
# Arguments: the emulator that runs target programs (cross builds only).
#   integrator.sh [EMULATOR...]
set -euo pipefail
: "${SRC:?}" "${WORK:?}" "${FIXTURE:?}" "${CXX:?}" "${READELF:?}"
TOOLCHAIN=${TOOLCHAIN:-}
emulator=("$@")

# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
run_target() { "${emulator[@]}" "$@"; }

toolchain_args=("-DCMAKE_CXX_COMPILER=$CXX")
[[ -z "$TOOLCHAIN" ]] || toolchain_args=("-DCMAKE_TOOLCHAIN_FILE=$TOOLCHAIN")
key=$(sed -n 's/.*"hash_key": *"\([0-9a-fA-F]*\)".*/\1/p' "$FIXTURE" | tr 'A-F' 'a-f')
# The fixture's record, as the behaviour tests know it (tests/support/Fixture.h).
record=$(sed -n 's/.*kFixtureRecord\[CUSIF_INFO_SIZE\] = "\(.*\)";$/\1/p' "$SRC/tests/support/Fixture.h" |
  sed 's/\\"/"/g; s/\\\\/\\/g')
want="${record} terminated ${key}"
git_status() { git -C "$SRC" status --porcelain=v1 --untracked-files=all 2>/dev/null || true; }
status_before=$(git_status)

rm -rf "$WORK" && mkdir -p "$WORK"
cp "$FIXTURE" "$WORK/product.json"

# quietly LOG COMMAND...: runs it, showing its output only if it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    cat "$log"
    return 1
  fi
}
# build DIR ARGS...: configures and builds the library and tool alone (no tests).
build() {
  local dir=$1
  shift
  mkdir -p "$(dirname "$dir")"
  quietly "$dir.log" cmake -S "$SRC" -B "$dir" -DBUILD_TESTING=OFF "-DCUSINFO_PROVISIONING=$WORK/product.json" "$@"
  quietly "$dir.log" cmake --build "$dir" --parallel
  expect "no key in the output of $dir" "" "$(grep -io "$key" "$dir.log" || true)"
  expect "generated header owner-only in $dir" "700 600" \
    "$(stat -c %a "$dir/cusinfo-provisioning" "$dir/cusinfo-provisioning/CusInfoProvisioning.h" | xargs)"
  expect "source tree unchanged by $dir" "$status_before" "$(git_status)"
}
# consume ROOT LIBDIR NAME FIND_ARGS...: builds and runs a host program against
# the staged tree at ROOT through find_package and through pkg-config.
consume() {
  local root=$1 libdir=$2 name=$3
  shift 3
  quietly "$WORK/$name.log" cmake -S "$SRC/tests/consumer" -B "$WORK/$name" "$@"
  quietly "$WORK/$name.log" cmake --build "$WORK/$name"
  expect "$name: host program built with find_package" "$want" "$(run_target "$WORK/$name/consumer" 2>&1)"
  local flags
  flags=$(PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$root/$libdir/pkgconfig" pkg-config --cflags --libs cusinfo)
  expect "$name: pkg-config paths exist" "" "$(for f in $flags; do
    case "$f" in -I* | -L*) [[ -e "${f:2}" ]] || echo "$f" ;; esac
  done | xargs)"
  # shellcheck disable=SC2086 # the flags are words
  "$CXX" "${sysroot_flags[@]}" -o "$WORK/$name-pc" "$SRC/tests/consumer/consumer.cpp" $flags
  expect "$name: host program built with pkg-config" "$want" \
    "$(LD_LIBRARY_PATH="$root/$libdir" run_target "$WORK/$name-pc" 2>&1)"
}
sysroot_flags=()

build "$WORK/a" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
build "$WORK/elsewhere/deeper/b" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
if cmp -s "$WORK/a/libcusinfo.so" "$WORK/elsewhere/deeper/b/libcusinfo.so"; then
  pass "identical library from two build directories"
else
  fail "libraries differ"
fi

# No debug file split off the library holds the key, while the library does.
objcopy_cmd=$(cmake -N -LA "$WORK/a" 2>/dev/null | sed -n 's/^CMAKE_OBJCOPY:[A-Z]*=//p')
"$objcopy_cmd" --only-keep-debug "$WORK/a/libcusinfo.so" "$WORK/libcusinfo.debug"
# shellcheck disable=SC2001 # every pair of digits becomes one \x escape
key_bytes=$(sed 's/../\\x&/g' <<<"$key")
expect "split debug file: no key bytes" "" "$(LC_ALL=C grep -c -aP "$key_bytes" "$WORK/libcusinfo.debug" | grep -v '^0$' || true)"
expect "split debug file: no key digits" "" "$(grep -aio "$key" "$WORK/libcusinfo.debug" || true)"
expect "library: holds the key bytes" 1 "$(LC_ALL=C grep -c -aP "$key_bytes" "$WORK/a/libcusinfo.so")"

DESTDIR="$WORK/stage" cmake --install "$WORK/a" --strip >/dev/null
DESTDIR="$WORK/stage-b" cmake --install "$WORK/elsewhere/deeper/b" --strip >/dev/null
lib=$(cd "$WORK/stage" && find . -name libcusinfo.so)
if cmp -s "$WORK/stage/$lib" "$WORK/stage-b/$lib"; then
  pass "identical stripped library"
else
  fail "stripped libraries differ"
fi

libdir=$(dirname "${lib#./}")
expect "staged files" "$(printf '%s\n' usr/bin/cusinfo usr/include/CusInfo.h "$libdir/cmake/CusInfo/CusInfoConfig.cmake" \
  "$libdir/cmake/CusInfo/CusInfoConfigVersion.cmake" "$libdir/cmake/CusInfo/CusInfoTargets-relwithdebinfo.cmake" \
  "$libdir/cmake/CusInfo/CusInfoTargets.cmake" "$libdir/libcusinfo.so" "$libdir/pkgconfig/cusinfo.pc" \
  usr/share/man/man1/cusinfo.1 | sort | xargs)" \
  "$(cd "$WORK/stage" && find . -type f | sed 's|^\./||' | sort | xargs)"
expect "stripped: no symbol table or debug info" "" \
  "$("$READELF" -S -W "$WORK/stage/$lib" | grep -oE '\.(symtab|debug_[a-z]+)' | sort -u | xargs)"
expect "installed library: ELF facts" "0 failed" \
  "$(bash "$SRC/tests/elf/check-elf.sh" "$READELF" "$WORK/stage/$lib" | tail -n 1)"

# The staged tree must work wherever it ends up.
mv "$WORK/stage" "$WORK/moved"
if [[ -n "$TOOLCHAIN" ]]; then
  consume "$WORK/moved" "$libdir" consumer "${toolchain_args[@]}" "-DCMAKE_FIND_ROOT_PATH=$WORK/moved"
else
  consume "$WORK/moved" "$libdir" consumer "${toolchain_args[@]}" "-DCMAKE_PREFIX_PATH=$WORK/moved/usr"
fi
expect "staged cusinfo --raw" "$(printf '%s\0' "$record" | od -An -tx1)" \
  "$(LD_LIBRARY_PATH="$WORK/moved/$libdir" run_target "$WORK/moved/usr/bin/cusinfo" --raw | od -An -tx1)"

# Yocto style: no prefix at configure time; the prefix comes with the install,
# under DESTDIR, one component at a time; the device image leaves the tool out.
build "$WORK/yocto" "${toolchain_args[@]}" -DCUSINFO_INSTALL_TOOL=OFF
DESTDIR="$WORK/image" cmake --install "$WORK/yocto" --prefix /usr --component Runtime >/dev/null
yocto_lib=$(cd "$WORK/image" && find . -type f | sed 's|^\./||' | xargs)
expect "Runtime component: the library alone" "usr/lib" "$(dirname "$yocto_lib" | grep -o '^usr/lib')"
libdir=$(dirname "$yocto_lib")
DESTDIR="$WORK/image" cmake --install "$WORK/yocto" --prefix /usr --component Development >/dev/null
expect "cusinfo.pc finds its prefix from where it lies" 1 \
  "$(grep -c '^prefix=[$][{]pcfiledir[}]/\.\./' "$WORK/image/$libdir/pkgconfig/cusinfo.pc")"
expect "default build type" "Release" "$(cmake -N -LA "$WORK/yocto" 2>/dev/null | sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p')"
consume "$WORK/image" "$libdir" yocto-consumer "${toolchain_args[@]}" "-DCusInfo_DIR=$WORK/image/$libdir/cmake/CusInfo"

# Buildroot style, for a cross build: the toolchain file as Buildroot writes
# one, Ninja, no build type, libraries in lib/, a build tree outside the source.
if [[ -n "$TOOLCHAIN" ]]; then
  target=$(basename "$CXX" | sed 's/-g++.*$//')
  sysroot="$WORK/sysroot"
  mkdir -p "$sysroot/usr/$target"
  for dir in usr/include:include usr/lib:lib lib:lib "usr/$target/lib:lib"; do
    ln -s "/usr/$target/${dir#*:}" "$sysroot/${dir%%:*}"
  done
  cat >"$WORK/buildroot-toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_SYSROOT "$sysroot")
set(CMAKE_C_COMPILER "$(command -v "$target-gcc")")
set(CMAKE_CXX_COMPILER "$(command -v "$CXX")")
set(CMAKE_C_FLAGS "-march=mips32r2 -Os -pipe" CACHE STRING "Buildroot CFLAGS")
set(CMAKE_CXX_FLAGS "-march=mips32r2 -Os -pipe" CACHE STRING "Buildroot CXXFLAGS")
set(CMAKE_FIND_ROOT_PATH "$sysroot")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
  build "$WORK/buildroot" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$WORK/buildroot-toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib
  for component in Runtime Development; do
    DESTDIR="$WORK/br-staging" cmake --install "$WORK/buildroot" --prefix /usr --component "$component" >/dev/null
  done
  sysroot_flags=("--sysroot=$sysroot")
  consume "$WORK/br-staging" usr/lib buildroot-consumer "-DCMAKE_TOOLCHAIN_FILE=$WORK/buildroot-toolchain.cmake" \
    "-DCusInfo_DIR=$WORK/br-staging/usr/lib/cmake/CusInfo"
  sysroot_flags=()
fi

# An edit of the provisioning file reconfigures and rebuilds.
sed -i 's/"field5": *"[^"]*"/"field5": "EDITED 5"/' "$WORK/product.json"
quietly "$WORK/rebuild.log" cmake --build "$WORK/a"
expect "record after editing field5" "EDITED 5" "$(run_target "$WORK/a/tools/cusinfo" --raw | cut -c17-24)"
expect "source tree unchanged at the end" "$status_before" "$(git_status)"

finish
