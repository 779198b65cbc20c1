# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Debian's GCC cross toolchain for 32-bit little-endian MIPS (MIPS32 release
# 2), glibc; tests under qemu-mipsel (see mipsel-linux-gnu-target.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/mipsel-linux-gnu-target.cmake")

find_program(CUSINFO_TARGET_CXX ${CUSINFO_TARGET_TRIPLE}-g++)
if(NOT CUSINFO_TARGET_CXX)
  message(FATAL_ERROR "${CUSINFO_TARGET_TRIPLE}-g++ not found: install Debian's g++-${CUSINFO_TARGET_TRIPLE}")
endif()
set(CMAKE_C_COMPILER ${CUSINFO_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CUSINFO_TARGET_CXX})
