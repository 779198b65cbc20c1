# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Hosts that open the library at run time (dlopen), on the fixture library.
# The library leaves the C++ runtime to the host, so a host must have it
# loaded: dlopen_host is linked the way the README says (the runtime kept
# needed), dlopen_host_bare is not, and shows what such a host sees.
foreach(host dlopen_host dlopen_host_bare)
  add_executable(${host} "${CMAKE_CURRENT_LIST_DIR}/dlopen_host.cpp")
  target_include_directories(${host} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/include")
  target_compile_options(${host} PRIVATE -fno-exceptions -fno-rtti)
  target_link_libraries(${host} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${host} cusinfo_fixture)
endforeach()
target_link_options(dlopen_host PRIVATE -Wl,--as-needed "${CUSINFO_RUNTIME_FLAGS}")
target_link_options(dlopen_host_bare PRIVATE -Wl,--as-needed)
set(fixture_library "$<TARGET_FILE:cusinfo_fixture>")
add_test(NAME dlopen_host COMMAND dlopen_host "${fixture_library}")
add_test(NAME dlopen_preloaded_runtime COMMAND dlopen_host_bare "${fixture_library}" preload)
add_test(NAME dlopen_without_runtime COMMAND dlopen_host_bare "${fixture_library}" no-runtime)
set_tests_properties(dlopen_host dlopen_preloaded_runtime dlopen_without_runtime PROPERTIES LABELS dlopen)
