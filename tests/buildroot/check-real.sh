#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Buildroot package as a real Buildroot builds it, offline: the release
# tarball with its hash, the override of a checkout that holds key material
# where git does not look (no site), an edited product file, legal-info, the
# SDK, each bad setting of the device settings' table, Buildroot's targets
# that build nothing, and utils/check-package; checked on what Buildroot
# makes (the copy, the image's modes and owners, where the key is, a program
# built against staging and the SDK run under qemu).
#   check-real.sh SOURCE_DIR WORK_DIR
# Buildroot: CUSINFO_BUILDROOT (a tree or a tarball), else the tarball in
# ../shared/tools/ beside the checkout; skipped (77) where there is none.
# What a run needs that no run changes (the toolchain, the host packages'
# sources, an output folder with the host packages built) is kept in the
# tests' cache.
set -u
src=$(cd "$1" && pwd) work=$2
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=../support/key-scan.sh
. "$here/../support/key-scan.sh"
# shellcheck source=../support/checkout.sh
. "$here/../support/checkout.sh"
# shellcheck source=../support/device-settings.sh
. "$here/../support/device-settings.sh"
# shellcheck source=../support/tool-trees.sh
. "$here/../support/tool-trees.sh"
# shellcheck source=prepare.sh
. "$here/prepare.sh"
# shellcheck source=toolchain.sh
. "$here/toolchain.sh"
exit_unless_checkout "$src"
br=$(tool_tree "$src" CUSINFO_BUILDROOT 'buildroot-*.tar.*') || exit $?
mkdir -p "$work" && chmod 0700 "$work" && work=$(cd "$work" && pwd)
if [[ "$work" == *[[:space:]]* ]]; then
  echo "SKIP: $work holds a blank: Buildroot's makefiles take the output folder's path as words"
  exit 77
fi
KEY_WORK=$work
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
exec 3>&1

# The pieces no run changes: the host packages' sources, the toolchain,
# each under a name that changes with the script making it (a cache an
# older script made is not taken).
cache=$(cusinfo_cache buildroot) || exit 1
mkdir -p "$cache" && chmod 0700 "$cache"
sources="$cache/sources-$(sha256sum <"$here/prepare.sh" | cut -c1-16)"
timed "the host packages' Debian sources" br_sources "$sources" || { fail "the host packages' sources"; finish; }
tc_key=$({ dpkg-query -W -f='${Package} ${Version}\n' g++-mipsel-linux-gnu libc6-dev-mipsel-cross libstdc++6-mipsel-cross &&
  cat "$here/toolchain.sh"; } | sha256sum | cut -c1-16)
toolchain_conf=$(timed "the toolchain" br_toolchain "$cache/toolchain-$tc_key") || { fail "the toolchain"; finish; }
toolchain_conf=$(grep -v '^time: ' <<<"$toolchain_conf")

# The external tree as an integrator has it (a copy, so that a route can
# add its hash line), a checkout for the override route, a release tarball.
external="$work/external"
rm -rf "$external" "$work/checkout" "$work/releases" && cp -r "$src/contrib/buildroot" "$external"
checkout_copy "$src" "$work/checkout" >/dev/null || { fail "a checkout of the source tree"; finish; }
mapfile -t release < <(bash "$work/checkout/scripts/release.sh" HEAD "$work/releases")
[[ -f "${release[0]:-}" ]] || { fail "scripts/release.sh writes the tarball"; finish; }
tarball=${release[0]}

# The output folder: made once with every host package and the toolchain
# (the package off), kept in the cache, and put back before each route.
out="$work/output"
base_conf="$toolchain_conf
BR2_PER_PACKAGE_DIRECTORIES=y
BR2_JLEVEL=$jobs
BR2_DL_DIR=\"$work/dl\"
BR2_PRIMARY_SITE=\"file://$sources/site\"
BR2_BACKUP_SITE=\"\"
BR2_INIT_NONE=y
BR2_SYSTEM_BIN_SH_NONE=y
# BR2_PACKAGE_BUSYBOX is not set
# BR2_TARGET_GENERIC_GETTY is not set"
base_key=$(printf '%s\n' "$br" "$out" "$external" "$base_conf" "$(cat "$sources/override.mk")" | sha256sum | cut -c1-16)
base="$cache/output-$base_key"
# brmake ARG...: Buildroot's make on the output folder, in the C locale.
brmake() { LC_ALL=C make -C "$br" "O=$out" "$@"; }
# configure LINES: a .config of the base's lines and LINES; local.mk takes
# the host packages' overrides and what LOCAL_MK holds.
configure() {
  printf '%s\n%s\n' "$base_conf" "$1" >"$work/defconfig"
  { echo "include $sources/override.mk"; printf '%s\n' "${LOCAL_MK:-}"; } >"$out/local.mk"
  brmake "BR2_EXTERNAL=$external" "BR2_DEFCONFIG=$work/defconfig" defconfig >/dev/null
}
restore() {
  rm -rf "$out" && cp -a "$base/output" "$out"
}
if [[ ! -f "$base/.made" ]]; then
  rm -rf "$out" "$base" && mkdir -p "$out"
  # host-pkgconf: the one host package the library's build adds.
  if ! LOCAL_MK="" configure "" || ! timed "the host packages and the toolchain (cold)" \
    brmake all host-pkgconf >"$work/base.log" 2>&1; then
    tail -n 30 "$work/base.log"
    fail "Buildroot builds its host packages and the toolchain offline"
    finish
  fi
  mkdir -p "$base" && cp -a "$out" "$base/output" && touch "$base/.made"
