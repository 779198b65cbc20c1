#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "consume": build and run a host program against a
# copy of the staged tree: ROUTE package, pkg-config or pkg-config-target
# (tests/consumer), LINKER bfd, gold or lld with --as-needed.
#   consume.sh ROUTE LINKER -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# The staged tree must work wherever it ends up: each consumer takes a copy.
scenario() {
  local route=${args[0]:?route} linker=${args[1]:?linker}
  # Debian 13 packages gold for no MIPS target.
  local gold=ld.gold
  [[ -z "$TOOLCHAIN" ]] || gold=$TARGET_TRIPLE-ld.gold
  if [[ "$linker" == gold ]] && ! command -v "$gold" >/dev/null; then
    echo "SKIP: no $gold here (Debian 13 has none for this target)"
    exit 77
  fi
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

run_scenario
