#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# A newcomer's machine: in a new minimal Debian 12 root (tests/fresh/root.sh),
# a clone of the checkout's HEAD runs the README's quick-start build command,
# first as a user (it must print the apt-get line and stop), then as root; then
# the README's host-program lines, taken from README.md, must print the
# record of the development provisioning file. The committed tree is what is
# tested: uncommitted changes are not in the clone. Needs root (exit 77
# otherwise). The packages the root downloads are kept for the next run in
# ${CUSINFO_CACHE:-${XDG_CACHE_HOME:-~/.cache}/cusinfo}/fresh/debs.
#   check-fresh.sh CHECKOUT WORK_DIR
set -uo pipefail
checkout=${1:?usage: check-fresh.sh CHECKOUT WORK_DIR}
work=${2:?usage: check-fresh.sh CHECKOUT WORK_DIR}
here=$(dirname "$0")
# shellcheck source=tests/support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=tests/support/key.sh
. "$here/../support/key.sh"
# shellcheck source=tests/fresh/root.sh
. "$here/root.sh"

if [[ "$(id -u)" -ne 0 ]]; then
  echo "SKIP: the fresh-machine test needs root (debootstrap, chroot)"
  exit 77
fi
root="$work/root"
src=/srv/libcusinfo
debs=${CUSINFO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cusinfo}/fresh/debs
# The root is in private namespaces: nothing of it is mounted out here.
trap 'rm -rf --one-file-system "$root"' EXIT
trap 'exit 143' TERM INT
rm -rf --one-file-system "$root"
mkdir -p "$work" && chmod 0700 "$work" || exit 1
fresh_root "$root" || { fail "no fresh root"; finish; }

head=$(git -C "$checkout" rev-parse HEAD) || { fail "$checkout is no git checkout"; finish; }
if [[ -n "$(git -C "$checkout" status --porcelain --untracked-files=no)" ]]; then
  echo "note: testing HEAD ($head); the uncommitted changes are not in it"
fi
if ! git clone -q "$checkout" "$root$src" || ! git -C "$root$src" checkout -q --detach "$head"; then
  fail "no clone of $checkout"
  finish
fi
if ! mkdir -p "$debs" || ! find "$debs" -name '*.deb' -exec cp -t "$root/var/cache/apt/archives" {} +; then
  fail "the cached packages cannot be copied into the root"
  finish
fi

# The README's lines: the quick start's build command, and the host
# program's source and shell lines.
section() { sed -n "/^## $1\$/,/^## /p" "$root$src/README.md"; }
fenced() { awk -v lang="$1" '$0 == "```" lang {on = 1; next} /^```/ {on = 0} on'; }
quick=$(section 'Quick start' | fenced sh | grep '^scripts/build\.sh')
section 'A host program' | fenced cpp >"$root$src/app.cpp"
section 'A host program' | fenced sh >"$work/host-program.sh"
cp "$work/host-program.sh" "$root/root/host-program.sh"
if [[ -z "$quick" || ! -s "$root$src/app.cpp" || ! -s "$work/host-program.sh" ]]; then
  fail "README.md has no quick-start build command, or no host program and its lines"
  finish
fi

# in_root USER LOG SCRIPT: the shell lines SCRIPT in the clone, as USER
# (root or nobody); all output in LOG; the status of the lines.
in_root() {
  local as=()
  [[ "$1" == root ]] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  in_fresh_root "$root" "${as[@]}" sh -ec "cd $src && $3" >"$work/$2" 2>&1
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
  pass "as a user: the apt-get line, and a stop"
else
  fail "as a user: status $status and no apt-get line: $(tail -n 5 "$work/user.log")"
fi

if in_root root build.log "$quick"; then
  expect "as root: the quick start shows the record" "Customer information: $want" \
    "$(grep '^Customer information: ' "$work/build.log")"
else
  fail "as root: the quick start failed; its end: $(tail -n 25 "$work/build.log")"
fi
echo "the quick start on a fresh root, packages included: $((SECONDS - start)) s"
expect "the quick start makes no build tree but its own" default "$(ls "$root$src/build")"

if in_root root app.log "sh -e /root/host-program.sh"; then
  expect "the README's host program prints the record" "$want" "$(cat "$work/app.log")"
else
  fail "the README's host-program lines failed: $(tail -n 15 "$work/app.log")"
fi

# The packages downloaded, for the next run (only this run's: no old versions).
rm -rf "$debs.new" && mkdir -p "$debs.new" &&
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -t "$debs.new" {} + &&
  rm -rf "$debs" && mv "$debs.new" "$debs"
finish