fi
pass "Buildroot's host packages and the toolchain, offline (cached in $base)"

# A product of a key of its own.
product() {
  local key
  key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  mkdir -p "$work/secure"
  sed "s/\"hash_key\" *: *\"[^\"]*\"/\"hash_key\": \"$key\"/" "$src/tests/provisioning/fixture.json" >"$work/secure/$1"
  echo "$key"
}
# key_places KEY: the folders of the output folder (and the files of
# images/) that hold the key, blank-separated. The package's build tree is
# owner-only, as the project makes every build tree.
key_places() {
  key_scan "$out" "$1" | sed "s|^$out/||" | awk -F/ '{print ($1 == "images") ? $0 : ($1 == "per-package" || $1 == "build" ? $1 "/" $2 "/" $3 : $1)}' |
    sed 's/: .*//' | sort -u | paste -sd' '
}
# image_entry PATH: the image's tar entry for PATH (mode owner/group size).
image_entry() { tar -tvf "$out/images/rootfs.tar" --numeric-owner "./$1" | awk '{print $1, $2, $3}'; }

# The release route: the tarball from scripts/release.sh, its hash line
# in libcusinfo.hash, a file:// site; device permissions, no tool.
key1=$(product product-1.json)
echo "${release[1]}" >>"$external/package/libcusinfo/libcusinfo.hash"
restore
release_conf="BR2_PACKAGE_LIBCUSINFO=y
BR2_PACKAGE_LIBCUSINFO_SITE=\"file://$work/releases/\"
BR2_PACKAGE_LIBCUSINFO_PROVISIONING=\"$work/secure/product-1.json\"
BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS=y"
LOCAL_MK="" configure "$release_conf"
if timed "release route" brmake >"$work/release.log" 2>&1; then
  pass "release route: Buildroot builds the release tarball"
  expect "release route: the image's library, its mode, owner and group" "-rw-r----- 0/101" \
    "$(image_entry usr/lib/libcusinfo.so | cut -d' ' -f1,2)"
  expect "release route: the group the package made" "cusinfo:x:101:" \
    "$(tar -xOf "$out/images/rootfs.tar" ./etc/group | grep '^cusinfo:')"
  expect "release route: the library Buildroot strips, as the image has it" \
    "$(stat -c %s "$out/target/usr/lib/libcusinfo.so")" "$(image_entry usr/lib/libcusinfo.so | cut -d' ' -f3)"
  echo "release route: the target library: $(stat -c %s "$out/target/usr/lib/libcusinfo.so") bytes"
  expect "release route: the key only in target/ and the image" "build/libcusinfo-1.0.0/buildroot-build images/rootfs.tar per-package/libcusinfo/target target" \
    "$(key_places "$key1")"
  expect "release route: the package's build tree is owner-only" 700 "$(stat -c %a "$out/build/libcusinfo-1.0.0/buildroot-build")"
  expect "release route: no tool" "" "$(tar -tf "$out/images/rootfs.tar" | grep cusinfo | grep -v '^./usr/lib/libcusinfo.so$')"
  legal=$(timed "release route: legal-info" brmake legal-info 2>&1) || fail "release route: legal-info: $(tail -n 5 <<<"$legal")"
  expect "release route: legal-info saves the tarball as it is" yes \
    "$(cmp -s "$tarball" "$out/legal-info/sources/libcusinfo-"*/"${tarball##*/}" && echo yes || echo no)"
  expect "release route: legal-info holds no key" "" "$(key_scan "$out/legal-info" "$key1")"
else
  tail -n 20 "$work/release.log"
  fail "release route: Buildroot builds the release tarball"
fi

# Each bad setting of the table stops Buildroot's dependencies step, which
# every package's first step waits for, naming the setting; good ones pass
# it. The settings go on make's command line, in Kconfig's quotes.
# shellcheck disable=SC2317,SC2329 # run through xargs
settings_case() {
  local what=$1 owner=$2 group=$3 mode=$4 kind=$5 bad=$6 file log status=0
  file=$(provisioning_file "$kind" "$external" "$work/settings/$kind") || {
    echo "ok: settings: $what: skipped (root reads every file)"
    return
  }
  # An output folder of its own (Buildroot rewrites files in it on each run).
  local o
  o=$(mktemp -d "$work/settings/output.XXXXXX") && cp "$out/.config" "$out/local.mk" "$o/"
  log=$(LC_ALL=C make -C "$br" "O=$o" "BR2_EXTERNAL=$external" "BR2_PACKAGE_LIBCUSINFO_OWNER=\"${owner#-}\"" "BR2_PACKAGE_LIBCUSINFO_GROUP=\"${group#-}\"" \
    "BR2_PACKAGE_LIBCUSINFO_MODE=\"${mode#-}\"" "BR2_PACKAGE_LIBCUSINFO_PROVISIONING=\"$file\"" \
    "BR2_ROOTFS_USERS_TABLES=\"$work/settings/users\"" dependencies 2>&1) || status=$?
  local got
  got=$(sed -n 's/^libcusinfo: \(BR2_PACKAGE_LIBCUSINFO_[A-Z_]*\): .*/\1/p' <<<"$log" | paste -sd' ')
  if [[ "$bad" == - ]]; then
    expect "settings: $what: Buildroot goes on" "0|" "$status|$got"
  else
    expect "settings: $what: Buildroot stops, naming the setting, before it builds" \
      "stops|BR2_PACKAGE_LIBCUSINFO_$bad|" "$( ((status)) && echo stops || echo "goes on")|$got|$(grep '^>>> ' <<<"$log")"
  fi
}
export -f settings_case provisioning_file expect pass fail
export br out external work
mkdir -p "$work/settings"
device_setting_cases | awk -F'|' '$2 != "-" && $2 != "root" && $2 ~ /^[a-z_][a-z0-9_-]*$/ {print $2 " -1 " $2 " -1 * - - - a user"}' \
  >"$work/settings/users"
start=$SECONDS
# shellcheck disable=SC2016 # the inner shell's $1
results=$(device_setting_cases | tr '\n' '\0' | xargs -0 -P "$jobs" -I{} bash -c 'IFS="|" read -r -a c <<<"$1"; settings_case "${c[@]}"' _ {})
echo "$results"
failures=$((failures + $(grep -c '^FAIL' <<<"$results")))
echo "time: the settings' table, $(device_setting_cases | wc -l) cases, $jobs at once: $((SECONDS - start)) s"

# The one case root cannot see (root reads every file): a provisioning file
# its user may not read, as another user, cusinfo-bitbake (made once, as the
# Yocto test makes it), on a Buildroot and external tree of that user's.
if ((EUID == 0)); then
  user=cusinfo-bitbake
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --create-home --home-dir "/var/lib/$user" --shell /bin/bash "$user" || fail "no user $user"
  home=$(getent passwd "$user" | cut -d: -f6)
  other="$home/buildroot-settings"
  rm -rf "$other" && mkdir -p "$other/secure" && cp -r "$external" "$other/external" &&
    cp "$here/../support/tool-trees.sh" "$here/../support/apt.sh" "$other/" && cp "$out/.config" "$other/config" &&
    echo '{}' >"$other/secure/unreadable.json" && chown -R "$user:" "$other" &&
    chown root: "$other/secure/unreadable.json" && chmod 0600 "$other/secure/unreadable.json"
  given=${CUSINFO_BUILDROOT:-$(find "$src/../shared/tools" -maxdepth 1 -name 'buildroot-*.tar.*' 2>/dev/null | LC_ALL=C sort | tail -n 1)}
  # shellcheck disable=SC2016 # the inner shell's
  log=$(runuser -u "$user" -- env -i "HOME=$home" PATH=/usr/local/bin:/usr/bin:/bin "CUSINFO_BUILDROOT=$given" bash -c '
    cd "$1" && . ./tool-trees.sh && br=$(tool_tree "$1" CUSINFO_BUILDROOT "buildroot-*") || exit 1
    mkdir -p output && cp config output/.config && : >output/local.mk
    LC_ALL=C make -C "$br" "O=$1/output" "BR2_EXTERNAL=$1/external"       "BR2_PACKAGE_LIBCUSINFO_PROVISIONING=\"$1/secure/unreadable.json\"" dependencies 2>&1' _ "$other")
  expect "settings: a provisioning file its user may not read (as $user): Buildroot stops, naming the setting" \
    BR2_PACKAGE_LIBCUSINFO_PROVISIONING "$(sed -n 's/^libcusinfo: \(BR2_PACKAGE_LIBCUSINFO_[A-Z_]*\): .*/\1/p' <<<"$log")"
fi

# A bad setting stops a whole make before anything is built.
log=$(brmake 'BR2_PACKAGE_LIBCUSINFO_MODE="4755"' 2>&1)
expect "a set-uid mode: make stops before it builds anything" "BR2_PACKAGE_LIBCUSINFO_MODE|" \
  "$(sed -n 's/^libcusinfo: \([A-Z0-9_]*\): .*/\1/p' <<<"$log")|$(grep '^>>> ' <<<"$log")"

# Buildroot's targets that build nothing work whatever the settings: an
# empty site, a mode that is no mode.
for target in savedefconfig printvars legal-info; do
  log=$(brmake 'BR2_PACKAGE_LIBCUSINFO_SITE=""' 'BR2_PACKAGE_LIBCUSINFO_MODE="rw-r-----"' "$target" \
    "BR2_DEFCONFIG=$work/saved.defconfig" VARS=LIBCUSINFO_SOURCE 2>&1)
  expect "no site, a bad mode: make $target works" 0 "$?$(grep -E '\*\*\*|^libcusinfo:' <<<"$log" | head -n 1)"
done
# An empty site on the tarball route: the package's own message.
log=$(brmake 'BR2_PACKAGE_LIBCUSINFO_SITE=""' 2>&1)
expect "no site, no override: make stops with the package's message" \
  "libcusinfo: BR2_PACKAGE_LIBCUSINFO_SITE: empty: set it to where the release tarball lies (file:///srv/releases), or set LIBCUSINFO_OVERRIDE_SRCDIR in local.mk to a checkout" \
  "$(grep -E '\*\*\*|^libcusinfo:' <<<"$log" | head -n 1)"

# The override route, no site: a checkout with key material where git does
# not look, an untracked product file and a tracked file deleted, not
# committed; the tool asked for.
checkout="$work/checkout"
seeded=$(key_seed "$checkout") || fail "key material in the checkout"
cp "$work/secure/product-1.json" "$checkout/provisioning/product-untracked.json"
rm "$checkout/DESIGN.md"
key2=$(product product-2.json)
restore
LOCAL_MK="LIBCUSINFO_OVERRIDE_SRCDIR = $checkout" configure "BR2_PACKAGE_LIBCUSINFO=y
BR2_PACKAGE_LIBCUSINFO_PROVISIONING=\"$work/secure/product-2.json\"
BR2_PACKAGE_LIBCUSINFO_TOOL=y"
if timed "override route" brmake >"$work/override.log" 2>&1; then
  pass "override route, no site: Buildroot builds the checkout"
  expect "override route: the copy holds the files git tracks as they stand, the deleted one left out" \
    "$(git -C "$checkout" ls-files | grep -vxF DESIGN.md | sort)" \
    "$(cd "$out/build/libcusinfo-custom" && find . -path ./buildroot-build -prune -o -type f ! -name '.stamp_*' \
      ! -name '.files-list*' ! -name '.br_filelist' -print | sed 's|^\./||' | sort)"
  expect "override route: the copy holds no key of the checkout's" "" \
    "$(key_scan "$out/build/libcusinfo-custom" "$seeded" | grep -v '/buildroot-build/')"
  expect "override route: no key of the checkout's anywhere" "" "$(key_places "$seeded")"
  expect "override route: the product's key only in target/ and the image" \
    "build/libcusinfo-custom/buildroot-build images/rootfs.tar per-package/libcusinfo/target target" "$(key_places "$key2")"
  expect "override route: the tool, Buildroot's default modes" "-rwxr-xr-x 0/0|-rwxr-xr-x 0/0" \
    "$(image_entry usr/bin/cusinfo | cut -d' ' -f1,2)|$(image_entry usr/lib/libcusinfo.so | cut -d' ' -f1,2)"
  # The figure docs/buildroot.md gives of the stripped tool.
  expect "override route: the tool's size as docs/buildroot.md gives it" \
    "$(tr '\n' ' ' <"$src/docs/buildroot.md" | grep -o '([0-9,]* *bytes stripped' | tr -dc 0-9)" \
    "$(image_entry usr/bin/cusinfo | cut -d' ' -f3)"
  legal=$(timed "override route: legal-info" brmake legal-info 2>&1) || fail "override route: legal-info: $(tail -n 5 <<<"$legal")"
  expect "override route: legal-info saves no source, the licence only" "|LICENSE" \
    "$(find "$out/legal-info/sources" -path '*libcusinfo*' -type f -printf '%f ')|$(find "$out/legal-info/licenses" \
      -path '*libcusinfo*' -type f -printf '%f')"
  expect "override route: legal-info holds no key" "" "$(key_scan "$out/legal-info" "$seeded"; key_scan "$out/legal-info" "$key2")"

  # A program built against staging runs under qemu against the target's
  # library; the SDK, relocated, builds it too.
  host_program() {
    local prefix=$1 build=$2
    cmake -S "$src/examples/host-program" -B "$build" "-DCMAKE_TOOLCHAIN_FILE=$prefix/share/buildroot/toolchainfile.cmake" \
      >"$build.log" 2>&1 && cmake --build "$build" >>"$build.log" 2>&1 &&
      qemu-mipsel -L "$out/target" "$build/app" 2>&1 | head -c 200
  }
  ran=$(host_program "$out/host" "$work/app-staging") || fail "a program built against staging: $(tail -n 5 "$work/app-staging.log")"
  expect "a program built against staging runs against the target's library" yes \
    "$([[ -n "$ran" ]] && echo yes || echo no)"
  if timed "make sdk" brmake sdk >"$work/sdk.log" 2>&1; then
    sdk=$(find "$out/images" -name '*_sdk-buildroot.tar.gz' | head -n 1)
    expect "the SDK holds no key" "" "$(key_scan "$sdk" "$key2"; key_scan "$sdk" "$seeded")"
    rm -rf "$work/sdk" && mkdir -p "$work/sdk" && tar -xzf "$sdk" -C "$work/sdk"
    sdk_top=$(find "$work/sdk" -mindepth 1 -maxdepth 1 -type d)
    "$sdk_top/relocate-sdk.sh" >/dev/null || fail "relocate-sdk.sh"
    ran_sdk=$(host_program "$sdk_top" "$work/app-sdk") || fail "a program built with the SDK: $(tail -n 5 "$work/app-sdk.log")"
    expect "a program built with the relocated SDK runs as the one built against staging" "$ran" "$ran_sdk"
  else
    tail -n 20 "$work/sdk.log"
    fail "make sdk"
  fi

  # The product file edited (a new key): libcusinfo-reconfigure all puts
  # the new key everywhere the old one was, and the old one is gone.
  key3=$(product product-2.json)
  if timed "libcusinfo-reconfigure all" brmake libcusinfo-reconfigure all >"$work/reconfigure.log" 2>&1; then
    expect "reprovisioned: the new key only in target/ and the image" \
      "build/libcusinfo-custom/buildroot-build images/rootfs.tar per-package/libcusinfo/target target" "$(key_places "$key3")"
    expect "reprovisioned: the old key nowhere" "" "$(key_places "$key2")"
  else
    tail -n 20 "$work/reconfigure.log"
    fail "make libcusinfo-reconfigure all"
  fi
else
  tail -n 20 "$work/override.log"
  fail "override route, no site: Buildroot builds the checkout"
fi

# An override of a tree that is no git checkout, or one git refuses.
rsync -a --exclude .git "$checkout/" "$work/plain-copy"
log=$(LOCAL_MK="LIBCUSINFO_OVERRIDE_SRCDIR = $work/plain-copy" configure "BR2_PACKAGE_LIBCUSINFO=y" && brmake 2>&1)
expect "an override of a tree git does not track stops, naming the setting" "LIBCUSINFO_OVERRIDE_SRCDIR" \
  "$(sed -n 's/^libcusinfo: \([A-Z_]*\): .*/\1/p' <<<"$log")"

# Buildroot's own lint of the package's files.
# (Debian's python3, which has the magic module it needs.)
lint=$(cd "$external" && /usr/bin/python3 "$br/utils/check-package" -b package/libcusinfo/* Config.in external.mk external.desc 2>&1)
expect "utils/check-package: no warnings" "0 warnings generated" "$(grep -E 'warnings generated' <<<"$lint")"
[[ "$lint" == *"0 warnings generated"* ]] || echo "$lint"
finish
