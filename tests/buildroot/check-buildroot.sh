#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Lints the BR2_EXTERNAL tree in contrib/buildroot against what Buildroot's
# manual asks of it and against the project it builds: every CMake option the
# package passes exists, every BR2_ symbol it uses is defined in a Config.in,
# the external's name matches the path variable it uses, and the package
# variables are those of a cmake-package; and the package's .mk read as
# Buildroot reads it (printvars.mk), for each kind of source location and
# option. No Buildroot is run here.
#   check-buildroot.sh SOURCE_DIR WORK_DIR
set -u
src=$1 tree="$1/contrib/buildroot" work=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=package-vars.sh
. "$(dirname "${BASH_SOURCE[0]}")/package-vars.sh"
exit_unless_buildroot_paths "$src" "$work"
# shellcheck source=../support/checkout.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checkout.sh"
exit_unless_checkout "$src"
mk="$tree/package/libcusinfo/libcusinfo.mk"
config_in="$tree/package/libcusinfo/Config.in"

for file in external.desc Config.in external.mk package/libcusinfo/Config.in package/libcusinfo/libcusinfo.mk; do
  expect "$file is there" yes "$([[ -f "$tree/$file" ]] && echo yes || echo no)"
done
name=$(sed -n 's/^name: *//p' "$tree/external.desc")
expect "the external's name is upper case" yes "$([[ "$name" =~ ^[A-Z0-9_]+$ ]] && echo yes || echo no)"
expect "every path variable is the external's own" "BR2_EXTERNAL_${name}_PATH" \
  "$(grep -rhoE 'BR2_EXTERNAL_[A-Z0-9_]+_PATH' "$tree" | sort -u | xargs)"

# Every -D option is a cache entry the project defines.
options=$(grep -oE '\-D[A-Z_]+=' "$mk" | sed 's/^-D//; s/=$//' | sort -u)
defined=$(grep -rhoE '(option|set)\((CUSINFO_[A-Z_]+)' "$src/CMakeLists.txt" "$src/cmake" | sed 's/.*(//' | sort -u)
expect "the package's CMake options exist" "" "$(comm -23 <(grep '^CUSINFO_' <<<"$options") <(echo "$defined") | xargs)"
expect "the package sets the options it means to" \
  "CMAKE_INSTALL_LIBDIR CUSINFO_BUILD_TESTS CUSINFO_INSTALL_TOOL CUSINFO_PROVISIONING" "$(xargs <<<"$options")"

# Every BR2_PACKAGE_ symbol used is defined.
used=$(grep -ohE 'BR2_PACKAGE_[A-Z0-9_]+' "$mk" "$tree/package/libcusinfo/Config.in" | sort -u)
configs=$(sed -n 's/^config //p' "$tree/package/libcusinfo/Config.in" | sort -u)
expect "every BR2_PACKAGE_ symbol is defined" "" "$(comm -23 <(echo "$used") <(echo "$configs") | xargs)"

# The variables of a cmake-package, named after the package.
expect "package variables carry the package's prefix" "" \
  "$(grep -oE '^[A-Z0-9_]+ *[+?:]?=' "$mk" | sed 's/ *[+?:]*=$//' | grep -v '^LIBCUSINFO_' | xargs)"
# shellcheck disable=SC2016 # Make's $(...), not the shell's
expect "a cmake-package" 1 "$(grep -cF '$(eval $(cmake-package))' "$mk")"
expect "no in-source build" 1 "$(grep -c '^LIBCUSINFO_SUPPORTS_IN_SOURCE_BUILD = NO$' "$mk")"
expect "installed to staging too" 1 "$(grep -c '^LIBCUSINFO_INSTALL_STAGING = YES$' "$mk")"
expect "the tool is off unless asked for" "" "$(grep -A3 'config BR2_PACKAGE_LIBCUSINFO_TOOL' \
  "$tree/package/libcusinfo/Config.in" | grep 'default y')"
# Config.in files use tabs for indentation, as Buildroot's check-package asks.
expect "Config.in indented with tabs" "" "$(grep -nE '^ +[a-z]' "$tree/package/libcusinfo/Config.in" | head -n 1)"

# Buildroot's conventions in Config.in: the CMake the project needs, a
# shared library only (with the comment Buildroot shows otherwise).
needed=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9]*\)\.\([0-9]*\)).*/\1_\2/p' "$src/CMakeLists.txt")
expect "selects the host CMake the project needs" 1 \
  "$(grep -c "^	select BR2_HOST_CMAKE_AT_LEAST_${needed}\$" "$config_in")"
expect "shared libraries only" 1 "$(grep -c '^	depends on !BR2_STATIC_LIBS' "$config_in")"
expect "the comment for a toolchain that cannot build it" 1 \
  "$(grep -A1 '^comment "libcusinfo needs a toolchain w/ C++, dynamic library"$' "$config_in" |
    grep -c '^	depends on !BR2_INSTALL_LIBSTDCPP || BR2_STATIC_LIBS$')"

