# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The target both mipsel toolchain files build for: 32-bit little-endian
# MIPS (MIPS32 release 2) Linux with glibc, Debian's mipsel cross sysroot.
# Target programs run under qemu-mipsel user-mode emulation, so ctest can run
# the test programs on the build machine. Included by the toolchain files.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(CUSINFO_TARGET_TRIPLE mipsel-linux-gnu)
set(CUSINFO_TARGET_SYSROOT /usr/${CUSINFO_TARGET_TRIPLE})
set(CMAKE_C_FLAGS_INIT "-march=mips32r2")
set(CMAKE_CXX_FLAGS_INIT "-march=mips32r2")

# Appended, so that -DCMAKE_FIND_ROOT_PATH=<staging> can add a staged tree.
list(APPEND CMAKE_FIND_ROOT_PATH ${CUSINFO_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L makes qemu load the target's dynamic loader and libraries from the
# cross sysroot; the loader finds programs' own libraries through their
# RUNPATH. A cache setting of its own (a booted system) takes precedence.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel -L ${CUSINFO_TARGET_SYSROOT})
endif()
