#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Lints the BR2_EXTERNAL tree in contrib/buildroot against what Buildroot's
# manual asks of it and against the project it builds: every CMake option the
# package passes exists, every BR2_ symbol it uses is defined in a Config.in,
# the external's name matches the path variable it uses, and the package
# variables are those of a cmake-package. No Buildroot is run here.
#   check-buildroot.sh SOURCE_DIR
set -u
src=$1 tree="$1/contrib/buildroot"
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
mk="$tree/package/libcusinfo/libcusinfo.mk"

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
expect "the package's CMake options exist" "" "$(comm -23 <(echo "$options") <(echo "$defined") | xargs)"
expect "the package sets the options it means to" "CUSINFO_BUILD_TESTS CUSINFO_INSTALL_TOOL CUSINFO_PROVISIONING" \
  "$(xargs <<<"$options")"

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
expect "the version is the project's" "$(sed -n 's/^project(CusInfo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" \
  "$(sed -n 's/^LIBCUSINFO_VERSION = //p' "$mk")"
expect "the tool is off unless asked for" "" "$(grep -A3 'config BR2_PACKAGE_LIBCUSINFO_TOOL' \
  "$tree/package/libcusinfo/Config.in" | grep 'default y')"
# Config.in files use tabs for indentation, as Buildroot's check-package asks.
expect "Config.in indented with tabs" "" "$(grep -nE '^ +[a-z]' "$tree/package/libcusinfo/Config.in" | head -n 1)"
finish
