#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# A newcomer's machine: in a new minimal Debian SUITE root (tests/fresh/root.sh),
# a clone of the checkout's HEAD runs the README's quick-start build command,
# first as a user (it must print the apt-get line and stop), then as root; then
# each of the README's host-program routes, its lines taken from README.md,
# must print the record of the development provisioning file. With STEP
# arguments, scripts/test.sh STEP... runs after them in the same clone, as
# the README's order has it. The committed tree is what is tested:
# uncommitted changes are not in the clone. Needs root (exit 77 otherwise).
# The packages the root downloads are kept for the next run in
# fresh/debs-SUITE of the tests' cache (tests/support/apt.sh); the suite's
# own cache is in-SUITE there, but for the soft-float glibc, which is the
# same for every release (softfloat/, shared).
#   check-fresh.sh CHECKOUT WORK_DIR SUITE [STEP...]
set -uo pipefail
usage="usage: check-fresh.sh CHECKOUT WORK_DIR SUITE [STEP...]"
checkout=${1:?$usage}
work=${2:?$usage}
suite=${3:?$usage}
steps=("${@:4}")
here=$(dirname "$0")
# shellcheck source=tests/support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=tests/support/key.sh
. "$here/../support/key.sh"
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

# The README's lines: the quick start's build command, and each fenced
# shell block of the host program's section (a route of its own).
section() { sed -n "/^## $1\$/,/^## /p" "$root$src/README.md"; }
# fenced LANG [PREFIX]: the LANG blocks' lines; with PREFIX, block N into PREFIX-N.
fenced() {
  awk -v lang="$1" -v prefix="${2:-}" '$0 == "```" lang {on = 1; n++; next} /^```/ {on = 0}
    on {if (prefix == "") print; else print > (prefix "-" n)}'
}
quick=$(section 'Quick start' | fenced sh | grep '^scripts/build\.sh')
mkdir -p "$root/root/host-program"
section 'A host program' | fenced sh "$root/root/host-program/route"
mapfile -t routes < <(cd "$root/root/host-program" && ls)
if [[ -z "$quick" || ${#routes[@]} -lt 2 ]]; then
  fail "README.md has no quick-start build command, or not the host program's two routes"
  finish
fi

# in_root USER LOG SCRIPT: the shell lines SCRIPT in the clone, as USER
# (root or nobody); all output in LOG; the status of the lines. The root's
# downloaded packages and the suite's cache are kept out here.
in_root() {
  local as=()
  [[ "$1" == root ]] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  in_fresh_root "$root" --bind "$debs" /var/cache/apt/archives --bind "$suite_cache" /var/cache/cusinfo \
    --bind "$softfloat" /var/cache/cusinfo/softfloat CUSINFO_CACHE=/var/cache/cusinfo "${as[@]}" sh -ec "cd $src && $3" >"$work/$2" 2>&1
}
# The record the development provisioning file makes, as the reader takes it.
header=$(provisioned "$root$src/provisioning/development.json") || { fail "$header"; finish; }
define() { sed -n "s/^#define CUSIF_PROV_$1 //p" <<<"$header"; }
want=$(printf '%04X%04X%04X0000' "$(define ID1)" "$(define ID2)" "$(define ID3)")
for field in 5 6 7 8; do
  # shellcheck disable=SC2059 # the field's bytes, as \x escapes
  want+=$(printf "$(define "FIELD$field" | sed 's/0x/\\x/g; s/, //g')")
done

start=$SECONDS
in_root nobody user.log "$quick"
status=$?
if [[ "$status" -ne 0 ]] && grep -q '^  apt-get update && apt-get install -y --no-install-recommends ' "$work/user.log"; then
  pass "$suite, as a user: the apt-get line, and a stop"
else
  fail "$suite, as a user: status $status and no apt-get line: $(tail -n 5 "$work/user.log")"
fi

if in_root root build.log "$quick"; then
  expect "$suite, as root: the quick start shows the record" "Customer information: $want" \
    "$(grep '^Customer information: ' "$work/build.log")"
else
  fail "$suite, as root: the quick start failed; its end: $(tail -n 25 "$work/build.log")"
fi
echo "the quick start on a fresh $suite root, packages included: $((SECONDS - start)) s"
expect "$suite: the quick start makes no build tree but its own" default "$(ls "$root$src/build")"

for route in "${routes[@]}"; do
  if in_root root "$route.log" "sh -e /root/host-program/$route"; then
    # The last line: the route's build may talk before.
    expect "$suite: the README's host program ($route) prints the record" "$want" "$(tail -n 1 "$work/$route.log")"
  else
    fail "$suite: the README's host program ($route) failed: $(tail -n 15 "$work/$route.log")"
  fi
done

if [[ ${#steps[@]} -gt 0 ]]; then
  start=$SECONDS
  if in_root root suite.log "scripts/test.sh ${steps[*]}"; then
    pass "$suite: scripts/test.sh ${steps[*]} after the README's lines ($((SECONDS - start)) s)"
  else
    grep -E '^(=== |FAIL|.*tests failed)' "$work/suite.log" | tail -n 30
    fail "$suite: scripts/test.sh ${steps[*]} (log: $work/suite.log)"
  fi
  grep -E '^=== .*: (passed|skipped)' "$work/suite.log"
fi

# Only this run's packages: apt drops the versions the archive no longer has.
in_root root clean.log "apt-get autoclean -qq" || fail "apt-get autoclean in the root"
finish
