# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# CPack pre-build script: what Debian wants of each package, added after the
# components are staged, so that the install components stay as they are
# (Runtime remains the library alone). The archive generators take their
# file lists before this script runs.
#   usr/share/doc/<package>/copyright     the project's licence
#   usr/share/doc/<package>/changelog.gz  this version's entry of CHANGELOG.md
#   usr/share/lintian/overrides/<package>  the tags that are so by design
# and Depends on the package of every library the binaries need. For the
# archives, a cusinfo.pc that finds its prefix from where it lies.

# readelf reads every target's ELF files. Its output is parsed here (as
# dpkg-shlibdeps' is by cpack), so both run in the C locale.
set(ENV{LC_ALL} C)
find_program(readelf NAMES readelf REQUIRED)

# The packages take the staged modes, which follow the builder's umask: set
# the standard ones (folders and programs 0755, other files 0644).
function(cusinfo_standard_modes)
  execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# An archive is unpacked anywhere: its cusinfo.pc names no path of this
# machine but the prefix as seen from the file (pkg-config's ${pcfiledir}).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  file(GLOB_RECURSE pc_files LIST_DIRECTORIES FALSE "${CPACK_TEMPORARY_DIRECTORY}/*/cusinfo.pc")
  foreach(pc IN LISTS pc_files)
    # The component's folder is the archive's top.
    file(RELATIVE_PATH inside "${CPACK_TEMPORARY_DIRECTORY}" "${pc}")
    string(REGEX MATCH "^[^/]+" component "${inside}")
    cmake_path(GET pc PARENT_PATH pc_dir)
    file(RELATIVE_PATH up "${pc_dir}" "${CPACK_TEMPORARY_DIRECTORY}/${component}")
    string(REGEX REPLACE "/$" "" up "${up}")
    file(READ "${pc}" text)
    string(REGEX REPLACE "\nprefix=[^\n]*" "\nprefix=\${pcfiledir}/${up}" text "${text}")
    file(WRITE "${pc}" "${text}")
  endforeach()
  cusinfo_standard_modes()
  return()
endif()
set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
if(NOT maintainer)
  set(maintainer "${CPACK_PACKAGE_CONTACT}")
endif()
if(NOT maintainer)
  message(FATAL_ERROR "The Debian packages need a maintainer: configure with "
    "-DCPACK_PACKAGE_CONTACT=\"Name <address>\"")
endif()

