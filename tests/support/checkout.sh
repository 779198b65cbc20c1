# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# checkout_copy SRC DIR: a git checkout at DIR of the source tree's files as
# they stand (tracked, and new ones git does not ignore), one commit, for a
# test that must not write into the real checkout. Sourced.
checkout_copy() {
  local src=$1 dir=$2
  mkdir -p "$dir" &&
    git -C "$src" ls-files -z --cached --others --exclude-standard | rsync -a --from0 --files-from=- "$src/" "$dir/" &&
    git -C "$dir" init -q && git -C "$dir" add -A &&
    git -C "$dir" -c user.name=test -c user.email=test@example.invalid commit -qm checkout
}
