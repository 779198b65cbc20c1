#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/cross-builds.md from the checkout: the staged product build and the
# tree it shows, a host program built against the staging tree and run
# under qemu-mipsel, the link library in the sysroot and the product
# library in the image, the archives unpacked and a host program against
# them, and the FetchContent parent: each host program prints the
# product's record.
#   cross-builds.sh   (HOME: the reader's, a scratch one under the suite)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=../record.sh
. "$docs_top/tests/docs/record.sh"

# The product file, as docs/provisioning.md has the reader write it.
page_open docs/provisioning.md
mkdir -p "$HOME/cusinfo" && chmod 0700 "$HOME/cusinfo"
file_block json "$HOME/cusinfo/product-x.json"
page_stop "docs/cross-builds.md takes only its product file"
c=$HOME/cusinfo
out=$HOME/cross-builds.out

page_open docs/cross-builds.md
run_block
want=$(KEY_WORK=$c/product record_of "$c/product-x.json") || fail "no record of the product file"
key=$(KEY_WORK=$c/product key_of "$c/product-x.json") || fail "no key of the product file"
[[ "$(stat -c %a "$c")" == 700 ]] || fail "$c is not owner-only"

# The staged tree as the page lists it: each file there, but the Tool's.
shown_block
while read -r path component _; do
  path=${path%,}
  if [[ "$component" == Tool ]]; then
    [[ ! -e "$c/staging/$path" ]] || fail "$path is staged, but only Runtime and Development are installed"
  else
    [[ -e "$c/staging/$path" ]] || fail "$path is not in the staging tree"
  fi
done <<<"$BLOCK"
[[ "$(readelf -d "$c/staging/usr/lib/libcusinfo.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" == libcusinfo.so ]] ||
  fail "the staged library's soname is not libcusinfo.so"
grep -qxF "prefix=/usr" "$c/staging/usr/lib/pkgconfig/cusinfo.pc" || fail "the staged cusinfo.pc has no prefix=/usr"

run_block >"$out"
cat "$out"
[[ "$(head -n 1 "$out")" == *"-I$c/staging/usr/include"* ]] || fail "pkg-config gives no include folder in the staging tree"
[[ "$(tail -n 1 "$out")" == "$want" ]] || fail "the host program against the staging tree prints no product record"

run_block
[[ -n "$(key_offsets "$c/image/usr/lib/libcusinfo.so" "$key")" ]] || fail "the image's library holds no product key"
[[ -z "$(key_holders "$c/sysroot" "$key")" ]] || fail "the sysroot holds the product key: $(key_holders "$c/sysroot" "$key")"
[[ -f "$c/sysroot/usr/lib/libcusinfo.so" && -f "$c/sysroot/usr/include/CusInfo.h" ]] ||
  fail "the sysroot has no link library or no header"

run_block >"$out"
cat "$out"
include=$(grep -m 1 -- '^-I' "$out" | tr ' ' '\n' | sed -n 's/^-I//p' | head -n 1)
[[ "$(realpath -m -- "$include")" == "$c/unpacked/include" ]] ||
  fail "pkg-config gives no include folder in the unpacked archives: [$include]"
[[ "$(tail -n 1 "$out")" == "$want" ]] || fail "the host program against the archives prints no product record"

file_block cmake "$c/parent/CMakeLists.txt"
run_block >"$out"
cat "$out"
[[ "$(tail -n 1 "$out")" == "$want" ]] || fail "the FetchContent parent's program prints no product record"
page_close
