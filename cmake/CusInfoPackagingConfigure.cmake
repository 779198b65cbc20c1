# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Included when the project is configured: the archives that `cpack` makes
# in a build tree of the top-level project, one per install component
# (Runtime, Development, Tool), to unpack anywhere. They hold the library,
# so the key: they are written into the owner-only build tree. The Debian
# packages are debian/'s (dpkg-buildpackage).
set(CPACK_PACKAGE_NAME libcusinfo)
set(CPACK_PACKAGE_VENDOR "The libcusinfo developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR TGZ)
# No source package: CusInfoPackagingSource.cmake refuses it.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CusInfoPackagingSource.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CusInfoPackagingPreBuild.cmake")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Runtime Development Tool)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
include(CPack)
