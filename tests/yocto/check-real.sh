#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Yocto layer as a real bitbake (poky) takes it, offline: each
# configuration the Yocto page gives (a release site; externalsrc from
# local.conf; devtool modify, then devtool reset) parsed, its packaging
# split from bitbake -e and the provisioning file in the configure task's
# signature as bitbake computes it (bitbake -S none, bitbake-dumpsig),
# beside externalsrc's own files; every bad setting skipping the recipe,
# naming it (bitbake's parser through tinfoil, one case after another on
# one configuration); yocto-check-layer; LAYERSERIES_COMPAT against the
# series poky names. Building needs downloads (the toolchain's sources):
# nothing is built.
#   check-real.sh SOURCE_DIR WORK_DIR
# poky: CUSINFO_POKY (a tree or a tarball), else the tarball in
# ../shared/tools/ beside the checkout; skipped (77) where there is none.
# bitbake refuses to run as root: as root, this script makes the user
# cusinfo-bitbake (once), copies the checkout to a folder of that user's
# and runs itself there as that user.
set -u
src=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=../support/checkout.sh
. "$here/../support/checkout.sh"
# shellcheck source=../support/key-scan.sh
. "$here/../support/key-scan.sh"
# shellcheck source=../support/device-settings.sh
. "$here/../support/device-settings.sh"
# shellcheck source=../support/tool-trees.sh
. "$here/../support/tool-trees.sh"
exit_unless_checkout "$src"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

if ((EUID == 0)); then
  user=cusinfo-bitbake
  poky=${CUSINFO_POKY:-$(find "$src/../shared/tools" -maxdepth 1 -name 'poky-*.tar.*' 2>/dev/null | LC_ALL=C sort | tail -n 1)}
  if [[ -z "$poky" ]]; then
    echo "SKIP: no poky-*.tar.* in $(cd "$src/.." && pwd)/shared/tools: set CUSINFO_POKY to a tree or tarball of it"
    exit 77
  fi
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --create-home --home-dir "/var/lib/$user" --shell /bin/bash "$user" || exit 1
  fi
  home=$(getent passwd "$user" | cut -d: -f6)
  if ! runuser -u "$user" -- test -r "$poky"; then
    echo "$user cannot read $poky: give CUSINFO_POKY a tarball or tree that user can read" >&2
    exit 1
  fi
  # The checkout as the user reads it, in a folder of the user's for this
  # checkout (two checkouts' runs at once keep apart).
  mine="$home/$(printf '%s' "$src" | sha256sum | cut -c1-16)"
  copy="$mine/checkout"
  rm -rf "$copy" && mkdir -p "$mine" && checkout_copy "$src" "$copy" >/dev/null && chown -R "$user:" "$mine" || exit 1
  echo "bitbake runs as $user, on a copy of the checkout in $copy"
  status=0
  runuser -u "$user" -- env -i "HOME=$home" PATH=/usr/local/bin:/usr/bin:/bin "CUSINFO_POKY=$poky" \
    "CMAKE_BUILD_PARALLEL_LEVEL=$jobs" bash "$copy/tests/yocto/check-real.sh" "$copy" "$mine/yocto" || status=$?
  exit "$status"
fi

# poky's sanity check wants a umask that leaves a+rx (022); the work folder
# stays owner-only by its own mode.
umask 022
poky=$(tool_tree "$src" CUSINFO_POKY 'poky-*.tar.*') || exit $?
mkdir -p "$work" && chmod 0700 "$work" && work=$(cd "$work" && pwd)
for path in "$src" "$work" "$poky"; do
  if [[ "$path" == *[[:space:]]* ]]; then
    echo "SKIP: $path holds a blank: bitbake takes BBLAYERS and its file checksums as words, and poky's sanity check refuses such a build folder"
    exit 77
  fi
done
KEY_WORK=$work
exec 3>&1

# bitbake wants the en_US.UTF-8 locale: made in the cache where the
# system has none.
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf-\?8'; then
  LOCPATH=$(cusinfo_cache locale)
  [[ -d "$LOCPATH/en_US.UTF-8" ]] || { mkdir -p "$LOCPATH" && localedef -i en_US -f UTF-8 "$LOCPATH/en_US.UTF-8"; } ||
    { fail "the en_US.UTF-8 locale"; finish; }
  export LOCPATH BB_ENV_PASSTHROUGH_ADDITIONS=LOCPATH