# This version's entry of CHANGELOG.md ("## <version> - <date>", then "- "
# items), as a Debian changelog entry.
file(STRINGS "${CPACK_CUSINFO_SOURCE_DIR}/CHANGELOG.md" lines)
set(in_entry FALSE)
set(items "")
set(date "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) - ([0-9-]+)$")
    set(in_entry FALSE)
    if(CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
      set(in_entry TRUE)
      set(date "${CMAKE_MATCH_2}")
    endif()
  elseif(in_entry AND line MATCHES "^- (.*)")
    string(APPEND items "  * ${CMAKE_MATCH_1}\n")
  elseif(in_entry AND line MATCHES "^  (.*)")
    string(APPEND items "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(date STREQUAL "" OR items STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${CPACK_PACKAGE_VERSION} - <date>\" with items")
endif()
execute_process(COMMAND date -u -R -d "${date} 00:00:00" OUTPUT_VARIABLE rfc_date
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(changelog "libcusinfo (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n${items}\n -- ${maintainer}  ${rfc_date}\n")

# cusinfo_needed_depends(<dir> <out>): the Depends of the ELF files below a
# folder, from their NEEDED entries: each library's Debian package, glibc's
# with the highest GLIBC_ symbol version they need. A library this table does
# not know stops the packaging, so that no dependency goes unnoticed.
# libcusinfo.so is the Runtime package, which CPack adds as (= version).
# (ld.so.1: MIPS programs built with a stack protector take the guard from
# the dynamic loader.)
set(cusinfo_soname_packages
  libc.so.6=libc6 libm.so.6=libc6 ld.so.1=libc6 libgcc_s.so.1=libgcc-s1 libstdc++.so.6=libstdc++6)
function(cusinfo_needed_depends dir out)
  file(GLOB_RECURSE files LIST_DIRECTORIES FALSE "${dir}/*")
  set(glibc "")
  set(packages "")
  foreach(file IN LISTS files)
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    execute_process(COMMAND "${readelf}" -d -V -W "${file}" OUTPUT_VARIABLE dynamic
      COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
    foreach(entry IN LISTS needed)
      string(REGEX REPLACE "^Shared library: \\[(.*)\\]$" "\\1" soname "${entry}")
      if(soname STREQUAL "libcusinfo.so")
        continue()
      endif()
      set(package "")
      foreach(pair IN LISTS cusinfo_soname_packages)
        if(pair MATCHES "^(.+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL soname)
          set(package "${CMAKE_MATCH_2}")
        endif()
      endforeach()
      if(NOT package)
        message(FATAL_ERROR "${file} needs ${soname}, whose Debian package "
          "cusinfo_soname_packages in ${CMAKE_CURRENT_LIST_FILE} does not name")
      endif()
      list(APPEND packages "${package}")
    endforeach()
    string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${dynamic}")
    foreach(version IN LISTS versions)
      string(REPLACE "Name: GLIBC_" "" version "${version}")
      if(glibc STREQUAL "" OR version VERSION_GREATER glibc)
        set(glibc "${version}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(depends "")
  foreach(package IN LISTS packages)
    if(package STREQUAL "libc6" AND glibc)
      string(APPEND package " (>= ${glibc})")
    endif()
    list(APPEND depends "${package}")
  endforeach()
  set(${out} "${depends}" PARENT_SCOPE)
endfunction()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}")
  set(doc "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}")
  configure_file("${CPACK_RESOURCE_FILE_LICENSE}" "${doc}/copyright" COPYONLY)
  file(WRITE "${doc}/changelog" "${changelog}")
  execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)

  if(DEFINED CPACK_CUSINFO_${upper}_DEPENDS)
    cusinfo_needed_depends("${root}" depends)
    list(APPEND depends ${CPACK_CUSINFO_${upper}_DEPENDS})
    list(REMOVE_DUPLICATES depends)
    list(JOIN depends ", " depends)
    set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${depends}")
  endif()
endforeach()

# Overrides, one a line, each with its reason above it; the same file on
# every architecture (Multi-Arch: same), so a tag of one architecture is
# overridden for it alone.
set(overrides "# The soname is fixed: host programs load libcusinfo.so by that name.\n")
string(APPEND overrides "libcusinfo: shared-library-lacks-version\n")
string(APPEND overrides "# The soname is the file's own name, which the linker finds (-lcusinfo): there\n")
string(APPEND overrides "# is no versioned name for libcusinfo-dev to link to.\n")
string(APPEND overrides "libcusinfo: lacks-unversioned-link-to-shared-library\n")
string(APPEND overrides "# MIPS keeps the GOT, the library's only relocated data, writable: linked\n")
string(APPEND overrides "# with -z relro the library has no GNU_RELRO segment to make read-only.\n")
string(APPEND overrides "libcusinfo [mipsel]: hardening-no-relro\n")
# glibc 2.36 fortifies printf in C++ only through GCC's __builtin_va_arg_pack:
# built by Clang with _FORTIFY_SOURCE, the binaries call printf unchecked.
# (The library's file then differs from a GCC build's: build one version's
# packages with one compiler for every architecture.)
set(tool_overrides "")
if(CPACK_CUSINFO_CLANG_FORTIFY)
  set(reason "# Clang: glibc 2.36 fortifies printf in C++ only for GCC (__builtin_va_arg_pack).\n")
  string(APPEND overrides "${reason}libcusinfo: hardening-no-fortify-functions\n")
  string(APPEND tool_overrides "${reason}cusinfo: hardening-no-fortify-functions\n")
endif()
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/Runtime${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides/libcusinfo"
  "${overrides}")
if(tool_overrides AND EXISTS "${CPACK_TEMPORARY_DIRECTORY}/Tool")
  file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/Tool${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides/cusinfo"
    "${tool_overrides}")
endif()
cusinfo_standard_modes()
