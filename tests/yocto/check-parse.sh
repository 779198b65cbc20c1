#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The recipe's settings as bitbake's parse takes them (parse.py stands in):
# the source from a release site, or a checkout through externalsrc set in
# local.conf, which decodes SRC_URI before the recipe's checks run; the
# owner, group, mode and provisioning file by the rule Buildroot's package
# has too (device-settings.sh), a bad one skipping the recipe with a message
# that names it; the provisioning file in the configure task's checksum on
# both routes; the owner checked against the recipe's sysroot before the
# configure task. No bitbake is run.
#   check-parse.sh SOURCE_DIR WORK_DIR
set -u
src=$1 work=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=recipe.sh
. "$(dirname "${BASH_SOURCE[0]}")/recipe.sh"
# shellcheck source=../support/device-settings.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/device-settings.sh"
parse_py="$(dirname "${BASH_SOURCE[0]}")/parse.py"
# bitbake takes BBLAYERS and file checksums as blank-separated words, and
# Yocto's sanity check refuses a build folder with a blank in its path.
for path in "$src" "$work"; do
  if [[ "$path" == *[[:space:]]* ]]; then
    echo "skipped: bitbake cannot take a path with a blank: $path"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work"
# A copy of the layer, which the provisioning cases put a file into.
layer="$work/meta-cusinfo"
cp -r "$src/contrib/yocto/meta-cusinfo" "$layer"
recipe=$(recipe_file "$layer") || { fail "the recipe is there"; finish; }
pv=$(basename "$recipe" .bb) && pv=${pv#libcusinfo_}
sha=$(printf '%064d' 0)
release=(CUSINFO_RELEASE_SITE=file:///srv/releases "CUSINFO_RELEASE_SHA256=$sha")
# local.conf's lines for the development route, as the docs give them.
externalsrc=(INHERIT=externalsrc "EXTERNALSRC:pn-libcusinfo=$src")
# settings_of WORD...: one setting a line: those of the routes "release",
# "externalsrc" and "devtool" (devtool modify's bbappend on the release
# settings), NAME=VALUE as it stands, "-" none.
settings_of() {
  local word
  for word in "$@"; do
    case $word in
      release) printf '%s\n' "${release[@]}" ;;
      externalsrc) printf '%s\n' "${externalsrc[@]}" ;;
      devtool) printf '%s\n' "${release[@]}" BBAPPEND_INHERIT=externalsrc "EXTERNALSRC:pn-libcusinfo=$src" ;;
      -) ;;
      *) printf '%s\n' "$word" ;;
    esac
  done
}
# parsed NAMES [SETTING...]: the outcome and the values, joined by "|".
parsed() {
  local names=$1
  shift
  python3 "$parse_py" "$recipe" "$names" "BBLAYERS=/layers/core $layer" "$@" 2>&1 | paste -sd'|'
}

# The source.
while IFS='|' read -r what settings want; do
  # shellcheck disable=SC2086 # the settings are words
  mapfile -t args < <(settings_of $settings)
  expect "source: $what" "${want//@PV@/$pv}" "$(parsed SRC_URI "${args[@]}")"
