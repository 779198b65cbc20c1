# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Writes the manual page from its template with the project's version and a
# date: SOURCE_DATE_EPOCH's when it is set (reproducible builds), otherwise
# the date of this version's entry in CHANGELOG.md.
#   cmake -DTEMPLATE=<cusinfo.1.in> -DPAGE=<cusinfo.1> -DVERSION=<version>
#         -DCHANGELOG=<CHANGELOG.md> -P tools/ManPage.cmake
cmake_minimum_required(VERSION 3.25)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP CUSINFO_MAN_DATE "%Y-%m-%d" UTC) # CMake takes SOURCE_DATE_EPOCH
else()
  string(REPLACE "." "\\." version_regex "${VERSION}")
  file(STRINGS "${CHANGELOG}" entry REGEX "^## ${version_regex} - [0-9]+-[0-9]+-[0-9]+$")
  if(NOT entry)
    message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${VERSION} - <date>\" for the manual page's date")
  endif()
  string(REGEX REPLACE "^.* - " "" CUSINFO_MAN_DATE "${entry}")
endif()
set(CUSINFO_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${PAGE}" @ONLY)
