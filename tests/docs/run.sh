#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The docs step of scripts/test.sh: every page (README.md, docs/*.md, the
# READMEs under contrib/) must have a driver in tests/docs/pages/ that opens
# it (page_open), and each driver runs here, in the checkout, with a scratch HOME of its
# own (owner-only, under WORK), but those another step runs (below); a
# driver that exits 77 is skipped, its SKIP: line saying why. The suites'
# build trees serve where a page builds what they build.
#   tests/docs/run.sh [WORK]   (default: build/docs)
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$src/build/docs}
# shellcheck source=../support/expect.sh
. "$src/tests/support/expect.sh"
# shellcheck source=../support/apt.sh
. "$src/tests/support/apt.sh"
cd "$src" || exit 1
# The tests' cache stays the caller's when HOME changes.
CUSINFO_CACHE=$(cusinfo_cache "") || exit 1
export CUSINFO_CACHE

# The drivers another step runs: DRIVER|STEP.
elsewhere=(
  "README.sh|fresh and fresh-suite (tests/fresh/check-fresh.sh), as root in new Debian roots"
  "debian.sh|mipsel's docs_debian test, as root in a new root of the machine's release (Debian 12 here, Debian 13 in fresh-suite)"
)

mapfile -t pages < <({ echo README.md; ls docs/*.md; find contrib -name 'README*' -type f; } | LC_ALL=C sort)
# opened: each page a driver opens (page_open PAGE, quoted or not).
opened=$(awk '$1 == "page_open" { page = $2; gsub(/["\047]/, "", page); print page }' tests/docs/pages/*.sh | LC_ALL=C sort -u)
for page in "${pages[@]}"; do
  if grep -qxF -- "$page" <<<"$opened"; then
    pass "$page: a driver takes its blocks"
  else
    fail "$page: no driver in tests/docs/pages/ takes its blocks"
  fi
done

# Owner-only folders, whatever the umask, which the drivers get as the
# caller has it (bitbake, for one, refuses 077).
mkdir -p "$work" && chmod 0700 "$work" || exit 1
# A HOME the pages' commands take from any folder.
work=$(cd "$work" && pwd) || exit 1
for driver in tests/docs/pages/*.sh; do
  name=${driver##*/}
  step=''
  for entry in "${elsewhere[@]}"; do [[ "${entry%%|*}" != "$name" ]] || step=${entry#*|}; done
  if [[ -n "$step" ]]; then
    echo "skipped: $name (run by $step)"
    continue
  fi
  home="$work/${name%.sh}/home"
  rm -rf -- "${home%/home}" && mkdir -p -- "$home" && chmod 0700 -- "${home%/home}" "$home" || exit 1
  start=$SECONDS
  status=0
  HOME=$home bash "$driver" >"${home%/home}/log" 2>&1 || status=$?
  if [[ "$status" -eq 0 ]]; then
    pass "$name ($((SECONDS - start)) s): $(grep -E '^[^ ]+: [0-9]+ blocks: ' "${home%/home}/log" | tr '\n' ' ')"
  elif [[ "$status" -eq 77 ]]; then
    echo "skipped: $name: $(grep -m 1 '^SKIP: ' "${home%/home}/log")"
  else
    tail -n 30 "${home%/home}/log"
    fail "$name (log: ${home%/home}/log)"
  fi
done
finish