fi
export LANG=en_US.UTF-8
unset LC_ALL

# The layer (a copy: the provisioning cases put files into it), the
# release tarball, two products.
layer="$work/meta-cusinfo"
rm -rf "$layer" "$work/releases" "$work/secure" && cp -r "$src/contrib/yocto/meta-cusinfo" "$layer"
recipe=$(find "$layer/recipes-support/libcusinfo" -name 'libcusinfo_*.bb' | head -n 1)
mapfile -t release < <(bash "$src/scripts/release.sh" HEAD "$work/releases")
sha_line=${release[2]:-}
[[ "$sha_line" == CUSINFO_RELEASE_SHA256* ]] || { fail "scripts/release.sh prints the CUSINFO_RELEASE_SHA256 line"; finish; }
mkdir -p "$work/secure"
key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
product="$work/secure/product.json"
sed "s/\"hash_key\" *: *\"[^\"]*\"/\"hash_key\": \"$key\"/" "$src/tests/provisioning/fixture.json" >"$product"

# The build folder, its layers and the configuration every case shares.
build="$work/build"
rm -rf "$build"
set +u
# shellcheck disable=SC1091 # poky's
. "$poky/oe-init-build-env" "$build" >/dev/null || { fail "oe-init-build-env"; finish; }
set -u
cat >>conf/local.conf <<CONF
MACHINE = "qemumips"
BB_NUMBER_THREADS = "$jobs"
BB_NUMBER_PARSE_THREADS = "$jobs"
BB_NO_NETWORK = "1"
DL_DIR = "$work/downloads"
SSTATE_DIR = "$work/sstate"
CONF
cp conf/local.conf conf/local.conf.base
bitbake-layers add-layer "$layer" >/dev/null 2>&1 || { fail "bitbake-layers add-layer"; finish; }

# configure LINES...: local.conf as the base and LINES.
configure() { { cat conf/local.conf.base; printf '%s\n' "$@"; } >conf/local.conf; }
# env_of VAR...: the recipe's values, NAME=value lines, from bitbake -e.
env_of() {
  local pattern
  pattern=$(printf '%s|' "$@")
  LC_ALL=C grep -E "^(${pattern%|})=" "$work/env.txt"
}
# configure_sig: the files do_configure's signature holds, "name md5" a line.
configure_sig() {
  local sigdata
  sigdata=$(find "$build/tmp/stamps" -path '*/libcusinfo/*' -name '*.do_configure.sigdata.*' -newer "$work/env.txt" |
    head -n 1)
  [[ -n "$sigdata" ]] || { echo "no sigdata"; return 1; }
  bitbake-dumpsig "$sigdata" 2>/dev/null | LC_ALL=C sed -n 's/^This task depends on the checksums of files: //p' |
    python3 -c 'import ast, sys; [print(n, m) for n, m in ast.literal_eval(sys.stdin.read() or "[]")]' | sort
}
# route NAME: bitbake -e and bitbake -S none on the configuration.
route() {
  local name=$1
  if ! timed "$name: bitbake -e" bitbake -e libcusinfo >"$work/env.txt" 2>"$work/env.err"; then
    fail "$name: bitbake -e libcusinfo: $(tail -n 5 "$work/env.err")"
    return 1
  fi
  if ! timed "$name: bitbake -S none" bitbake -S none libcusinfo >"$work/sig.log" 2>&1; then
    fail "$name: bitbake -S none libcusinfo: $(tail -n 5 "$work/sig.log")"
    return 1
  fi
}
provisioning_md5=$(md5sum <"$product" | cut -d' ' -f1)
split='FILES:libcusinfo="/usr/lib/libcusinfo.so"
FILES:libcusinfo-bin="/usr/bin/cusinfo"
FILES:libcusinfo-link="/usr/lib/cusinfo-link/libcusinfo.so"
PACKAGES="libcusinfo-src libcusinfo-dbg libcusinfo-staticdev libcusinfo-dev libcusinfo-doc libcusinfo-locale libcusinfo-bin libcusinfo-link libcusinfo"'

# The release site, as the page sets it.
configure "CUSINFO_RELEASE_SITE = \"file://$work/releases\"" "$sha_line" "CUSINFO_PROVISIONING = \"$product\"" \
  'CUSINFO_DEVICE_PERMISSIONS = "1"'
