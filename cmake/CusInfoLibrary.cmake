# Builds libcusinfo.so from src/CusInfo.cpp with the values of one
# provisioning file:
#
#   cusinfo_add_library(<target> PROVISIONING <json> [OUTPUT_DIRECTORY <dir>])
#
# The product library and the test fixture library are both made here, so
# they share every compile and link flag.

include_guard(GLOBAL)
include(CusInfoProvisioning)

# The flags of a checking build (CUSINFO_SANITIZE), for the library and the
# programs that test it; any finding is fatal. Empty when no sanitizer is asked
# for, so every target can link it unconditionally.
if(NOT TARGET cusinfo_sanitizers)
  add_library(cusinfo_sanitizers INTERFACE)
  if(CUSINFO_SANITIZE)
    list(JOIN CUSINFO_SANITIZE "," sanitizers)
    target_compile_options(cusinfo_sanitizers INTERFACE
      -fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(cusinfo_sanitizers INTERFACE -fsanitize=${sanitizers})
  endif()
endif()

function(cusinfo_add_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROVISIONING;OUTPUT_DIRECTORY" "")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}-provisioning")
  file(MAKE_DIRECTORY "${generated}")
  cusinfo_write_provisioning_header("${arg_PROVISIONING}" "${generated}/CusInfoProvisioning.h")
  # Editing the provisioning file reconfigures, which regenerates the header.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_PROVISIONING}")

  add_library(${target} SHARED "${PROJECT_SOURCE_DIR}/src/CusInfo.cpp")
  target_include_directories(${target}
    PUBLIC
      "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>"
      "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>"
    PRIVATE "${generated}")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME cusinfo
    CXX_EXTENSIONS OFF
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  target_compile_features(${target} PRIVATE cxx_std_11)
  if(arg_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
  endif()

  # The assertion line prints the path as ./src/CusInfo.cpp, and no absolute
  # path of the source or build tree reaches the object (reproducible bytes).
  # The build tree is mapped last so that it wins when it lies in the source tree.
  # -fno-semantic-interposition lets the class's own calls bind locally, so
  # the constructor and the builder inline into the creation helper.
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -fno-semantic-interposition
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./"
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build")
  # GNU as on MIPS writes a .pdr section of per-function records that
  # nothing on Linux reads: 272 bytes of the library.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^mips")
    target_compile_options(${target} PRIVATE -Wa,-mno-pdr)
  endif()
  # A non-executable stack whatever the start-up files ask for (Debian's
  # mipsel crti.o and crtn.o ask for an executable one), and every binding
  # resolved at load. RELRO is left as the toolchain gives it: on MIPS it
  # pads the file to the 64 KiB page for a few bytes of GOT.
  target_link_options(${target} PRIVATE -Wl,-z,noexecstack -Wl,-z,now)

  target_link_libraries(${target} PRIVATE cusinfo_sanitizers)
  if(NOT CUSINFO_SANITIZE)
    # The host program supplies the C++ runtime: link only libc and libgcc_s,
    # never libstdc++. libgcc_s serves the unwinding cleanup around the
    # nothrow new, which optimised builds inline away; it is kept needed in
    # every build type so that the library's dependencies never vary.
    # No start-up files either: the library runs no code at load or unload,
    # and crti/crtbegin would add .init/.fini, an .init_array and their hooks.
    target_link_options(${target} PRIVATE -nodefaultlibs -nostartfiles
      "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/cusinfo.map")
    target_link_libraries(${target} PRIVATE c "-Wl,--push-state,--no-as-needed" gcc_s "-Wl,--pop-state" gcc)
  endif()
endfunction()
