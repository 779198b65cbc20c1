#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The layer's README and docs/yocto.md in a real bitbake, as a reader other
# than root: a build folder of poky's (CUSINFO_POKY, or the tarball in
# ../shared/tools/ beside the checkout; skipped without), the checkout in
# ~/libcusinfo; the README's add-layer adds the layer, the page's
# local.conf block, pasted as written, parses, and bitbake names the
# setting its example values leave for the reader to fill (the provisioning
# file). As root, it runs itself as the user cusinfo-bitbake, from a copy
# of the checkout in that user's home.
#   yocto.sh   (HOME: a scratch one under the suite)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ((EUID == 0)); then
  # shellcheck source=../../support/checkout.sh
  . "$here/../../support/checkout.sh"
  user=cusinfo-bitbake top=$(cd "$here/../../.." && pwd)
  poky=${CUSINFO_POKY:-$(find "$top/../shared/tools" -maxdepth 1 -name 'poky-*.tar.*' 2>/dev/null | LC_ALL=C sort | tail -n 1)}
  if [[ -z "$poky" ]]; then
    echo "skipped: no poky-*.tar.* in $(cd "$top/.." && pwd)/shared/tools: set CUSINFO_POKY to a tree or tarball of it"
    exit 0
  fi
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --create-home --home-dir "/var/lib/$user" --shell /bin/bash "$user"
  home=$(getent passwd "$user" | cut -d: -f6)
  # A folder of the user's for this checkout (two checkouts' runs keep apart).
  docs="$home/$(printf '%s' "$top" | sha256sum | cut -c1-16)/docs"
  rm -rf "$docs" && mkdir -p "$docs/home" && checkout_copy "$top" "$docs/checkout" >/dev/null &&
    chown -R "$user:" "$(dirname "$docs")"
  exec runuser -u "$user" -- env -i "HOME=$docs/home" PATH=/usr/local/bin:/usr/bin:/bin "CUSINFO_POKY=$poky" \
    "CUSINFO_CACHE=$home/.cache/cusinfo" bash "$docs/checkout/tests/docs/pages/yocto.sh"
fi
# poky's sanity check wants a umask that leaves a+rx (022).
umask 022
# shellcheck source=../lib.sh
. "$here/../lib.sh"
# shellcheck source=../../support/checkout.sh
. "$docs_top/tests/support/checkout.sh"
# shellcheck source=../../support/tool-trees.sh
. "$docs_top/tests/support/tool-trees.sh"
poky=$(tool_tree "$docs_top" CUSINFO_POKY 'poky-*.tar.*') || { echo "skipped: no poky"; exit 0; }
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf-\?8'; then
  LOCPATH=$(cusinfo_cache locale)
  [[ -d "$LOCPATH/en_US.UTF-8" ]] || { mkdir -p "$LOCPATH" && localedef -i en_US -f UTF-8 "$LOCPATH/en_US.UTF-8"; }
  export LOCPATH BB_ENV_PASSTHROUGH_ADDITIONS=LOCPATH
fi
export LANG=en_US.UTF-8
unset LC_ALL
rm -rf "$HOME/libcusinfo" "$HOME/build"
checkout_copy "$docs_top" "$HOME/libcusinfo" >/dev/null || fail "no copy of the checkout"
set +u
# shellcheck disable=SC1091 # poky's
. "$poky/oe-init-build-env" "$HOME/build" >/dev/null
set -u
printf 'MACHINE = "qemumips"\nBB_NO_NETWORK = "1"\n' >>conf/local.conf
build=$PWD

page_open contrib/yocto/meta-cusinfo/README.md
cd "$build"
run_block
grep -qF "$HOME/libcusinfo/contrib/yocto/meta-cusinfo" conf/bblayers.conf || fail "the layer is not in conf/bblayers.conf"
page_close

page_open docs/yocto.md
cd "$build"
bitbake-layers remove-layer meta-cusinfo >/dev/null
run_block
grep -qF "$HOME/libcusinfo/contrib/yocto/meta-cusinfo" conf/bblayers.conf || fail "the layer is not in conf/bblayers.conf"
append_block "" conf/local.conf
status=0
bitbake -e libcusinfo >"$HOME/env.txt" 2>&1 || status=$?
! grep -q 'ParseError' "$HOME/env.txt" || fail "bitbake cannot parse the block: $(grep -m1 ParseError "$HOME/env.txt")"
reason=$(grep -o 'was skipped: CUSINFO_[A-Z0-9_]*' "$HOME/env.txt" | head -n 1)
[[ "$status" != 0 && "$reason" == "was skipped: CUSINFO_PROVISIONING" ]] ||
  fail "bitbake should skip the recipe for the example's provisioning file, not [$reason] (status $status)"
page_close
