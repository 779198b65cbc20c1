# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# CPack project config file, read by cpack before each generator runs. The
# source package (the package_source target, `cpack --config
# CPackSourceConfig.cmake`) would take the source tree as it stands, with
# the build trees and product files a checkout may hold, which hold the key:
# it is refused before anything is copied. The source archive is the release
# tarball, the committed files alone.
if(DEFINED CPACK_SOURCE_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "libcusinfo: cpack's source package would take every file of the source tree, build trees "
    "and product files (which hold the key) too: make the source archive with scripts/release.sh, which takes "
    "the committed files alone")
endif()
