#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The alignment tests cover every build type: None (no flags at all) and
# each type CMake knows flags for in this build tree (CMAKE_CXX_FLAGS_<TYPE>
# in its cache), each one buffers_strict_alignment_<type> test.
#   check-types.sh BUILD_DIR CTEST
set -u
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
build=$1 ctest=$2
known=$( (echo NONE; sed -n 's/^CMAKE_CXX_FLAGS_\([A-Z0-9_]*\):[A-Z]*=.*/\1/p' "$build/CMakeCache.txt") | sort | xargs)
listing=""
capture listing "the tests of $build" "$ctest" --test-dir "$build" -N -L alignment
tested=$(sed -n 's/^ *Test *#[0-9]*: buffers_strict_alignment_\(.*\)$/\1/p' <<<"$listing" | tr '[:lower:]' '[:upper:]' | sort | xargs)
expect "a buffers_strict_alignment test for each build type" "$known" "$tested"
finish