if route release; then
  expect "release: the source" "SRC_URI=\"file://$work/releases/libcusinfo-${release[0]##*libcusinfo-}\"" \
    "$(env_of SRC_URI)"
  expect "release: the packaging split" "$split" "$(env_of FILES:libcusinfo FILES:libcusinfo-bin FILES:libcusinfo-link PACKAGES)"
  expect "release: do_configure's signature holds the provisioning file" "product.json $provisioning_md5" \
    "$(configure_sig | grep '^product.json ')"
fi

# externalsrc from local.conf: the checkout where it lies.
configure 'INHERIT += "externalsrc"' "EXTERNALSRC:pn-libcusinfo = \"$src\"" "CUSINFO_PROVISIONING = \"$product\""
if route externalsrc; then
  expect "externalsrc: no source to fetch" 'SRC_URI=""' "$(env_of SRC_URI)"
  expect "externalsrc: the packaging split" "$split" "$(env_of FILES:libcusinfo FILES:libcusinfo-bin FILES:libcusinfo-link PACKAGES)"
  sig=$(configure_sig)
  expect "externalsrc: do_configure's signature holds the provisioning file" "product.json $provisioning_md5" \
    "$(grep '^product.json ' <<<"$sig")"
  expect "externalsrc: and externalsrc's own files (CMakeLists.txt)" yes \
    "$(grep -q '^CMakeLists.txt ' <<<"$sig" && echo yes || echo no)"
fi

# devtool modify on the release configuration, then devtool reset.
configure "CUSINFO_RELEASE_SITE = \"file://$work/releases\"" "$sha_line" "CUSINFO_PROVISIONING = \"$product\""
if timed "devtool modify" devtool modify -n libcusinfo "$src" >"$work/devtool.log" 2>&1; then
  if route devtool; then
    expect "devtool: no source to fetch" 'SRC_URI=""' "$(env_of SRC_URI)"
    sig=$(configure_sig)
    expect "devtool: do_configure's signature holds the provisioning file and externalsrc's files" \
      "product.json $provisioning_md5|yes" \
      "$(grep '^product.json ' <<<"$sig")|$(grep -q '^CMakeLists.txt ' <<<"$sig" && echo yes || echo no)"
  fi
  timed "devtool reset" devtool reset libcusinfo >>"$work/devtool.log" 2>&1 || fail "devtool reset: $(tail -n 5 "$work/devtool.log")"
  expect "devtool reset: no bbappend left" "" "$(find "$build/workspace" -name '*.bbappend' 2>/dev/null)"
else
  fail "devtool modify -n libcusinfo: $(tail -n 5 "$work/devtool.log")"
fi
# What the routes wrote into the build folder (its tmp, cache and devtool's
# workspace) holds no product key.
expect "release, externalsrc, devtool: the build folder holds no key" "" "$(key_scan "$build" "$key")"

# Every bad setting skips the recipe, naming it, whatever else is set; the
# table's cases with the device permissions on and off, and the recipe's
# own. Through bitbake's parser (tinfoil) on the release configuration.
configure "CUSINFO_RELEASE_SITE = \"file://$work/releases\"" "$sha_line"
ok="CUSINFO_DEVICE_PERMISSIONS=1"
cases=$(
  while IFS='|' read -r what owner group mode kind bad; do
    file=$(provisioning_file "$kind" "$layer" "$work/secure/cases") || continue
    for permissions in 1 0; do
      printf '%s (permissions %s)|CUSINFO_DEVICE_PERMISSIONS=%s;CUSINFO_OWNER=%s;CUSINFO_GROUP=%s;CUSINFO_MODE=%s;CUSINFO_PROVISIONING=%s|%s\n' \
        "$what" "$permissions" "$permissions" "${owner#-}" "${group#-}" "${mode#-}" "$file" \
        "$([[ "$bad" == - ]] && echo - || echo "CUSINFO_$bad")"
    done
  done < <(device_setting_cases)
  mkdir -p "$work/secure/with blank" && cp "$product" "$work/secure/with blank/product.json"
  cp "$product" "$work/secure/Bob's-product.json"
  mkdir -p "$work/Bob's-releases" && cp "${release[0]}" "$work/Bob's-releases/"
  cat <<CASES
a provisioning file with an apostrophe|$ok;CUSINFO_PROVISIONING=$work/secure/Bob's-product.json|-
a release site with an apostrophe|$ok;CUSINFO_RELEASE_SITE=file://$work/Bob's-releases|-
a provisioning file with a blank|$ok;CUSINFO_PROVISIONING=$work/secure/with blank/product.json|CUSINFO_PROVISIONING
a relative provisioning file|$ok;CUSINFO_PROVISIONING=secure/product.json|CUSINFO_PROVISIONING
a provisioning file with a colon|$ok;CUSINFO_PROVISIONING=$work/secure/a:b.json|CUSINFO_PROVISIONING
a site that is no URL|$ok;CUSINFO_RELEASE_SITE=$work/releases|CUSINFO_RELEASE_SITE
no site, no externalsrc|$ok;CUSINFO_RELEASE_SITE=|CUSINFO_RELEASE_SITE
no sha256|$ok;CUSINFO_RELEASE_SHA256=|CUSINFO_RELEASE_SHA256
a wrong sha256|$ok;CUSINFO_RELEASE_SHA256=$(printf '%064d' 0)|CUSINFO_RELEASE_SHA256
CASES
)
cp "$product" "$work/secure/a:b.json"
start=$SECONDS
verdicts=$(cut -d'|' -f1,2 <<<"$cases" | python3 "$here/settings.py" "$recipe" 2>"$work/settings.err") ||
  fail "settings.py: $(tail -n 5 "$work/settings.err")"
