# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Included when the project is configured: the CPack settings of the
# packages, one per install component, for `cpack -G "TGZ;DEB"` in a build
# tree of the top-level project: libcusinfo (the library), libcusinfo-dev
# (header, pkg-config file, CMake package) and cusinfo (the tool). They hold
# the library, so the key: they are written into the owner-only build tree.
# The Debian packages need a maintainer: -DCPACK_PACKAGE_CONTACT="Name <mail>"
# (there is no placeholder). CusInfoPackagingPreBuild.cmake, which cpack
# runs when it has staged the components, adds what Debian wants of each.
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it in front of each
# package's description, so that all three had the same synopsis.
set(CPACK_PACKAGE_NAME libcusinfo)
set(CPACK_PACKAGE_VENDOR "The libcusinfo developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CusInfoPackagingPreBuild.cmake")
set(CPACK_CUSINFO_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Runtime Development Tool)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_TOOL_DEPENDS Runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcusinfo)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcusinfo-dev)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME cusinfo)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SOURCE libcusinfo)
# The library and the development files of several architectures install
# side by side: Multi-Arch: same (the files they share are the same bytes on
# every architecture). CPack 3.25 has no setting for the field and writes
# each field as "Name: value" on a line of its own, so the field follows the
# section's value on the next line (the packages test reads it as dpkg does).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "libs\nMulti-Arch: same")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "customer-information record and hash key (library)
libcusinfo.so hands host programs a 49-byte customer-information record and a
16-byte hash key, both fixed when the library was built for this product. A
call that breaks its contract prints the reason and aborts the process.
The library is readable by whoever may read the key.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "customer-information record and hash key (development files)
The header CusInfo.h, the pkg-config file cusinfo.pc and the CMake package
CusInfo, for building host programs against libcusinfo.so.")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "print the customer-information record and hash key
The cusinfo tool prints what libcusinfo.so holds: the record as text or as
raw bytes, and, with --key, the hash key. For development machines: anyone
who can run it can read the key.")
# The library's symbols (for dpkg-shlibdeps of packages built against it)
# and an ldconfig trigger, as Debian's own library packages have, and no
# maintainer scripts (a postrm would leave the package in state "rc" after
# dpkg -r).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  "${CMAKE_CURRENT_LIST_DIR}/deb/symbols;${CMAKE_CURRENT_LIST_DIR}/deb/triggers")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends: the package of every library each binary NEEDs, read from the
# binaries when cpack stages them (CusInfoPackagingPreBuild.cmake), glibc's with
# the highest symbol version they need; dpkg-shlibdeps for the tool of a
# native build. The library's are never left to CPack: its dpkg-shlibdeps
# run would also make it write ldconfig calls into maintainer scripts. The
# library needs the host's C++ runtime, which no NEEDED entry shows (it
# finds the nothrow new in none of its own dependencies).
set(CPACK_CUSINFO_RUNTIME_DEPENDS "libstdc++6")
set(CPACK_CUSINFO_TOOL_DEPENDS "")
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mipsel)
else()
  set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
  unset(CPACK_CUSINFO_TOOL_DEPENDS)
endif()
# Clang with glibc 2.36 fortifies no printf in C++ (see the overrides).
set(CPACK_CUSINFO_CLANG_FORTIFY OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_FLAGS MATCHES "-D_FORTIFY_SOURCE=[1-9]")
  set(CPACK_CUSINFO_CLANG_FORTIFY ON)
endif()
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
include(CPack)