# Config.in as kconfig reads it: each option's type and default ("-": none),
# and the package's dependencies.
config_facts() {
  awk '/^(menu)?config / {name = $2; next}
       /^[a-z]/ {name = ""; next}
       name && /^\t(bool|string|int|hex|tristate)( |$)/ {sub(/^\t/, ""); type[name] = $1; order[++n] = name}
       name && /^\tdefault / {sub(/^\tdefault /, ""); def[name] = $0}
       name && /^\tdepends on / {sub(/^\tdepends on /, ""); sub(/ *#.*/, ""); dep[name] = dep[name] (dep[name] ? " && " : "") $0}
       END {for (i = 1; i <= n; i++) print order[i], type[order[i]], (order[i] in def) ? def[order[i]] : "-"
            print "depends", dep["BR2_PACKAGE_LIBCUSINFO"]}' "$config_in"
}
expect "Config.in: types and defaults; the package needs C++ and shared libraries" "$(cat <<'FACTS'
BR2_PACKAGE_LIBCUSINFO bool -
BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION string -
BR2_PACKAGE_LIBCUSINFO_PROVISIONING string -
BR2_PACKAGE_LIBCUSINFO_TOOL bool -
BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS bool -
BR2_PACKAGE_LIBCUSINFO_OWNER string "root"
BR2_PACKAGE_LIBCUSINFO_GROUP string "cusinfo"
BR2_PACKAGE_LIBCUSINFO_MODE string "0640"
depends BR2_INSTALL_LIBSTDCPP && !BR2_STATIC_LIBS
FACTS
)" "$(config_facts)"
# default_of NAME: the option's default as the .config holds it, unquoted.
default_of() { config_facts | awk -v name="$1" '$1 == name {print $3}' | tr -d '"'; }
expect "the top Config.in sources each package's Config.in once" "" "$(for dir in "$tree"/package/*/; do
  package=$(basename "$dir")
  [[ "$(grep -cxF "source \"\$BR2_EXTERNAL_${name}_PATH/package/$package/Config.in\"" "$tree/Config.in")" == 1 ]] ||
    echo "$package"
done)"

# The .mk as Buildroot reads it, through external.mk. The external tree is
# also copied as integrators copy it into a tree of their own; Buildroot's
# top directory is "top", with a git checkout of the source tree, a copy of
# it that is no git checkout and release tarballs below it.
rm -rf "$work" && mkdir -p "$work/top/dl" "$work/not-a-checkout"
cp -r "$tree" "$work/copied-external"
checkout_copy "$src" "$work/top/checkout" || fail "a git checkout of the source tree"
rsync -a --exclude .git "$work/top/checkout/" "$work/top/plain-copy"
touch "$work/top/dl/libcusinfo-9.8.7.tar.gz" "$work/top/dl/other-1.0.tar.gz"
version=$(bash "$src/scripts/version.sh" "$src/CMakeLists.txt")
real_src=$(cd "$work/top/checkout" && pwd -P)
# vars_of EXTERNAL VARS [SETTING...]: NAME=value lines joined by "|", or the
# message of make's error.
vars_of() {
  local external=$1 vars=$2 out
  shift 2
  if out=$(package_vars "$external" "$work/top" "$vars" "$@" 2>&1); then
    paste -sd'|' <<<"$out"
  else
    sed -n 's/.*\*\*\* \(.*\)\.  Stop\.$/\1/p' <<<"$out" | head -n 1
  fi
}
# (What the build copy of a checkout takes is checked by running it, in
# check-copies.sh.)
source_vars="LIBCUSINFO_SITE LIBCUSINFO_SITE_METHOD LIBCUSINFO_VERSION LIBCUSINFO_SOURCE LIBCUSINFO_REDISTRIBUTE"
checkout="LIBCUSINFO_SITE_METHOD=local|LIBCUSINFO_VERSION=@V@|LIBCUSINFO_SOURCE=|LIBCUSINFO_REDISTRIBUTE=NO"
neither="is neither a release tarball (libcusinfo-<version>.tar.gz) nor a checkout of libcusinfo"
while IFS=';' read -r what external location want; do
  external=${external/#in-checkout/$work/top/checkout/contrib/buildroot}
  external=${external/#copied/$work/copied-external}
  location=${location//@SRC@/$real_src}
  want=${want//@CHECKOUT@/$checkout}
  want=${want//@NEITHER@/$neither}
  want=${want//@SRC@/$real_src}
  want=${want//@TOP@/$work/top}
  want=${want//@V@/$version}
  expect "source: $what" "$want" \
    "$(vars_of "$external" "$source_vars" "BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION=$location")"
done <<'CASES'
empty, the external tree in its checkout;in-checkout;;LIBCUSINFO_SITE=@SRC@|@CHECKOUT@
empty, the external tree copied elsewhere;copied;;libcusinfo: set BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION to a release tarball (libcusinfo-<version>.tar.gz) or a checkout of libcusinfo
a checkout, relative to the top directory;copied;checkout;LIBCUSINFO_SITE=@TOP@/checkout|@CHECKOUT@
a checkout, absolute;copied;@SRC@;LIBCUSINFO_SITE=@SRC@|@CHECKOUT@
a checkout, relative, trailing slashes;copied;checkout//;LIBCUSINFO_SITE=@TOP@/checkout|@CHECKOUT@
a checkout, absolute, a trailing slash;copied;@SRC@/;LIBCUSINFO_SITE=@SRC@|@CHECKOUT@
a copy that is no git checkout;copied;plain-copy;libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: @TOP@/plain-copy is a copy of libcusinfo, not a git checkout (its build copy takes the files git tracks)
a release tarball, relative;copied;dl/libcusinfo-9.8.7.tar.gz;LIBCUSINFO_SITE=@TOP@/dl|LIBCUSINFO_SITE_METHOD=file|LIBCUSINFO_VERSION=9.8.7|LIBCUSINFO_SOURCE=libcusinfo-9.8.7.tar.gz|LIBCUSINFO_REDISTRIBUTE=
a tarball of another name;copied;dl/other-1.0.tar.gz;libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: @TOP@/dl/other-1.0.tar.gz @NEITHER@
a folder that is no checkout;copied;../not-a-checkout;libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: @TOP@/../not-a-checkout @NEITHER@
a path that does not exist;copied;nowhere;libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: @TOP@/nowhere does not exist (a relative path is taken from @TOP@)
CASES

# Outside a build (savedefconfig, clean, printvars, list-defconfigs) no
# setting stops make: Buildroot leaves BR_BUILDING empty then.
while IFS=';' read -r what settings; do
  read -ra settings <<<"$settings"
  expect "not building: $what" "LIBCUSINFO_LICENSE=MIT" \
    "$(vars_of "$work/copied-external" LIBCUSINFO_LICENSE BR_BUILDING= "${settings[@]}")"
done <<'CASES'
no source location in a copied external tree;
a source location that does not exist;BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION=nowhere
a mode that is not octal;BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION=checkout BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS=y BR2_PACKAGE_LIBCUSINFO_MODE=rw-r-----
CASES

# The options, as CMake options or as Buildroot's users and permissions.
opts() { vars_of "$tree" "$@"; }
base="LIBCUSINFO_CONF_OPTS=-DCUSINFO_BUILD_TESTS=OFF -DCMAKE_INSTALL_LIBDIR=lib"
expect "defaults: no tool, the development file" "$base -DCUSINFO_INSTALL_TOOL=OFF" "$(opts LIBCUSINFO_CONF_OPTS)"
expect "the tool asked for" "$base -DCUSINFO_INSTALL_TOOL=ON" "$(opts LIBCUSINFO_CONF_OPTS BR2_PACKAGE_LIBCUSINFO_TOOL=y)"
expect "a relative provisioning file, from the top directory" \
  "$base -DCUSINFO_INSTALL_TOOL=OFF -DCUSINFO_PROVISIONING=$work/top/secure/product.json" \
  "$(opts LIBCUSINFO_CONF_OPTS BR2_PACKAGE_LIBCUSINFO_PROVISIONING=secure/product.json)"
expect "an absolute provisioning file, as it stands" \
  "$base -DCUSINFO_INSTALL_TOOL=OFF -DCUSINFO_PROVISIONING=/secure/product.json" \
  "$(opts LIBCUSINFO_CONF_OPTS BR2_PACKAGE_LIBCUSINFO_PROVISIONING=/secure/product.json)"
tables="LIBCUSINFO_USERS LIBCUSINFO_PERMISSIONS"
while IFS=';' read -r what owner group mode want; do
  expect "device permissions: $what" "$want" "$(opts "$tables" BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS=y \
    "BR2_PACKAGE_LIBCUSINFO_OWNER=$owner" "BR2_PACKAGE_LIBCUSINFO_GROUP=$group" "BR2_PACKAGE_LIBCUSINFO_MODE=$mode")"
done <<'CASES'
a group of its own, made;root;readers;0640;LIBCUSINFO_USERS=- - readers -1 * - - - libcusinfo readers|LIBCUSINFO_PERMISSIONS=/usr/lib/libcusinfo.so f 0640 root readers - - - - -
group root, none made;root;root;0600;LIBCUSINFO_USERS=|LIBCUSINFO_PERMISSIONS=/usr/lib/libcusinfo.so f 0600 root root - - - - -
three digits, names with - and _;app-user;app_readers;640;LIBCUSINFO_USERS=- - app_readers -1 * - - - libcusinfo readers|LIBCUSINFO_PERMISSIONS=/usr/lib/libcusinfo.so f 640 app-user app_readers - - - - -
no owner;;cusinfo;0640;libcusinfo: BR2_PACKAGE_LIBCUSINFO_OWNER must name one user or group (it is empty)
an owner with a colon;root:root;cusinfo;0640;libcusinfo: BR2_PACKAGE_LIBCUSINFO_OWNER: "root:root" is not a user or group name
no group;root;;0640;libcusinfo: BR2_PACKAGE_LIBCUSINFO_GROUP must name one user or group (it is empty)
two groups;root;cusinfo video;0640;libcusinfo: BR2_PACKAGE_LIBCUSINFO_GROUP must name one user or group
a symbolic mode;root;cusinfo;rw-r-----;libcusinfo: BR2_PACKAGE_LIBCUSINFO_MODE: "rw-r-----" is not an octal mode such as 0640
a digit that is not octal;root;cusinfo;0680;libcusinfo: BR2_PACKAGE_LIBCUSINFO_MODE: "0680" is not an octal mode such as 0640
five digits;root;cusinfo;06400;libcusinfo: BR2_PACKAGE_LIBCUSINFO_MODE: "06400" is not an octal mode such as 0640
no mode;root;cusinfo;;libcusinfo: BR2_PACKAGE_LIBCUSINFO_MODE: "" is not an octal mode such as 0640
CASES
expect "device permissions off: Buildroot's defaults" "LIBCUSINFO_USERS=|LIBCUSINFO_PERMISSIONS=" "$(opts "$tables")"
# Config.in's defaults, through the .mk: whoever is not owner or group may
# not read the library (nor the key in it).
permissions=$(opts LIBCUSINFO_PERMISSIONS BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS=y \
  "BR2_PACKAGE_LIBCUSINFO_OWNER=$(default_of BR2_PACKAGE_LIBCUSINFO_OWNER)" \
  "BR2_PACKAGE_LIBCUSINFO_GROUP=$(default_of BR2_PACKAGE_LIBCUSINFO_GROUP)" \
  "BR2_PACKAGE_LIBCUSINFO_MODE=$(default_of BR2_PACKAGE_LIBCUSINFO_MODE)")
mode=$(awk '{print $3}' <<<"$permissions")
expect "the default mode ($mode): nothing for other users" yes \
  "$([[ "$mode" =~ ^[0-7]{3,4}$ ]] && (((8#$mode & 8#007) == 0)) && echo yes || echo no)"

# The licence: LICENSE is the text of the licence the .mk names, and every
# licence file it names is in the source tree with its sha256 in the hash
# file, which holds nothing else but release tarballs.
mk_var() { opts "$1" BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION=checkout | sed "s/^$1=//"; }
hash_file="$tree/package/libcusinfo/libcusinfo.hash"
license=$(mk_var LIBCUSINFO_LICENSE)
expect "LICENSE holds the text of the licence named ($license)" yes \
  "$(cmp -s "$src/LICENSE" "$src/LICENSES/$license.txt" && echo yes || echo no)"
read -ra license_files <<<"$(mk_var LIBCUSINFO_LICENSE_FILES)"
expect "the .mk names licence files" yes "$( ((${#license_files[@]} > 0)) && echo yes || echo no)"
for file in "${license_files[@]}"; do
  expect "licence file $file: in the source tree, its sha256 in the hash file" \
    "sha256 $(sha256sum "$src/$file" 2>/dev/null | cut -d' ' -f1)" \
    "$(awk -v file="$file" '$3 == file {print $1, $2}' "$hash_file")"
done
expect "the hash file: the licence files and release tarballs alone" "" \
  "$(awk '$1 == "sha256" {print $3}' "$hash_file" | grep -v '^libcusinfo-[0-9.]*\.tar\.gz$' |
    grep -vxF -f <(printf '%s\n' "${license_files[@]}") | xargs)"

# An empty provisioning setting says, in the build log when the package is
# configured, that the development values go in.
expect "no provisioning file: a warning in the build log" \
  "WARNING: libcusinfo: BR2_PACKAGE_LIBCUSINFO_PROVISIONING is empty: the library gets the development values (provisioning/development.json), not a product's" \
  "$(package_run "$tree" "$work/top" LIBCUSINFO_PRE_CONFIGURE_HOOKS 2>&1)"
expect "a provisioning file: no warning" "" \
  "$(package_run "$tree" "$work/top" LIBCUSINFO_PRE_CONFIGURE_HOOKS BR2_PACKAGE_LIBCUSINFO_PROVISIONING=secure/product.json 2>&1)"
finish