echo "time: the settings through tinfoil, $(wc -l <<<"$cases") cases: $((SECONDS - start)) s"
while IFS='|' read -r what _ bad; do
  got=$(grep -F -- "$what|" <<<"$verdicts" | head -n 1 | cut -d'|' -f2-)
  if [[ "$bad" == - ]]; then
    expect "settings: $what: parsed" parsed "$got"
  else
    expect "settings: $what: skipped, naming $bad" "skipped: $bad" "${got%%: [!A-Z]*}"
  fi
done <<<"$cases"

# yocto-check-layer, in a build folder of its own (the layer must not be
# in its BBLAYERS), on the release configuration. It takes about 5 minutes
# (world's signatures, with and without the layer): its verdict is kept in
# the cache for the layer's files and poky as they are.
kept=$(cusinfo_cache yocto-check-layer) && mkdir -p "$kept"
verdict="$kept/$( (cd "$layer" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum; echo "$poky") |
  sha256sum | cut -c1-16)"
if [[ -f "$verdict" ]]; then
  pass "yocto-check-layer passes (its verdict on this layer and poky, $(cat "$verdict"))"
else
  set +u
  # shellcheck disable=SC1091 # poky's
  . "$poky/oe-init-build-env" "$work/check-layer" >/dev/null || fail "oe-init-build-env for yocto-check-layer"
  set -u
  cp "$build/conf/local.conf" conf/local.conf
  timed "yocto-check-layer" yocto-check-layer --no-auto "$layer" >"$work/check-layer.log" 2>&1
  result=$(awk '$1 == "INFO:" && $2 == "meta-cusinfo" && $NF ~ /^(PASS|FAIL)$/ {print $NF}' "$work/check-layer.log")
  expect "yocto-check-layer passes" PASS "$result"
  [[ "$result" != PASS ]] || date -u +'%Y-%m-%d %H:%M UTC' >"$verdict"
  [[ "$result" == PASS ]] || grep -E '^(ERROR|FAIL|INFO: (Ran|FAILED))' "$work/check-layer.log" | head -n 20
  cd "$build" || exit 1
fi

# LAYERSERIES_COMPAT: series that poky names (oe-core's own, and its
# documentation's release table).
known=$(sed -n 's/^LAYERSERIES_CORENAMES = "\(.*\)"/\1/p' "$poky/meta/conf/layer.conf"
  sed -n 's/^release_series\["\([a-z]*\)"\].*/\1/p' "$poky/documentation/set_versions.py")
known=$(tr ' ' '\n' <<<"$known" | sort -u)
compat=$(sed -n 's/^LAYERSERIES_COMPAT_cusinfo = "\(.*\)"/\1/p' "$layer/conf/layer.conf")
expect "LAYERSERIES_COMPAT names series" yes "$([[ -n "$compat" ]] && echo yes || echo no)"
for series in $compat; do
  expect "LAYERSERIES_COMPAT: $series is a series poky names" "$series" "$(grep -xF -- "$series" <<<"$known")"
done
finish
