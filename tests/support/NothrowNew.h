// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The library takes its allocator from the host. A test program linked with
// support/NothrowNew.cpp supplies the nothrow operator new itself, so it can
// count the library's allocations and make them fail.
#ifndef CUSINFO_TESTS_NOTHROW_NEW_H
#define CUSINFO_TESTS_NOTHROW_NEW_H

extern bool g_bFailNothrowNew; // while set, the nothrow new returns null
extern int g_iNothrowNews;     // nothrow allocations so far

#endif
