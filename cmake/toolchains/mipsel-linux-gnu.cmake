# Debian's cross toolchain for 32-bit little-endian MIPS (MIPS32 release 2),
# glibc. Target programs run under qemu-mipsel user-mode emulation, so ctest
# can run the test programs on the build machine.
#
# An integrator's own toolchain file (Buildroot, Yocto, an SDK) can be used
# instead; nothing else in the project assumes these paths.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(CUSINFO_TARGET_TRIPLE mipsel-linux-gnu)
set(CUSINFO_TARGET_SYSROOT /usr/${CUSINFO_TARGET_TRIPLE})

set(CMAKE_C_COMPILER ${CUSINFO_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CUSINFO_TARGET_TRIPLE}-g++)
set(CMAKE_C_FLAGS_INIT "-march=mips32r2")
set(CMAKE_CXX_FLAGS_INIT "-march=mips32r2")

# Appended, so that -DCMAKE_FIND_ROOT_PATH=<staging> can add a staged tree.
list(APPEND CMAKE_FIND_ROOT_PATH ${CUSINFO_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GoogleTest has no MIPS package in Debian: the tests build it from its source.
set(CUSINFO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source to build for the target")

# -L makes qemu load the target's dynamic loader and libraries from the
# cross sysroot; the loader finds programs' own libraries through their RUNPATH.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel -L ${CUSINFO_TARGET_SYSROOT})
