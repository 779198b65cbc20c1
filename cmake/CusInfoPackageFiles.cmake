# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# CPack pre-build script: what Debian wants of each package, added after the
# components are staged, so that the install components stay as they are
# (Runtime remains the library alone). The archive generators take their
# file lists before this script runs.
#   usr/share/doc/<package>/copyright     the project's licence
#   usr/share/doc/<package>/changelog.gz  this version's entry of CHANGELOG.md
#   usr/share/lintian/overrides/<package>  the tags that are so by design
# and, for a cross build, Depends on the glibc version the binaries need.
# The packages take the staged modes, which follow the builder's umask: set
# the standard ones (folders and programs 0755, other files 0644).
function(cusinfo_standard_modes)
  execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
if(NOT CPACK_GENERATOR STREQUAL "DEB")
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

# readelf reads every target's ELF files. Its output is parsed here (as
# dpkg-shlibdeps' is by cpack), so both run in the C locale.
set(ENV{LC_ALL} C)
find_program(readelf NAMES readelf REQUIRED)

# The highest glibc symbol version the ELF files below a folder need.
function(cusinfo_glibc_needed dir out)
  file(GLOB_RECURSE files LIST_DIRECTORIES FALSE "${dir}/*")
  set(highest "")
  foreach(file IN LISTS files)
    execute_process(COMMAND "${readelf}" -V -W "${file}" OUTPUT_VARIABLE versions ERROR_QUIET)
    string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" needed "${versions}")
    foreach(version IN LISTS needed)
      string(REPLACE "Name: GLIBC_" "" version "${version}")
      if(highest STREQUAL "" OR version VERSION_GREATER highest)
        set(highest "${version}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${highest}" PARENT_SCOPE)
endfunction()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}")
  set(doc "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}")
  configure_file("${CPACK_RESOURCE_FILE_LICENSE}" "${doc}/copyright" COPYONLY)
  file(WRITE "${doc}/changelog" "${changelog}")
  execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)

  if(CPACK_CUSINFO_CROSS_DEPENDS AND DEFINED CPACK_CUSINFO_${upper}_DEPENDS)
    cusinfo_glibc_needed("${root}" glibc)
    set(depends "${CPACK_CUSINFO_${upper}_DEPENDS}")
    if(glibc)
      set(depends "libc6 (>= ${glibc}), ${depends}")
    endif()
    set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${depends}")
  endif()
endforeach()

# Overrides, one a line, each with its reason above it.
set(overrides "# The soname is fixed: host programs load libcusinfo.so by that name.\n")
string(APPEND overrides "libcusinfo: shared-library-lacks-version\n")
string(APPEND overrides "# ldconfig runs from the trigger; the empty scripts keep CPack from adding ldconfig calls.\n")
string(APPEND overrides "libcusinfo: maintainer-script-empty\n")
if(CPACK_CUSINFO_PROCESSOR MATCHES "^mips")
  string(APPEND overrides "# MIPS: -z relro would only pad the library to 64 KiB; it makes no GNU_RELRO segment here.\n")
  string(APPEND overrides "libcusinfo: hardening-no-relro\n")
endif()
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/Runtime${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides/libcusinfo"
  "${overrides}")
# A tool linked at a fixed address (the Clang toolchain file's -no-pie) says so.
set(tool "${CPACK_TEMPORARY_DIRECTORY}/Tool${CPACK_PACKAGING_INSTALL_PREFIX}/bin/cusinfo")
if(EXISTS "${tool}")
  execute_process(COMMAND "${readelf}" -h "${tool}" OUTPUT_VARIABLE elf_header COMMAND_ERROR_IS_FATAL ANY)
  if(elf_header MATCHES "Type: +EXEC ")
    file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/Tool${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides/cusinfo"
      "# Linked as a fixed-address program: lld cannot link a MIPS PIE that has unwind tables.\ncusinfo: hardening-no-pie\n")
  endif()
endif()
cusinfo_standard_modes()
