# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Clang as the cross compiler for 32-bit little-endian MIPS (MIPS32 release
# 2), glibc, linked by lld: Debian's clang and lld with the sysroot, headers
# and start files of Debian's mipsel cross toolchain (GCC's libstdc++ and
# libgcc). Tests under qemu-mipsel (see mipsel-linux-gnu-target.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/mipsel-linux-gnu-target.cmake")

find_program(CUSINFO_TARGET_CXX clang++)
find_program(CUSINFO_TARGET_LLD ld.lld)
if(NOT CUSINFO_TARGET_CXX OR NOT CUSINFO_TARGET_LLD OR NOT EXISTS "${CUSINFO_TARGET_SYSROOT}/include/stdio.h")
  message(FATAL_ERROR "clang++, ld.lld or the ${CUSINFO_TARGET_TRIPLE} sysroot not found: "
    "install Debian's clang, lld and g++-${CUSINFO_TARGET_TRIPLE}")
endif()
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER ${CUSINFO_TARGET_CXX})
set(CMAKE_C_COMPILER_TARGET ${CUSINFO_TARGET_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${CUSINFO_TARGET_TRIPLE})
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld")
endforeach()
# Binutils that read and edit MIPS objects: Debian's cross ones.
foreach(tool READELF OBJCOPY OBJDUMP STRIP)
  string(TOLOWER ${tool} name)
  find_program(CMAKE_${tool} ${CUSINFO_TARGET_TRIPLE}-${name})
endforeach()
