# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Packages, one per install component, for `cpack -G "TGZ;DEB"` in a build
# tree of the top-level project: libcusinfo (the library), libcusinfo-dev
# (header, pkg-config file, CMake package) and cusinfo (the tool). They hold
# the library, so the key: they are written into the owner-only build tree.
# The Debian packages need a maintainer: -DCPACK_PACKAGE_CONTACT="Name <mail>"
# (there is no placeholder). CusInfoPackageFiles.cmake adds what Debian
# wants of each package when cpack stages it.
set(CPACK_PACKAGE_NAME libcusinfo)
set(CPACK_PACKAGE_VENDOR "The libcusinfo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Customer-information record and hash key, fixed when the library is built")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CusInfoPackageFiles.cmake")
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
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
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
# The library's symbols (for dpkg-shlibdeps of packages built against it),
# an ldconfig trigger, and maintainer scripts that leave ldconfig to it.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  "${CMAKE_CURRENT_LIST_DIR}/deb/symbols;${CMAKE_CURRENT_LIST_DIR}/deb/triggers"
  "${CMAKE_CURRENT_LIST_DIR}/deb/postinst;${CMAKE_CURRENT_LIST_DIR}/deb/postrm")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends: dpkg-shlibdeps on this machine's libraries for a native build;
# for a cross build, the glibc version the binaries need is read from them
# when cpack stages them (CusInfoPackageFiles.cmake). The library needs the
# host's C++ runtime, which neither can see (it finds the nothrow new in none
# of the library's own dependencies).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mipsel)
  set(CPACK_CUSINFO_RUNTIME_DEPENDS "libgcc-s1, libstdc++6")
  set(CPACK_CUSINFO_TOOL_DEPENDS "libstdc++6")
  set(CPACK_CUSINFO_CROSS_DEPENDS ON)
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libstdc++6")
endif()
set(CPACK_CUSINFO_PROCESSOR "${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
include(CPack)
