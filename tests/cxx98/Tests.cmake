# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Host programs of the C++98 era must be able to include the header.
add_library(cusinfo_cxx98_header_check OBJECT "${CMAKE_CURRENT_LIST_DIR}/header_check.cpp")
target_include_directories(cusinfo_cxx98_header_check PRIVATE "${PROJECT_SOURCE_DIR}/include")
set_target_properties(cusinfo_cxx98_header_check PROPERTIES CXX_STANDARD 98 CXX_EXTENSIONS OFF)
target_compile_options(cusinfo_cxx98_header_check PRIVATE -pedantic -Wall -Wextra -Werror)
