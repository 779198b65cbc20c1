#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "packages_seeded": what the build's own source
# package (cpack's package_source), the release tarball (scripts/release.sh)
# and a FetchContent parent's build (tests/subproject, from the source tree
# and from a clone) make from a checkout that holds a product's key in every
# kind of place git does not look (tests/support/key-scan.sh): cpack's is
# refused, making nothing; the others hold no key of it, and the parent's
# build the key of its own product only in the library's owner-only tree.
# Needs git (skipped in a tree that is no checkout).
#   packages_seeded.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# shellcheck source=../../support/key-scan.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../support/key-scan.sh"

scenario() {
  exit_unless_checkout "$SRC"
  local checkout="$here/checkout" seed start=$SECONDS step
  checkout_copy "$SRC" "$checkout" >"$here/checkout.log" 2>&1 || { fail "a copy of the checkout"; return; }
  seed=$(key_seed "$checkout" "$FIXTURE") || { fail "the product's key seeded in the checkout"; return; }
  echo "the seed: $((SECONDS - start)) s"

  # cpack's source package, from a build tree where the README puts it.
  local dev="$checkout/build/dev" status=0
  quietly "$here/dev.log" cmake -S "$checkout" -B "$dev" "${toolchain_args[@]}" -DCUSINFO_BUILD_TESTS=OFF
  # What the package_source target runs (whose make rule breaks on a path
  # with an apostrophe).
  (cd "$dev" && cpack --config CPackSourceConfig.cmake) >"$here/package_source.log" 2>&1 || status=$?
  expect "cpack's source package: refused, saying what to do instead" "refused 1" \
    "$([[ $status -ne 0 ]] && echo refused || echo "made, status 0") $(tr -s ' \n' '  ' <"$here/package_source.log" |
      grep -c 'make the source archive with scripts/release.sh, which takes the committed files alone')"
  expect "cpack's source package: nothing made, nothing copied" "" \
    "$(find "$dev" \( -name '*-Source.*' -o -name _CPack_Packages \) -printf '%P\n')"

  # The release tarball.
  local release
  mapfile -t release < <(bash "$checkout/scripts/release.sh" HEAD "$here/release")
  expect "release.sh: the tarball" "$here/release/libcusinfo-$VERSION.tar.gz" "${release[0]:-}"
  expect "release.sh: no key of the checkout's product in the tarball" "" "$(key_scan "$here/release" "$seed")"

  # A parent that takes the library in with FetchContent, with a product of
  # its own: from the seeded source tree itself, and from a clone of it.
  local parent from
  for from in source clone; do
    step=$SECONDS parent="$here/parent-$from"
    local origin=(-DCUSINFO_SOURCE_DIR="$checkout")
    [[ $from == source ]] || origin+=(-DCUSINFO_GIT_REPOSITORY="$checkout" -DCUSINFO_GIT_TAG="$(git -C "$checkout" rev-parse HEAD)")
    # The clone is FetchContent's, with none of the builder's git settings.
    GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 quietly "$here/parent-$from.log" cmake -S "$SRC/tests/subproject" -B "$parent" "${toolchain_args[@]}" "${origin[@]}" \
      "-DCUSINFO_PROVISIONING=$here/product.json"
    quietly "$here/parent-$from.log" cmake --build "$parent" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
    expect "FetchContent parent ($from): no key of the checkout's product in its build tree" "" \
      "$(key_scan "$parent" "$seed")"
    local holders
    holders=$(key_scan "$parent" "$key")
    expect "FetchContent parent ($from): its own product's key in the library's owner-only tree alone" \
      "700 library 0 elsewhere" "$(stat -c %a "$parent/_deps/cusinfo-build") $(grep -qxF \
        "$parent/_deps/cusinfo-build/libcusinfo.so" <<<"$holders" && echo library) $(grep -cvF \
        "$parent/_deps/cusinfo-build/" <<<"$holders") elsewhere"
    echo "FetchContent parent ($from): $((SECONDS - step)) s"
  done
  echo "seeded checkout's packages: $((SECONDS - start)) s"
}

run_scenario
