# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# An external toolchain for Buildroot made from Debian's cross packages
# (g++-mipsel-linux-gnu, libc6-dev-mipsel-cross), and the defconfig lines
# that name it. Sourced.
#   br_toolchain DIR      makes the toolchain in DIR once (DIR/.made) and
#                         prints its defconfig lines
# Debian's compilers are built --with-sysroot=/, which Buildroot refuses:
# the wrappers give them a sysroot of their own, laid out as Buildroot's
# glibc lays one out (run-time files in lib/, the rest in usr/lib/), and
# say so in -v. gcc's own development links (libstdc++.so ...) point at
# Debian's cross folder, outside that sysroot: the wrappers put links into
# the sysroot first on the search path, or gcc would link libstdc++.a.

br_toolchain() {
  local dir=$1 triple=mipsel-linux-gnu real major cross=/usr/mipsel-linux-gnu tool file
  real=$(readlink -f "$(command -v "$triple-gcc")") || return 1
  major=$("$real" -dumpversion) && major=${major%%.*}
  if [[ ! -f "$dir/.made" ]]; then
    rm -rf "$dir" && mkdir -p "$dir/bin" "$dir/sysroot/lib" "$dir/sysroot/usr/lib" "$dir/gcc-links" || return 1
    cp -a "$cross/include" "$dir/sysroot/usr/include" || return 1
    for file in "$cross/lib/"*; do
      case ${file##*/} in
        *.a | *.o | libc.so | libm.so | lib*_nonshared*) cp -a "$file" "$dir/sysroot/usr/lib/" ;;
        *) cp -a "$file" "$dir/sysroot/lib/" ;;
      esac
    done || return 1
    # The linker scripts name Debian's cross folder: sysroot paths instead.
    for file in "$dir/sysroot/usr/lib/libc.so" "$dir/sysroot/usr/lib/libm.so"; do
      [[ -f "$file" ]] || continue
      sed -i -e "s|$cross/lib/\([^ ]*\.so[.0-9]*\)|/lib/\1|g" -e "s|$cross/lib/|/usr/lib/|g" "$file"
    done
    # The development links of the libraries that have none in Debian's
    # cross folder, into the sysroot.
    for file in libstdc++ libatomic libgomp; do
      local target
      target=$(cd "$dir/sysroot/lib" && find . -maxdepth 1 -name "$file.so.[0-9]" | head -n 1)
      [[ -n "$target" ]] && ln -sfn "../../lib/${target#./}" "$dir/sysroot/usr/lib/$file.so"
    done
    for tool in gcc g++ cpp; do
      cat >"$dir/bin/$triple-$tool" <<WRAPPER
#!/usr/bin/env bash
# Debian's $triple-$tool-$major with the sysroot beside it.
set -o pipefail
sysroot=\$(cd "\$(dirname "\$(readlink -f "\$0")")/../sysroot" && pwd)
# The libraries of the sysroot in use (Buildroot's staging gives its own)
# before those of gcc's folder.
used=\$sysroot
for arg; do [[ \$arg != --sysroot=* ]] || used=\${arg#--sysroot=}; done
real=(/usr/bin/$triple-$tool-$major --sysroot="\$sysroot" -B"\$used/usr/lib/")
if [[ \$# -eq 1 && \$1 == -v ]]; then
  "\${real[@]}" -v 2>&1 | sed "s| --with-sysroot=/ | --with-sysroot=\$sysroot |" >&2
  exit
fi
exec "\${real[@]}" "\$@"
WRAPPER
      chmod 0755 "$dir/bin/$triple-$tool"
    done
    for tool in addr2line ar as c++filt elfedit gcov gprof ld ld.bfd nm objcopy objdump ranlib readelf size strings strip; do
      [[ -x "/usr/bin/$triple-$tool" ]] && ln -sfn "/usr/bin/$triple-$tool" "$dir/bin/$triple-$tool"
    done
    touch "$dir/.made"
  fi
  local code headers
  code=$(sed -n 's/^#define LINUX_VERSION_CODE //p' "$dir/sysroot/usr/include/linux/version.h")
  headers="$((code >> 16))_$(((code >> 8) & 255))"
  cat <<CONFIG
BR2_mipsel=y
BR2_mips_32r2=y
# BR2_MIPS_SOFT_FLOAT is not set
BR2_MIPS_FP32_MODE_XX=y
BR2_TOOLCHAIN_EXTERNAL=y
BR2_TOOLCHAIN_EXTERNAL_CUSTOM=y
BR2_TOOLCHAIN_EXTERNAL_PREINSTALLED=y
BR2_TOOLCHAIN_EXTERNAL_PATH="$dir"
BR2_TOOLCHAIN_EXTERNAL_CUSTOM_PREFIX="$triple"
BR2_TOOLCHAIN_EXTERNAL_GCC_$major=y
BR2_TOOLCHAIN_EXTERNAL_HEADERS_$headers=y
BR2_TOOLCHAIN_EXTERNAL_CUSTOM_GLIBC=y
BR2_TOOLCHAIN_EXTERNAL_CXX=y
BR2_TOOLCHAIN_EXTERNAL_OPENMP=y
# BR2_TOOLCHAIN_EXTERNAL_INET_RPC is not set
CONFIG
}
