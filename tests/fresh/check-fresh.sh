#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# A newcomer's machine: in a new minimal Debian SUITE root (tests/fresh/root.sh),
# a clone of the checkout's HEAD follows README.md as its page driver takes
# it (tests/docs/pages/README.sh --fresh): the quick start first as a user
# (it must print the apt-get line and stop), then as root, and each
# host-program route, in one shell; with --tests, the README's
# scripts/test.sh after them, in that shell. The committed tree is what is tested:
# uncommitted changes are not in the clone. Needs root (exit 77 otherwise).
# The packages the root downloads are kept for the next run in
# fresh/debs-SUITE of the tests' cache (tests/support/apt.sh); the suite's
# own cache is in-SUITE there, but for the soft-float glibc, which is the
# same for every release (softfloat/, shared).
#   check-fresh.sh CHECKOUT WORK_DIR SUITE [--tests]
set -uo pipefail
usage="usage: check-fresh.sh CHECKOUT WORK_DIR SUITE [--tests]"
checkout=${1:?$usage}
work=${2:?$usage}
suite=${3:?$usage}
tests=${4:-}
[[ -z "$tests" || "$tests" == --tests ]] || { echo "$usage" >&2; exit 2; }
here=$(dirname "$0")
# shellcheck source=tests/support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=tests/fresh/root.sh
. "$here/root.sh"
# shellcheck source=tests/support/checkout.sh
. "$here/../support/checkout.sh"

if [[ "$(id -u)" -ne 0 ]]; then
  echo "SKIP: the fresh-machine test needs root (debootstrap, chroot)"
  exit 77
fi
exit_unless_checkout "$checkout"
root="$work/root"
src=/srv/libcusinfo
debs=$(cusinfo_cache "fresh/debs-$suite") || exit 1
suite_cache=$(cusinfo_cache "in-$suite") || exit 1
softfloat=$(cusinfo_cache softfloat) || exit 1
# The root is in private namespaces: nothing of it is mounted out here.
trap 'rm -rf --one-file-system "$root"' EXIT
trap 'exit 143' TERM INT
rm -rf --one-file-system "$root"
mkdir -p "$work" "$debs" "$suite_cache" "$softfloat" && chmod 0700 "$work" || exit 1
start=$SECONDS
fresh_root "$root" "$suite" || { fail "no fresh $suite root"; finish; }
echo "the $suite root: $(du -sh "$root" | cut -f1), ready in $((SECONDS - start)) s"

head=$(git -C "$checkout" rev-parse HEAD) || { fail "no HEAD in $checkout"; finish; }
if [[ -n "$(git -C "$checkout" status --porcelain --untracked-files=no)" ]]; then
  echo "note: testing HEAD ($head); the uncommitted changes are not in it"
fi
if ! git clone -q "$checkout" "$root$src" || ! git -C "$root$src" checkout -q --detach "$head"; then
  fail "no clone of $checkout"
  finish
fi

# in_root LOG CMD: the shell line CMD in the clone, as root; all output in
# LOG; its status. The root's downloaded packages and the suite's cache are
# kept out here.
in_root() {
  in_fresh_root "$root" --bind "$debs" /var/cache/apt/archives --bind "$suite_cache" /var/cache/cusinfo \
    --bind "$softfloat" /var/cache/cusinfo/softfloat CUSINFO_CACHE=/var/cache/cusinfo sh -ec "cd $src && $2" >"$work/$1" 2>&1
}
# The suite's own steps that the machine out here runs are left out in it
# (scripts/test.sh reads this).
echo "a fresh root of tests/fresh/check-fresh.sh" >"$root/etc/cusinfo-fresh-root"

# The README as its driver takes it: as a user (the quick start stops with
# the apt-get line), then as root every block in one shell, the tests'
# block with --tests.
start=$SECONDS
readme=(bash tests/docs/pages/README.sh --fresh) what="every block"
[[ "$tests" == --tests ]] || readme+=(--no-tests) what="every block but the tests"
if in_root readme.log "${readme[*]}"; then
  pass "$suite: the README, $what, as written ($((SECONDS - start)) s)"
else
  grep -E '^(=== |FAIL|.*tests failed|README.md:)' "$work/readme.log" | tail -n 30
  fail "$suite: the README (log: $work/readme.log)"
fi
grep -E '^=== .*: (passed|skipped)|^README.md: ' "$work/readme.log"

# Only this run's packages: apt drops the versions the archive no longer has.
in_root clean.log "apt-get autoclean -qq" || fail "apt-get autoclean in the root"
finish
