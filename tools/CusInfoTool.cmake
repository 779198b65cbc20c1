# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# cusinfo_add_tool(<target> <library>): the cusinfo program linked with one
# build of the library (the tests link a copy with the fixture library). It
# shows the record's fields from tools/RecordLayout.cmake, written here once
# as a header into ${PROJECT_BINARY_DIR}/cusinfo-record/.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/RecordLayout.cmake")
cusinfo_write_record_layout("${PROJECT_BINARY_DIR}/cusinfo-record/CusInfoRecordLayout.h")
function(cusinfo_add_tool target library)
  add_executable(${target} "${PROJECT_SOURCE_DIR}/tools/cusinfo.cpp")
  target_include_directories(${target} PRIVATE "${PROJECT_BINARY_DIR}/cusinfo-record")
  target_compile_features(${target} PRIVATE cxx_std_11)
  target_compile_definitions(${target} PRIVATE "CUSINFO_VERSION=\"${PROJECT_VERSION}\"")
  target_link_libraries(${target} PRIVATE ${library} cusinfo_sanitizers)
  # Hardened as the library is, and its relocated read-only data made
  # read-only after relocation (RELRO).
  target_link_options(${target} PRIVATE ${CUSINFO_HARDENING_LINK_FLAGS} -Wl,-z,relro)
endfunction()
