#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The libcusinfo recipe's build, reproduced as bitbake runs it for qemumips
# (DEFAULTTUNE mips32r2el, glibc) with Debian's cross compiler: cmake.bbclass's
# toolchain file and arguments (Ninja, prefix /usr, libdir lib), Yocto's
# default and security flags, DESTDIR install; then the recipe's own install
# and sysroot steps, and Yocto's package split with the recipe's FILES. The
# library goes alone into libcusinfo, the tool and the link library apart,
# development files into -dev, nothing unshipped; the device library is
# root:cusinfo 0640; the sysroot other recipes link against holds no product
# key byte; so does a standard SDK's target sysroot after the cusinfo-sdk
# class's step, which fails without the link library.
#   check-build.sh SOURCE_DIR WORK_DIR PROVISIONING TARGET_TRIPLE READELF STRIP
set -u
src=$1 work=$2 product=$3 target=$4 readelf=$5 strip=$6
layer="$src/contrib/yocto/meta-cusinfo"
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/key.sh"
# shellcheck source=recipe.sh
. "$(dirname "${BASH_SOURCE[0]}")/recipe.sh"
# shellcheck source=../../scripts/distributor-flags.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/distributor-flags.sh"
export LC_ALL=C
recipe=$(recipe_file "$layer") || { fail "the recipe is there"; finish; }
key=$(key_of "$product") || { fail "the product's key is read"; finish; }
pv=$(basename "$recipe" .bb) && pv=${pv#libcusinfo_}

# The work folder as bitbake lays it out: build/ (B), image/ (D), the
# recipe's sysroot, sysroot-destdir/.
w="$work/libcusinfo/$pv"
rm -rf "$work" && mkdir -p "$w/recipe-sysroot/usr/$target"
B="$w/build" D="$w/image" sysroot="$w/recipe-sysroot" S="$src"
for dir in usr/include:include usr/lib:lib lib:lib "usr/$target/lib:lib"; do
  ln -s "/usr/$target/${dir#*:}" "$sysroot/${dir%%:*}"
done
log="$w/log"

# Yocto's flags for qemumips, mips32r2el, as bitbake -e shows them (GCC 12
# lacks -fcanon-prefix-map, which only tidies the maps below).
dbgsrc=/usr/src/debug/libcusinfo/$pv
# Flags with a path are quoted: CMake hands the flags to the shell as they
# stand, and a path may hold blanks.
prefix_map="'-fmacro-prefix-map=$S=$dbgsrc' '-fdebug-prefix-map=$S=$dbgsrc' '-fmacro-prefix-map=$B=$dbgsrc' \
'-fdebug-prefix-map=$B=$dbgsrc' '-fdebug-prefix-map=$sysroot=' '-fmacro-prefix-map=$sysroot='"
cc_arch="-mel -mabi=32 -mhard-float -march=mips32r2 $YOCTO_CC_ARCH_FLAGS"
toolchain_options="'--sysroot=$sysroot'"
cxxflags="$YOCTO_CXXFLAGS $prefix_map"
ldflags="$YOCTO_LDFLAGS $prefix_map"
# bitbake exports them too: CMake takes LDFLAGS for shared libraries from here.
export CC="$target-gcc $cc_arch $toolchain_options" CXX="$target-g++ $cc_arch $toolchain_options" \
  CFLAGS="$cxxflags" CXXFLAGS="$cxxflags" CPPFLAGS="" LDFLAGS="$ldflags"

# cmake.bbclass's toolchain file, as do_generate_toolchain_file writes it.
cat >"$w/toolchain.cmake" <<TOOLCHAIN
set( CMAKE_SYSTEM_NAME Linux )
set( CMAKE_SYSTEM_PROCESSOR mipsel )
set( CMAKE_C_COMPILER $(command -v "$target-gcc") )
set( CMAKE_CXX_COMPILER $(command -v "$target-g++") )
set( CMAKE_C_FLAGS "$cc_arch $toolchain_options $cxxflags" CACHE STRING "CFLAGS" )
set( CMAKE_CXX_FLAGS "$cc_arch $toolchain_options $cxxflags" CACHE STRING "CXXFLAGS" )
set( CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CFLAGS for release" )
set( CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CXXFLAGS for release" )
set( CMAKE_C_LINK_FLAGS "$cc_arch $toolchain_options $ldflags" CACHE STRING "LDFLAGS" )
set( CMAKE_CXX_LINK_FLAGS "$cc_arch $toolchain_options $cxxflags $ldflags" CACHE STRING "LDFLAGS" )
set( CMAKE_FIND_ROOT_PATH "$sysroot" )
set( CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_PROGRAM ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY )
set( CMAKE_PROGRAM_PATH "/" )
set( CMAKE_SYSROOT "$sysroot" )
set( CMAKE_INSTALL_RPATH "" )
set( CMAKE_BUILD_RPATH_USE_ORIGIN ON )
TOOLCHAIN

# do_configure, do_compile, do_install as cmake.bbclass runs them, with the
# recipe's EXTRA_OECMAKE (its provisioning argument is the inline part).
read -ra extra <<<"$(recipe_var "$recipe" EXTRA_OECMAKE | sed 's/\${@.*$//')"
if ! cmake -G Ninja -DCMAKE_MAKE_PROGRAM=ninja "$S" -B "$B" \
  -DCMAKE_INSTALL_PREFIX:PATH=/usr -DCMAKE_INSTALL_BINDIR:PATH=bin -DCMAKE_INSTALL_SBINDIR:PATH=sbin \
  -DCMAKE_INSTALL_LIBEXECDIR:PATH=libexec -DCMAKE_INSTALL_SYSCONFDIR:PATH=/etc \
  -DCMAKE_INSTALL_SHAREDSTATEDIR:PATH=../com -DCMAKE_INSTALL_LOCALSTATEDIR:PATH=/var \
  -DCMAKE_INSTALL_LIBDIR:PATH=lib -DCMAKE_INSTALL_INCLUDEDIR:PATH=include -DCMAKE_INSTALL_DATAROOTDIR:PATH=share \
  -DLIB_SUFFIX= -DCMAKE_INSTALL_SO_NO_EXE=0 "-DCMAKE_TOOLCHAIN_FILE:FILEPATH=$w/toolchain.cmake" \
  -DCMAKE_NO_SYSTEM_FROM_IMPORTED=1 -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON -DFETCHCONTENT_FULLY_DISCONNECTED=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS:BOOL=ON "${extra[@]}" "-DCUSINFO_PROVISIONING=$product" -Wno-dev >"$log" 2>&1 ||
  ! cmake --build "$B" --target all >>"$log" 2>&1 ||
  ! DESTDIR="$D" cmake --install "$B" >>"$log" 2>&1; then
  fail "the recipe's build: $(tail -n 20 "$log")"
  finish
fi
expect "the build type is the project's default (none is given)" "Release" \
  "$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$B/CMakeCache.txt")"

# The recipe's own steps after do_install and in do_populate_sysroot, with
# its variables, the device permissions on. chown is recorded, not run (bitbake
# runs it under pseudo, where the group exists).
link_root="$w/cusinfo-link" sysroot_destdir="$w/sysroot-destdir"
vars=("D=$D" "B=$B" libdir=/usr/lib "CUSINFO_LINK_ROOT=$link_root" "SYSROOT_DESTDIR=$sysroot_destdir"
  CUSINFO_DEVICE_PERMISSIONS=1 CUSINFO_OWNER=root CUSINFO_GROUP=cusinfo CUSINFO_MODE=0640)
chowned=()
# shellcheck disable=SC2317 # called by the recipe's step
chown() { chowned+=("$*"); }
if body=$(expand_vars "$(recipe_function "$recipe" do_install:append)" "${vars[@]}"); then
  mkdir -p "$link_root"
  eval "$body" >>"$log" 2>&1 || fail "the recipe's do_install:append: $(tail -n 5 "$log")"
else
  fail "the recipe's do_install:append is read"
fi
unset -f chown
# sysroot_stage_all: SYSROOT_DIRS of D without SYSROOT_DIRS_IGNORE, then the
# recipe's append.
for dir in usr/include usr/lib lib usr/share sysroot-only; do
  [[ ! -d "$D/$dir" ]] || { mkdir -p "$sysroot_destdir/$dir" && cp -a "$D/$dir/." "$sysroot_destdir/$dir/"; }
done
rm -rf "$sysroot_destdir/usr/share/man" "$sysroot_destdir/usr/share/doc" "$sysroot_destdir/usr/share/locale"
ignored=$(sed -n 's/^SYSROOT_DIRS_IGNORE += "\(.*\)"$/\1/p' "$recipe")
if ignored=$(expand_vars "$ignored" libdir=/usr/lib); then
  for dir in $ignored; do rm -rf "${sysroot_destdir:?}$dir"; done
else
  fail "the recipe's SYSROOT_DIRS_IGNORE is read"
fi
if body=$(expand_vars "$(recipe_function "$recipe" sysroot_stage_all:append)" "${vars[@]}"); then
  eval "$body" >>"$log" 2>&1 || fail "the recipe's sysroot_stage_all:append: $(tail -n 5 "$log")"
else
  fail "the recipe's sysroot_stage_all:append is read"
fi

# Yocto's package split: PACKAGES in order, each taking what its FILES match
# of what no earlier package took; the recipe's FILES over Yocto's defaults.
pn=libcusinfo
files_of() {
  local value
  value=$(recipe_var "$recipe" "FILES:\${PN}${1#"$pn"}")
  if [[ -z "$value" ]] && ! grep -q "^FILES:\${PN}${1#"$pn"} = " "$recipe"; then
    case $1 in
      "$pn-dev") value="\${includedir} \${FILES_SOLIBSDEV} \${libdir}/*.la \${libdir}/*.o \${libdir}/pkgconfig
        /usr/share/pkgconfig /usr/share/aclocal /lib/*.o /lib/*.la \${libdir}/cmake /usr/share/cmake" ;;
      "$pn-staticdev") value="\${libdir}/*.a /lib/*.a" ;;
      "$pn-doc") value="/usr/share/doc /usr/share/man /usr/share/info" ;;
      "$pn-locale") value="/usr/share/locale" ;;
      "$pn-dbg") value="\${libdir}/debug /usr/src/debug" ;;
      "$pn") value="\${bindir}/* \${libdir}/lib*.so.* /usr/share/$pn" ;;
    esac
  fi
  local solibsdev="/lib/lib*.so \${libdir}/lib*.so"
  grep -q '^FILES_SOLIBSDEV = ' "$recipe" && solibsdev=$(recipe_var "$recipe" FILES_SOLIBSDEV)
  expand_vars "${value//\$\{FILES_SOLIBSDEV\}/$solibsdev}" "PN=$pn" libdir=/usr/lib bindir=/usr/bin \
    includedir=/usr/include
}
packages=("$pn-src" "$pn-dbg" "$pn-staticdev" "$pn-dev" "$pn-doc" "$pn-locale")
read -ra before <<<"$(expand_vars "$(recipe_var "$recipe" PACKAGE_BEFORE_PN)" "PN=$pn")"
packages+=("${before[@]}" "$pn")
declare -A owner_of=()
mapfile -t installed < <(cd "$D" && find . ! -type d | sed 's|^\.||' | sort)
for package in "${packages[@]}"; do
  read -ra globs <<<"$(files_of "$package" | xargs)"
  for file in "${installed[@]}"; do
    [[ -z "${owner_of[$file]:-}" ]] || continue
    for glob in "${globs[@]}"; do
      # shellcheck disable=SC2053 # FILES entries are globs
      if [[ "$file" == $glob || "$file" == "$glob"/* ]]; then owner_of[$file]=$package && break; fi
    done
  done
done
in_package() {
  local file
  for file in "${installed[@]}"; do [[ "${owner_of[$file]:-}" != "$1" ]] || printf '%s ' "$file"; done
}
expect "libcusinfo holds the library alone" "/usr/lib/libcusinfo.so" "$(in_package "$pn" | xargs)"
expect "libcusinfo-bin holds the tool" "/usr/bin/cusinfo" "$(in_package "$pn-bin" | xargs)"
expect "libcusinfo-link holds the link library" "/usr/lib/cusinfo-link/libcusinfo.so" "$(in_package "$pn-link" | xargs)"
expect "libcusinfo-dev holds the development files" "/usr/include/CusInfo.h \
/usr/lib/cmake/CusInfo/CusInfoConfig.cmake /usr/lib/cmake/CusInfo/CusInfoConfigVersion.cmake \
/usr/lib/cmake/CusInfo/CusInfoTargets-release.cmake /usr/lib/cmake/CusInfo/CusInfoTargets.cmake \
/usr/lib/pkgconfig/cusinfo.pc" "$(in_package "$pn-dev" | xargs)"
expect "libcusinfo-doc holds the manual page" "/usr/share/man/man1/cusinfo.1.gz" "$(in_package "$pn-doc" | xargs)"
expect "nothing installed is left unshipped" "" \
  "$(for file in "${installed[@]}"; do [[ -n "${owner_of[$file]:-}" ]] || printf '%s ' "$file"; done | xargs)"

# The device library: root:cusinfo 0640, the group made by useradd.
expect "the device library's owner and group" "root:cusinfo $D/usr/lib/libcusinfo.so" "${chowned[*]:-}" \
  && expect "the device library's mode" 640 "$(stat -c %a "$D/usr/lib/libcusinfo.so")"
expect "the group is made (useradd)" "--system cusinfo" \
  "$(expand_vars "$(recipe_var "$recipe" "GROUPADD_PARAM:\${PN}")" CUSINFO_GROUP=cusinfo)"
expect "for the package that holds the library" "$pn" \
  "$(expand_vars "$(recipe_var "$recipe" USERADD_PACKAGES)" "PN=$pn")"

# The key only in what goes onto the device: the library in libcusinfo holds
# it, the sysroot (other recipes, SDKs) a library of the same soname without.
expect "the device library holds the product key" yes \
  "$([[ -n "$(key_offsets "$D/usr/lib/libcusinfo.so" "$key")" ]] && echo yes || echo no)"
expect "the sysroot holds no product key byte" "" "$(key_holders "$sysroot_destdir" "$key" | xargs)"
expect "the sysroot's library has the device library's soname" \
  "$("$readelf" -d "$D/usr/lib/libcusinfo.so" | grep SONAME)" \
  "$("$readelf" -d "$sysroot_destdir/usr/lib/libcusinfo.so" 2>&1 | grep SONAME)"
expect "the sysroot holds the development files and one library" \
  "$(in_package "$pn-dev" | xargs -n 1 | cat - <(echo /usr/lib/libcusinfo.so) | sort | xargs)" \
  "$(cd "$sysroot_destdir" && find . ! -type d | sed 's|^\.||' | sort | xargs)"
expect "the link library holds no product key byte" "" "$(key_holders "$D/usr/lib/cusinfo-link" "$key" | xargs)"
expect "the link library has the device library's soname" \
  "$("$readelf" -d "$D/usr/lib/libcusinfo.so" | grep SONAME)" \
  "$("$readelf" -d "$D/usr/lib/cusinfo-link/libcusinfo.so" 2>&1 | grep SONAME)"

# The standard SDK of an image with IMAGE_CLASSES += "cusinfo-sdk": the SDK
# installs the image's packages and the class's; then the class's function
# (a POPULATE_SDK_POST_TARGET_COMMAND, run with bitbake's set -e) puts the
# link library in the product library's place in the target sysroot, or
# fails the SDK when the link library is not there. Each case installs the
# packages made above into a target sysroot of its own and runs the function.
class="$layer/classes-recipe/cusinfo-sdk.bbclass"
expect "the class adds libcusinfo-link to the SDK" "$pn-link" "$(recipe_var "$class" TOOLCHAIN_TARGET_TASK:append)"
sdk_function=$(recipe_var "$class" POPULATE_SDK_POST_TARGET_COMMAND:append)
sdk_target_sysroot=/usr/local/oecore-x86_64/sysroots/mips32r2el-poky-linux
# install_packages DIR PACKAGE...: the packages' files below DIR.
install_packages() {
  local dir=$1 file
  shift
  mkdir -p "$dir"
  for file in "${installed[@]}"; do
    if [[ -n "${owner_of[$file]:-}" && " $* " == *" ${owner_of[$file]} "* ]]; then
      (cd "$D" && cp -a --parents ".$file" "$dir")
    fi
  done
}
# library_in DIR: which library DIR/usr/lib/libcusinfo.so is.
library_in() {
  local library="$1/usr/lib/libcusinfo.so"
  if [[ ! -e "$library" ]]; then echo none
  elif cmp -s "$library" "$link_root/usr/lib/libcusinfo.so"; then echo link
  elif cmp -s "$library" "$D/usr/lib/libcusinfo.so"; then echo product
  else echo other; fi
}
# WHAT|PACKAGES THE SDK INSTALLS|THE FUNCTION'S STATUS|THE LIBRARY IT LEAVES
sdk_cases=(
  "an image with libcusinfo|$pn $pn-dev $pn-link|0|link"
  "an image without libcusinfo|$pn-link|0|link"
  "the link library missing|$pn $pn-dev|1|product"
  "no libcusinfo package (the extensible SDK's)||0|none"
)
case_number=0
for sdk_case in "${sdk_cases[@]}"; do
  IFS='|' read -r what sdk_packages want_status want_library <<<"$sdk_case"
  case_number=$((case_number + 1))
  sdk_output="$w/sdk $case_number"
  # shellcheck disable=SC2086 # the package names are words
  install_packages "$sdk_output$sdk_target_sysroot" $sdk_packages
  if ! body=$(expand_vars "$(recipe_function "$class" "$sdk_function")" "SDK_OUTPUT=$sdk_output" \
    "SDKTARGETSYSROOT=$sdk_target_sysroot" libdir=/usr/lib) || [[ -z "$body" ]]; then
    fail "SDK, $what: the class's function $sdk_function is read"
    continue
  fi
  status=0
  # shellcheck disable=SC2317 # called by the class's function
  out=$(bbfatal() { echo "ERROR: $*"; exit 1; }; set -e; eval "$body" 2>&1) || status=$?
  expect "SDK, $what: the function's status" "$want_status" "$status"
  expect "SDK, $what: the library in the target sysroot" "$want_library" "$(library_in "$sdk_output$sdk_target_sysroot")"
  if [[ "$want_status" == 0 ]]; then
    expect "SDK, $what: no product key byte in the SDK" "" "$(key_holders "$sdk_output" "$key" | xargs)"
    expect "SDK, $what: no second library left" "" "$(cd "$sdk_output" && find . -path '*cusinfo-link*')"
  else
    expect "SDK, $what: the failure names the missing library" 1 "$(grep -c 'cusinfo-link/libcusinfo.so' <<<"$out")"
  fi
  if [[ "$want_library" == link ]]; then
    expect "SDK, $what: the library has the device library's soname" \
      "$("$readelf" -d "$D/usr/lib/libcusinfo.so" | grep SONAME)" \
      "$("$readelf" -d "$sdk_output$sdk_target_sysroot/usr/lib/libcusinfo.so" 2>&1 | grep SONAME)"
  fi
done

# The figure: the library stripped as do_package strips it.
cp "$D/usr/lib/libcusinfo.so" "$w/stripped.so" && chmod u+w "$w/stripped.so"
"$strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$w/stripped.so"
echo "libcusinfo.so under Yocto's flags, stripped: $(stat -c %s "$w/stripped.so") bytes"
finish
