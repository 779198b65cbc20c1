# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# CPack pre-build script, run when the components are staged: an archive is
# unpacked anywhere, so its cusinfo.pc names no path of this machine but the
# prefix as seen from the file (pkg-config's ${pcfiledir}); and the archives
# take the staged modes, which follow the builder's umask, so the standard
# ones are set (folders and programs 0755, other files 0644).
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
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
