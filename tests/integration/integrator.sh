#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The integrator's path, end to end: configure with a provisioning file of
# one's own, build, stage a stripped install, move the staged tree, then build
# and run a host program against it through find_package and pkg-config.
# Also: two builds at different absolute paths give identical bytes, and an
# edit of the provisioning file reaches the library on the next build.
#
# Environment: SRC (source tree), WORK (scratch, wiped), FIXTURE (provisioning
# file), CXX (compiler), TOOLCHAIN (toolchain file, cross builds only),
# EMULATOR (runs target programs, cross builds only).
set -euo pipefail
: "${SRC:?}" "${WORK:?}" "${FIXTURE:?}" "${CXX:?}"
TOOLCHAIN=${TOOLCHAIN:-} EMULATOR=${EMULATOR:-}

# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
run_target() { $EMULATOR "$@"; }

toolchain_args=()
[[ -n "$TOOLCHAIN" ]] && toolchain_args=("-DCMAKE_TOOLCHAIN_FILE=$TOOLCHAIN")
[[ -z "$TOOLCHAIN" ]] && toolchain_args=("-DCMAKE_CXX_COMPILER=$CXX")
key=$(grep -o '"hash_key": *"[0-9a-fA-F]*"' "$FIXTURE" | sed 's/.*: *"\(.*\)"/\1/' | tr 'A-F' 'a-f')
# shellcheck disable=SC2016 # the fixture's record holds a literal ${x}
record='0ABC0000DEAD0000A B  C Dsay "hi"C:\dir\x${x};[@]'

rm -rf "$WORK" && mkdir -p "$WORK"
cp "$FIXTURE" "$WORK/product.json"

# build DIR: configures and builds the library and tool alone (no tests).
build() {
  mkdir -p "$(dirname "$1")"
  if ! { cmake -S "$SRC" -B "$1" "${toolchain_args[@]}" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr "-DCUSINFO_PROVISIONING=$WORK/product.json" >"$1.log" 2>&1 &&
    cmake --build "$1" --parallel >>"$1.log" 2>&1; }; then
    cat "$1.log"
    return 1
  fi
  expect "no key in the output of $1" "" "$(grep -io "$key" "$1.log" || true)"
}
build "$WORK/a"
build "$WORK/elsewhere/deeper/b"
if cmp -s "$WORK/a/libcusinfo.so" "$WORK/elsewhere/deeper/b/libcusinfo.so"; then
  pass "identical library from two build directories"
else
  fail "libraries differ"
fi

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
  "$libdir/cmake/CusInfo/CusInfoTargets.cmake" "$libdir/libcusinfo.so" "$libdir/pkgconfig/cusinfo.pc" | sort | xargs)" \
  "$(cd "$WORK/stage" && find . -type f | sed 's|^\./||' | sort | xargs)"
expect "stripped: no symbol table or debug info" "" \
  "$(readelf -S -W "$WORK/stage/$lib" | grep -oE '\.(symtab|debug_[a-z]+)' | sort -u | xargs)"

# The staged tree must work wherever it ends up.
mv "$WORK/stage" "$WORK/moved"
root="$WORK/moved"
want="${record} terminated ${key}"

if [[ -n "$TOOLCHAIN" ]]; then
  find_args=("${toolchain_args[@]}" "-DCMAKE_FIND_ROOT_PATH=$root")
else
  find_args=("${toolchain_args[@]}" "-DCMAKE_PREFIX_PATH=$root/usr")
fi
if ! { cmake -S "$SRC/tests/consumer" -B "$WORK/consumer" "${find_args[@]}" >"$WORK/consumer.log" 2>&1 &&
  cmake --build "$WORK/consumer" >>"$WORK/consumer.log" 2>&1; }; then
  cat "$WORK/consumer.log"
fi
expect "host program built with find_package" "$want" "$(run_target "$WORK/consumer/consumer" 2>&1)"

flags=$(PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$root/$libdir/pkgconfig" pkg-config --cflags --libs cusinfo)
# shellcheck disable=SC2086 # the flags are words
"$CXX" -o "$WORK/consumer-pc" "$SRC/tests/consumer/consumer.cpp" $flags
expect "host program built with pkg-config" "$want" \
  "$(LD_LIBRARY_PATH="$root/$libdir" run_target "$WORK/consumer-pc" 2>&1)"
expect "staged cusinfo --raw" "$(printf '%s\0' "$record" | od -An -tx1)" \
  "$(LD_LIBRARY_PATH="$root/$libdir" run_target "$root/usr/bin/cusinfo" --raw | od -An -tx1)"

# An edit of the provisioning file reconfigures and rebuilds.
sed -i 's/"field5": *"[^"]*"/"field5": "EDITED 5"/' "$WORK/product.json"
cmake --build "$WORK/a" >"$WORK/rebuild.log" 2>&1 || cat "$WORK/rebuild.log"
expect "record after editing field5" "EDITED 5" "$(run_target "$WORK/a/tools/cusinfo" --raw | cut -c17-24)"

finish
