# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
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

# The hardening every binary of this project is linked with: a
# non-executable stack whatever the start-up files ask for (Debian's mipsel
# crti.o and crtn.o ask for an executable one), and every binding resolved
# at load.
set(CUSINFO_HARDENING_LINK_FLAGS -Wl,-z,noexecstack -Wl,-z,now)

# The link flags of a shared object of this project, for the library and the
# empty object that the footprint figure compares it with: the hardening,
# and no start-up files (the library runs no code at load or unload;
# crti/crtbegin would add .init/.fini, an .init_array and their hooks).
# On MIPS, -z norelro, which drops GNU ld's padding of up to 64 KiB and no
# protection (why: docs/performance.md; tests/elf/footprint.sh holds it), is
# given with the libraries, which come after the integrator's LDFLAGS on the
# link line (CMake puts those after the targets' link options).
if(NOT TARGET cusinfo_shared_object_link_flags)
  add_library(cusinfo_shared_object_link_flags INTERFACE)
  target_link_options(cusinfo_shared_object_link_flags INTERFACE ${CUSINFO_HARDENING_LINK_FLAGS})
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^mips")
    target_link_libraries(cusinfo_shared_object_link_flags INTERFACE -Wl,-z,norelro)
  endif()
  if(NOT CUSINFO_SANITIZE)
    target_link_options(cusinfo_shared_object_link_flags INTERFACE -nodefaultlibs -nostartfiles)
    target_link_libraries(cusinfo_shared_object_link_flags INTERFACE c)
  endif()
endif()

# How every consumer links the host's C++ runtime and keeps it needed under
# --as-needed, as one linker argument (why: docs/host-programs.md): the CMake
# package, cusinfo.pc, the tests' dlopen host.
set(CUSINFO_RUNTIME_FLAGS "-Wl,--push-state,--no-as-needed,-lstdc++,--pop-state")

function(cusinfo_add_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROVISIONING;OUTPUT_DIRECTORY" "")
  # CMake takes a ';' for a list separator (a -D value becomes several
  # paths), and a list cannot carry it as a dependency either.
  string(FIND "${arg_PROVISIONING}" ";" semicolon)
  if(NOT semicolon EQUAL -1)
    message(FATAL_ERROR "The provisioning file's path holds a ';', which CMake takes for a list "
      "separator (it reads [${arg_PROVISIONING}]): name a file whose path holds no ';'")
  endif()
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

  # No absolute path of the source or build tree reaches the object
  # (reproducible bytes; the assertion line's file text is written out in the
  # source, not taken from these mappings, whose spelling varies by compiler).
  # The build tree is mapped last so that it wins when it lies in the source tree.
  # Each tree is mapped as typed and as its real path: reached through a
  # symbolic link, the compiler's working folder (DW_AT_comp_dir) is the real one.
  # -fno-semantic-interposition lets the class's own calls bind locally, so
  # the constructor and the builder inline into the creation helper.
  # Nothing in the library throws: without exceptions neither GCC nor Clang
  # imports a personality routine or _Unwind_Resume. Unwind tables stay, for
  # debuggers and for backtraces through the library.
  # No vectorizer: the reads copy whole words on every target, so valgrind
  # and the sanitizers on the host check the path the device runs (GCC would
  # merge the key's two words into one SSE copy).
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" real_source)
  file(REAL_PATH "${PROJECT_BINARY_DIR}" real_binary)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -fno-semantic-interposition -fno-exceptions -funwind-tables
    $<IF:$<CXX_COMPILER_ID:GNU>,-fno-tree-vectorize,-fno-vectorize$<SEMICOLON>-fno-slp-vectorize>
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./" "-ffile-prefix-map=${real_source}/=./"
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build" "-ffile-prefix-map=${real_binary}=./build")
  # The linker binds the calls the compiler still leaves to the PLT to the
  # library's own functions: Clang calls the constructor, an alias of the
  # base-object one, through it. No host can interpose a function of it.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  # On MIPS the library has no floating-point code and is tagged for any
  # float ABI, so that soft-float processes load it too: with GCC by the
  # source's .gnu_attribute; Clang's assembler knows no such directive, so
  # the linked library's tag is set afterwards. GNU as also leaves out the
  # .pdr section of per-function records that nothing on Linux reads (272
  # bytes); Clang's assembler cannot, and its linker drops it.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^mips")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC's -Os calls memcpy for every constant-size copy on MIPS; the
      # reads' word copies stay inline loads and stores at every build type.
      target_compile_options(${target} PRIVATE -Wa,-mno-pdr -mno-memcpy)
    else()
      target_link_options(${target} PRIVATE "-Wl,-T,${PROJECT_SOURCE_DIR}/cmake/cusinfo-no-pdr.ld")
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DREADELF=${CMAKE_READELF}" "-DOBJECT=$<TARGET_FILE:${target}>"
          -P "${PROJECT_SOURCE_DIR}/cmake/CusInfoAnyFloatAbi.cmake"
        VERBATIM)
    endif()
  endif()
  target_link_libraries(${target} PRIVATE cusinfo_shared_object_link_flags)

  # The source holds the key once compiled: no compiler cache may keep it.
  # This replaces any launcher the integrator set (ccache, sccache), and
  # CCACHE_DISABLE also bypasses ccache used as the compiler itself.
  set_target_properties(${target} PROPERTIES
    CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_DISABLE=1")

  # The host supplies the C++ runtime (the nothrow new and delete).
  target_link_libraries(${target} INTERFACE "${CUSINFO_RUNTIME_FLAGS}")
  target_link_libraries(${target} PRIVATE cusinfo_sanitizers)
  if(NOT CUSINFO_SANITIZE)
    # The host program supplies the C++ runtime: link only libc and libgcc_s,
    # never libstdc++. libgcc_s is kept needed in every build type and with
    # every compiler, so that the library's dependencies never vary.
    target_link_options(${target} PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/cusinfo.map")
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" gcc_s "-Wl,--pop-state" gcc)
  endif()
endfunction()
