# CPack pre-build script: puts the project's licence into every Debian
# package, as usr/share/doc/<package>/copyright (where Debian policy wants
# it), after the components are staged. The install components stay as they
# are, so the Runtime component remains the library alone. (The archive
# generators take their file lists before this script runs.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  configure_file("${CPACK_RESOURCE_FILE_LICENSE}"
    "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}/copyright"
    COPYONLY)
endforeach()
