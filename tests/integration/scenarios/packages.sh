#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "packages": cpack's archives, one per component,
# to unpack anywhere (the Debian packages are debian_packages').
#   packages.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# The archives: cpack in a build tree, with the multiarch library folder
# that Debian uses, and the time of SOURCE_DATE_EPOCH.
make_packages() {
  local dir=$1 multiarch=()
  [[ -z "${TARGET_TRIPLE:-}" ]] || multiarch=("-DCMAKE_INSTALL_LIBDIR=lib/$TARGET_TRIPLE")
  build "$dir" "${toolchain_args[@]}" -DCMAKE_INSTALL_PREFIX=/usr "${multiarch[@]}"
  # shellcheck disable=SC2016 # expanded by the inner shell
  quietly "$here/cpack.log" bash -c 'cd "$1" && cpack' cpack "$dir"
}

scenario() {
  local multiarch
  export SOURCE_DATE_EPOCH=1766534400
  multiarch=${TARGET_TRIPLE:-$(dpkg-architecture -qDEB_HOST_MULTIARCH)}
  make_packages "$here/build"
  local packages="$here/build/packages" file
  expect "one archive per component" "libcusinfo-Development libcusinfo-Runtime libcusinfo-Tool" \
    "$(find "$packages" -maxdepth 1 -type f -printf '%f\n' |
      sed -E 's/-[0-9.]+-Linux-/-/; s/\.tar\.gz$//' | LC_ALL=C sort | xargs)"
  expect "the library's archive: the library alone" "libcusinfo.so" \
    "$(tar -tzf "$(find "$packages" -name 'libcusinfo-*-Runtime.tar.gz')" | grep -v '/$' | xargs -n1 basename | xargs)"
  expect "the tool's archive: the tool and its manual page" "cusinfo cusinfo.1.gz" \
    "$(tar -tzf "$(find "$packages" -name 'libcusinfo-*-Tool.tar.gz')" | grep -v '/$' | xargs -n1 basename |
      LC_ALL=C sort | xargs)"

  # The archives unpacked anywhere: a host program built with the flags
  # pkg-config prints from there reads the record.
  local tgz="$here/unpacked/archives" part
  rm -rf "$tgz" && mkdir -p "$tgz"
  for part in Runtime Development; do
    tar -C "$tgz" -xzf "$(find "$packages" -name "libcusinfo-*-$part.tar.gz")"
  done
  absent "the archives' cusinfo.pc names no path of this machine" -F "$here" -r "$tgz"
  if [[ "$tgz" == *"'"* ]]; then
    echo "skipped: a host program built from the unpacked archives: pkg-config 1.8.1 prints nothing" \
      "for a .pc whose folder holds ' ($tgz)"
  else
    PKG_CONFIG_PATH="$tgz/lib/$multiarch/pkgconfig" PKG_CONFIG_LIBDIR="" \
      quietly "$here/tgz-consumer.log" cmake -S "$SRC/tests/consumer" -B "$here/tgz-consumer" \
      "${toolchain_args[@]}" -DCONSUMER_ROUTE=pkg-config
    quietly "$here/tgz-consumer.log" cmake --build "$here/tgz-consumer"
    expect "a host program built from the unpacked archives reads the record" "$want" \
      "$(LD_LIBRARY_PATH="$tgz/lib/$multiarch" run_target "$here/tgz-consumer/consumer" 2>&1)"
  fi

  # The same bytes from a build directory at a path of another length.
  make_packages "$here/build-at-a-path-of-another-length"
  local other="$here/build-at-a-path-of-another-length/packages"
  for file in "$packages"/*; do
    expect "$(basename "$file"): the same bytes from another build path" same \
      "$(cmp -s "$file" "$other/$(basename "$file")" && echo same || echo different)"
  done
}

run_scenario
