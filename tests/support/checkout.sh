# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The source tree as git sees it, and the tests' own repositories. Sourced.
#   scratch_git ARG...       git for the tests' own repositories: none of the
#                            builder's settings (signing, hooks, templates,
#                            identity) apply
#   checkout_kind SRC        "checkout" when SRC is the top of a git checkout,
#                            "none" when it is no checkout (a release
#                            tarball); fails, saying what to do, when git
#                            refuses it (another user's checkout) or the
#                            environment points git elsewhere (GIT_DIR)
#   exit_unless_checkout SRC for a test that needs git: exits 77 (skipped,
#                            with the reason) in a tree that is no checkout,
#                            1 when git refuses it
#   checkout_copy SRC DIR    a git checkout at DIR of the source tree's files
#                            as they stand (tracked, and new ones git does
#                            not ignore), one commit, for a test that must
#                            not write into the real checkout

scratch_git() {
  GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -c user.name=test -c user.email=test@example.invalid "$@"
}

checkout_kind() {
  local src=$1 top error var git_env=() unset=()
  # GIT_DIR or GIT_WORK_TREE in the environment would point git at another
  # repository than the tree's own.
  for var in GIT_DIR GIT_WORK_TREE; do
    [[ -z "${!var+set}" ]] || { git_env+=("$var"); unset+=("-u$var"); }
  done
  if [[ ${#git_env[@]} -gt 0 && "$(git -C "$src" rev-parse --absolute-git-dir --show-toplevel 2>&1)" != \
    "$(env "${unset[@]}" git -C "$src" rev-parse --absolute-git-dir --show-toplevel 2>&1)" ]]; then
    echo "$src: git would read another repository than this tree's (${git_env[*]} set in the environment):" \
      "unset ${git_env[*]}, then run this again" >&2
    return 1
  fi
  if top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null) && [[ "$top" -ef "$src" ]]; then
    echo checkout
    return 0
  fi
  # No .git of its own (inside another checkout or not): a plain tree.
  if [[ ! -e "$src/.git" ]]; then
    echo none
    return 0
  fi
  error=$(LC_ALL=C git -C "$src" rev-parse --show-toplevel 2>&1 >/dev/null) || true
  if [[ "$error" == *"dubious ownership"* ]]; then
    echo "$src belongs to another user, and git refuses it: give the checkout to this user or mark it safe:" \
      "git config --global --add safe.directory $(cd "$src" && pwd -P)" >&2
  else
    echo "$src: git cannot read the checkout: ${error:-its top is $top}" >&2
  fi
  return 1
}

exit_unless_checkout() {
  local kind
  kind=$(checkout_kind "$1") || exit 1
  if [[ "$kind" == none ]]; then
    echo "SKIP: $1 is no git checkout (a release tarball?), and this test needs git"
    exit 77
  fi
}

checkout_copy() {
  local src=$1 dir=$2
  mkdir -p "$dir" &&
    git -C "$src" ls-files -z --cached --others --exclude-standard | rsync -a --from0 --files-from=- "$src/" "$dir/" &&
    scratch_git -C "$dir" init -q && scratch_git -C "$dir" add -A && scratch_git -C "$dir" commit -qm checkout
}
