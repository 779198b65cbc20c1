#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The library in a soft-float process: a soft-float glibc (built once into
# CACHE_DIR by softfloat-sysroot.sh; empty: softfloat/ in the tests' cache), a soft-float host that opens LIBRARY
# under qemu-mipsel, reads the record and the key, and breaks a contract;
# and the same harness refuses an object of another float ABI, so the test
# can fail.
#   check-softfloat.sh CACHE_DIR WORK_DIR SOURCE_DIR LIBRARY MESSAGE_LINE ASSERT_LINE
# The last two are the lines GetHashKey's size check prints (the pinned
# lines, tests/support/PinnedLines.cmake).
# Collects failures on purpose (no set -e): every check reports.
set -u
cache=$1 work=$2 src=$3 lib=$4 message_line=$5 assert_line=$6
target=mipsel-linux-gnu
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/apt.sh"

[[ -n "$cache" ]] || cache=$(cusinfo_cache softfloat) || { fail "no cache folder"; finish; }

sysroot=$(bash "$src/tests/softfloat/softfloat-sysroot.sh" "$cache") || { fail "no soft-float sysroot"; finish; }
pass "soft-float sysroot: $(cat "$sysroot/.ready")"
rm -rf "$work" && mkdir -p "$work/lib"

# fp_abi FILE: the FP ABI that readelf -A gives for FILE.
# An FPU-less MIPS32r2 CPU, as most devices have: soft-float code needs none.
qemu=(qemu-mipsel -cpu 24Kc -L "$sysroot")

fp_abi() { "$target-readelf" -A "$1" | sed -n 's/^FP ABI: *//p'; }

# The host: soft-float start files and C library (-B, the sysroot's headers
# first; without -B, Debian's hard-float start files make it hard-float).
# It uses no C++ runtime but the stand-ins it exports to the library.
soft=("$target-g++" -msoft-float -march=mips32r2 "-B$sysroot/usr/lib/" -isystem "$sysroot/usr/include"
  "-Wl,--sysroot=$sysroot" "-L$sysroot/usr/lib")
if ! "${soft[@]}" -O2 -fno-exceptions -fno-rtti -nodefaultlibs -rdynamic -I "$src/include" -I "$src/tests" \
  -o "$work/host" "$src/tests/dlopen/dlopen_host.cpp" "$src/tests/softfloat/RuntimeStandIn.cpp" -lc \
  >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  fail "the soft-float host does not build"
  finish
fi
# A soft-float device has its own libgcc_s; Debian's is hard-float. The
# library needs one, for nothing it calls: an empty soft-float stand-in.
: >"$work/empty.c"
"$target-gcc" -msoft-float -shared -nostdlib -Wl,-soname,libgcc_s.so.1 -o "$work/lib/libgcc_s.so.1" "$work/empty.c"

expect "the host is soft-float" "Soft float" "$(fp_abi "$work/host")"
expect "the stand-in libgcc_s is soft-float" "Soft float" "$(fp_abi "$work/lib/libgcc_s.so.1")"
expect "the library takes any float ABI" "Hard or soft float" "$(fp_abi "$lib")"

# run_host [MODE]: the host on the library in the soft-float process; its
# output in $work/out, the loader's in $work/err, its exit status in $code.
run_host() {
  "${qemu[@]}" -E "LD_LIBRARY_PATH=$work/lib" "$work/host" "$lib" "$@" >"$work/out" 2>"$work/err"
  code=$?
}
run_host
expect "soft-float host: open, read the record and the key, close" "0 0 failed" "$code $(tail -n 1 "$work/out")"
grep '^FAIL' "$work/out"
run_host contract
expect "soft-float host: a broken contract prints its two lines and aborts" \
  "134 $message_line
$assert_line" "$code $(cat "$work/out")"

# The harness can fail: the loader refuses an object tagged for hard float.
hard="$work/lib-hard"
mkdir -p "$hard" && cp -L "/usr/$target/lib/libgcc_s.so.1" "$hard/libgcc_s-hard.so"
expect "Debian's libgcc_s is hard-float (FPXX)" "Hard float (32-bit CPU, Any FPU)" "$(fp_abi "$hard/libgcc_s-hard.so")"
"${qemu[@]}" -E LD_DEBUG=libs "$work/host" "$hard/libgcc_s-hard.so" refused >"$work/out" 2>"$work/err"
code=$?
expect "soft-float host: a hard-float object is refused" 0 "$code"
expect "the loader's reason: the float ABI" 1 "$(grep -c 'uses Hard float (32-bit CPU, Any FPU), already loaded Soft float' "$work/err")"
expect "the message the host sees" 1 "$(grep -c 'cannot open shared object file' "$work/out")"
finish
