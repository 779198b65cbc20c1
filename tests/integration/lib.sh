# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# What the integrator scenarios share: each is a script of its own in
# scenarios/ (tests/integration/Tests.cmake registers each as a ctest
# test) that defines scenario() and ends with run_scenario. Sourced.
#
# Environment: SRC (source tree), WORK (scratch; each scenario wipes its own
# folder in it), FIXTURE (provisioning file), CXX (compiler), COMPILER_ID
# (GNU or Clang), TOOLCHAIN and TARGET_TRIPLE (cross builds only), READELF,
# VERSION (the project's), RUNTIME_FLAGS (how consumers link the C++ runtime).
# The scenario's arguments, then "--" and the emulator that runs target
# programs (cross builds only).
set -euo pipefail
: "${SRC:?}" "${WORK:?}" "${FIXTURE:?}" "${CXX:?}" "${COMPILER_ID:?}" "${READELF:?}" "${VERSION:?}" "${RUNTIME_FLAGS:?}"
TOOLCHAIN=${TOOLCHAIN:-}
# The nested builds and installs are the scenarios' own: no build type,
# install prefix or DESTDIR from the builder's environment.
unset CMAKE_BUILD_TYPE CMAKE_INSTALL_PREFIX DESTDIR
scenario=$(basename "$0" .sh)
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
# pkgconf's own sysroot rules put a sysroot that holds a blank into the flags
# twice (once escaped, once not); its freedesktop.org rules do not. Sysroots
# without a blank keep the default rules, as integrators have them.
[[ "$WORK" != *[[:space:]]* ]] || export PKG_CONFIG_FDO_SYSROOT_RULES=1

# shellcheck disable=SC2034 # the scenarios' compiler arguments
toolchain_args=("-DCMAKE_CXX_COMPILER=$CXX")
# shellcheck disable=SC2034
[[ -z "$TOOLCHAIN" ]] || toolchain_args=("-DCMAKE_TOOLCHAIN_FILE=$TOOLCHAIN")
mkdir -p "$WORK"
KEY_WORK=$WORK
key=$(key_of "$FIXTURE") || { echo "$scenario: no key read from $FIXTURE" >&2; exit 1; }
# The fixture's record, as the behaviour tests know it (tests/support/Fixture.h).
record=$(sed -n 's/.*kFixtureRecord\[CUSIF_INFO_SIZE\] = "\(.*\)";$/\1/p' "$SRC/tests/support/Fixture.h" |
  sed 's/\\"/"/g; s/\\\\/\\/g')
want="${record} terminated ${key}"
# The source tree's git status (a tree that is no checkout, a release
# tarball, says so instead); a failing git stops the scenario.
source_kind=$(checkout_kind "$SRC") || exit 1
if [[ "$source_kind" == checkout ]]; then
  git_status() { git -C "$SRC" status --porcelain=v1 --untracked-files=all; }
else
  git_status() { echo "not a git checkout"; }
fi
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
# elf_facts LIBRARY [PROVISIONING]: the ELF test's verdict on a built or
# installed library made from PROVISIONING (default: the scenario's product
# file), with the target's own checks (float ABI, flags) on MIPS.
elf_facts() {
  local target=()
  [[ "${TARGET_TRIPLE:-}" != mipsel-* ]] || target=(mipsel)
  local report
  report=$(bash "$SRC/tests/elf/check-elf.sh" "$READELF" "$1" "${2:-$here/product.json}" "${target[@]}")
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
  quietly "$dir.log" cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  absent "no key in the output of $dir" -io "$key" "$dir.log"
  expect "generated header owner-only in $dir" "700 600" \
    "$(stat -c %a "$dir/cusinfo-provisioning" "$dir/cusinfo-provisioning/CusInfoProvisioning.h" | xargs)"
  expect "source tree unchanged by $dir" "$status_before" "$(git_status)"
}
# files ROOT: the files below ROOT, relative to it, sorted, on one line.
files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort | xargs); }
# consume ROOT LIBDIR NAME ROUTE LINKER CMAKE_ARGS...: builds a host program
# against the staged tree at ROOT and runs it, against ROOT's library or, when
# RUN_LIBDIR names one, against that folder's (the device's).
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
    "$(LD_LIBRARY_PATH="${RUN_LIBDIR:-$root/$libdir}" run_target "$dir/consumer" 2>&1)"
  expect "$name: the C++ runtime is needed by the host" "libstdc++.so.6" \
    "$("$READELF" -d "$dir/consumer" | grep -o 'libstdc++\.so\.6' || true)"
}
# stage_libdir ROOT: where the library lies in a staged tree.
stage_libdir() { dirname "$(cd "$1" && find . -name libcusinfo.so | sed 's|^\./||')"; }

# run_scenario: runs the scenario's scenario() and reports.
run_scenario() {
  scenario
  expect "source tree unchanged at the end" "$status_before" "$(git_status)"
  finish
}
