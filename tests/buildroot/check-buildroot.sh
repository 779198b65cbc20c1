#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Lints the BR2_EXTERNAL tree in contrib/buildroot against what Buildroot's
# manual asks of it and against the project it builds: every CMake option the
# package passes exists, every BR2_ symbol it uses is defined in a Config.in,
# the external's name matches the path variable it uses, and the package
# variables are those of a cmake-package; and the options the .mk gives
# CMake and Buildroot's tables, read as Buildroot reads the .mk
# (printvars.mk: no Buildroot is run here). The routes and the settings'
# check run in a real Buildroot: check-real.sh.
#   check-buildroot.sh SOURCE_DIR WORK_DIR
set -u
src=$1 tree="$1/contrib/buildroot" work=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=package-vars.sh
. "$(dirname "${BASH_SOURCE[0]}")/package-vars.sh"
exit_unless_buildroot_paths "$src" "$work"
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

# Buildroot's conventions in Config.in: the CMake the project needs; the
# project's origin as the help's last line.
needed=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9]*\)\.\([0-9]*\)).*/\1_\2/p' "$src/CMakeLists.txt")
expect "selects the host CMake the project needs" 1 \
  "$(grep -c "^	select BR2_HOST_CMAKE_AT_LEAST_${needed}\$" "$config_in")"
expect "the help ends with the upstream" "Upstream: release tarballs from scripts/release.sh" \
  "$(awk '/^config BR2_PACKAGE_LIBCUSINFO$/ {open = 1; next} open && /^[^\t]/ {exit}
    open && /^\t  / {last = substr($0, 4)} END {print last}' "$config_in")"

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
expect "Config.in: types and defaults; the package needs C++11, atomics and shared libraries" "$(cat <<'FACTS'
BR2_PACKAGE_LIBCUSINFO bool -
BR2_PACKAGE_LIBCUSINFO_SITE string -
BR2_PACKAGE_LIBCUSINFO_PROVISIONING string -
BR2_PACKAGE_LIBCUSINFO_TOOL bool -
BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS bool -
BR2_PACKAGE_LIBCUSINFO_OWNER string "root"
BR2_PACKAGE_LIBCUSINFO_GROUP string "cusinfo"
BR2_PACKAGE_LIBCUSINFO_MODE string "0640"
depends BR2_INSTALL_LIBSTDCPP && BR2_TOOLCHAIN_GCC_AT_LEAST_4_8 && BR2_TOOLCHAIN_HAS_ATOMIC && !BR2_STATIC_LIBS
FACTS
)" "$(config_facts)"
# The comment Buildroot shows when the toolchain cannot build the package
# depends on the architecture's feature (atomics) and on any of the
# package's toolchain dependencies missing.
read -ra needs <<<"$(config_facts | sed -n 's/^depends //p' | sed 's/ && / /g')"
want_comment="BR2_TOOLCHAIN_HAS_ATOMIC|$(for need in "${needs[@]}"; do
  [[ "$need" == BR2_TOOLCHAIN_HAS_ATOMIC ]] || { [[ "$need" == !* ]] && echo "${need#!}" || echo "!$need"; }
done | sort | paste -sd' ')"
expect "the comment for a toolchain that cannot build it" "$want_comment" \
  "$(awk '/^comment "libcusinfo needs a toolchain w\/ C\+\+, dynamic library, gcc >= 4.8"$/ {open = 1; next}
    open && /^\t/ {text = text " " $0; next} open {exit} END {print text}' "$config_in" |
    sed 's/\\//g; s/[[:space:]]\+/ /g; s/^ *depends on //; s/ depends on /\n/' |
    awk 'NR == 1 {print $0 "|"; next} {gsub(/ \|\| /, "\n"); print}' | { IFS= read -r first; printf '%s' "$first"; sort | paste -sd' '; })"
# default_of NAME: the option's default as the .config holds it, unquoted.
default_of() { config_facts | awk -v name="$1" '$1 == name {print $3}' | tr -d '"'; }
expect "the top Config.in sources each package's Config.in once" "" "$(for dir in "$tree"/package/*/; do
  package=$(basename "$dir")
  [[ "$(grep -cxF "source \"\$BR2_EXTERNAL_${name}_PATH/package/$package/Config.in\"" "$tree/Config.in")" == 1 ]] ||
    echo "$package"
done)"

# The .mk as Buildroot reads it, through external.mk, from Buildroot's top
# directory "top".
rm -rf "$work" && mkdir -p "$work/top"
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
expect "device permissions: the group made unless the image has it, the library's line" \
  "LIBCUSINFO_USERS=- - app_readers -1 * - - - libcusinfo readers|LIBCUSINFO_PERMISSIONS=/usr/lib/libcusinfo.so f 640 app-user app_readers - - - - -" \
  "$(opts "$tables" BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS=y BR2_PACKAGE_LIBCUSINFO_OWNER=app-user \
    BR2_PACKAGE_LIBCUSINFO_GROUP=app_readers BR2_PACKAGE_LIBCUSINFO_MODE=640)"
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
mk_var() { opts "$1" | sed "s/^$1=//"; }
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

finish