done <<'CASES'
a release site and its sha256|release|parsed|SRC_URI=file:///srv/releases/libcusinfo-@PV@.tar.gz
nothing set|-|skipped: CUSINFO_RELEASE_SITE: empty: set it to where libcusinfo-@PV@.tar.gz lies, or build a checkout through externalsrc (EXTERNALSRC:pn-libcusinfo)|SRC_URI=
a site without a sha256|CUSINFO_RELEASE_SITE=file:///srv/releases|skipped: CUSINFO_RELEASE_SHA256: set it to the sha256 that scripts/release.sh printed for libcusinfo-@PV@.tar.gz|SRC_URI=file:///srv/releases/libcusinfo-@PV@.tar.gz
a site that is no URL|CUSINFO_RELEASE_SITE=/srv/releases|skipped: CUSINFO_RELEASE_SITE: "/srv/releases" is no URL (a folder: file:///srv/releases)|SRC_URI=/srv/releases/libcusinfo-@PV@.tar.gz
a checkout through externalsrc, no site|externalsrc|parsed|SRC_URI=
a checkout through externalsrc, a site too (no tarball to unpack)|externalsrc release|parsed|SRC_URI=
a checkout through devtool modify|devtool|parsed|SRC_URI=
CASES

# The owner, group, mode and provisioning file, the device permissions on.
while IFS='|' read -r what owner group mode kind bad; do
  if ! file=$(provisioning_file "$kind" "$layer" "$work/secure"); then
    pass "settings: $what: skipped (root reads every file)"
    continue
  fi
  want=parsed
  [[ "$bad" == - ]] || want="skipped: CUSINFO_$bad"
  expect "settings: $what" "$want" "$(parsed "" "${release[@]}" CUSINFO_DEVICE_PERMISSIONS=1 "CUSINFO_OWNER=${owner#-}" \
    "CUSINFO_GROUP=${group#-}" "CUSINFO_MODE=${mode#-}" "CUSINFO_PROVISIONING=$file" | sed 's/^\(skipped: [A-Z_]*\): .*/\1/')"
done < <(device_setting_cases)
# Yocto's own cases: the path must be absolute and hold no colon (bitbake's
# file checksums take it for a separator); blanks work. Off, nothing is
# checked and no group is made; on, the group is made unless the image has
# it (useradd leaves an existing group alone).
product=$(provisioning_file product "$layer" "$work/secure")
mkdir -p "$work/a:b" "$work/with blank" && cp "$product" "$work/a:b/product.json" && cp "$product" "$work/with blank/product.json"
while IFS='|' read -r what settings want; do
  IFS=';' read -ra settings <<<"$settings"
  expect "settings: $what" "${want//@W@/$work}" \
    "$(parsed "inherit GROUPADD_PARAM:\${PN}" "${release[@]}" "${settings[@]//@W@/$work}")"
done <<'CASES'
a relative provisioning file|CUSINFO_PROVISIONING=secure/product.json|skipped: CUSINFO_PROVISIONING: secure/product.json is no absolute path|inherit=cmake pkgconfig|GROUPADD_PARAM:${PN}=--system cusinfo
a colon in the path|CUSINFO_PROVISIONING=@W@/a:b/product.json|skipped: CUSINFO_PROVISIONING: @W@/a:b/product.json holds a colon|inherit=cmake pkgconfig|GROUPADD_PARAM:${PN}=--system cusinfo
a blank in the path|CUSINFO_PROVISIONING=@W@/with blank/product.json|parsed|inherit=cmake pkgconfig|GROUPADD_PARAM:${PN}=--system cusinfo
permissions off, bad values not checked|CUSINFO_OWNER=0;CUSINFO_MODE=4755|parsed|inherit=cmake pkgconfig|GROUPADD_PARAM:${PN}=--system cusinfo
permissions on, group root|CUSINFO_DEVICE_PERMISSIONS=1;CUSINFO_GROUP=root|parsed|inherit=cmake pkgconfig useradd|GROUPADD_PARAM:${PN}=--system root
CASES

# The provisioning file in the configure task's checksum, on every route:
# externalsrc sets that flag in its anonymous function, which runs before
# the recipe's when local.conf inherits the class, after it when devtool's
# bbappend does.
for route in release externalsrc devtool; do
  mapfile -t args < <(settings_of "$route")
  expect "the provisioning file in the configure checksum ($route)" "parsed|$product:True" \
    "$(parsed "do_configure[file-checksums]" "${args[@]}" "CUSINFO_PROVISIONING=$product" | grep -oE '^parsed|[^ =]*:True' | paste -sd'|')"
done

# Before the configure task: the owner in the recipe's sysroot (bitbake
# runs the function under pseudo, with bbfatal and bbwarn), and the warning
# for the development values.
sysroot="$work/recipe-sysroot"
mkdir -p "$sysroot/etc" && printf '%s\n' "root:x:0:0:root:/root:/bin/sh" "daemon:x:1:1::/:/bin/false" >"$sysroot/etc/passwd"
while IFS='|' read -r what set_permissions owner provisioning want; do
  if body=$(expand_vars "$(recipe_function "$recipe" cusinfo_check_configure)" "CUSINFO_SET_PERMISSIONS=$set_permissions" \
    "CUSINFO_OWNER=$owner" "RECIPE_SYSROOT=$sysroot" sysconfdir=/etc "CUSINFO_PROVISIONING=$provisioning") && [[ -n "$body" ]]; then
    # shellcheck disable=SC2317 # called by the recipe's function
    got=$(bbfatal() { echo "ERROR: $*"; exit 1; }; bbwarn() { echo "WARNING: $*"; }; set -e; eval "$body" 2>&1) ||
      got="$got|stops"
    expect "before configuring: $what" "$want" "$(sed 's/^\(ERROR: [A-Z_]*\): .*|stops$/\1|stops/; s/^\(WARNING: [A-Z_]*\) .*/\1/' <<<"$got")"
  else
    fail "before configuring: $what: the recipe's cusinfo_check_configure is read"
  fi
done <<'CASES'
root|1|root|/p.json|
a user of the sysroot|1|daemon|/p.json|
a user the sysroot lacks|1|nobody-here|/p.json|ERROR: CUSINFO_OWNER|stops
permissions off|||/p.json|
no provisioning file|1|root||WARNING: CUSINFO_PROVISIONING
CASES
finish
