#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "stage": configure with a provisioning file of
# one's own, build at two paths (identical bytes), stage stripped installs.
#   stage.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

scenario() {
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

run_scenario
