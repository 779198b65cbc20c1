# Packages, one per install component, for `cpack -G "TGZ;DEB"` in a build
# tree of the top-level project: libcusinfo (the library), libcusinfo-dev
# (header, pkg-config file, CMake package) and cusinfo (the tool). They hold
# the library, so the key: they are written into the owner-only build tree.
set(CPACK_PACKAGE_NAME libcusinfo)
set(CPACK_PACKAGE_VENDOR "The libcusinfo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Customer-information record and hash key, fixed when the library is built")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "The product's integrator <root@localhost>")
endif()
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
# The library needs the host's C++ runtime, which dpkg-shlibdeps cannot see
# (it finds the nothrow new in none of the library's own dependencies).
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps reads this machine's libraries: name the target's.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mipsel)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libc6, libstdc++6")
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libstdc++6")
endif()
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
include(CPack)
