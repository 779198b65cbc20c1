// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// What the library built from tests/provisioning/fixture.json must hand out.
// The file is chosen to expose faults: lower-case hex that must come out upper
// case, a leading zero, the value 0, the integer form, blanks, quotes,
// backslashes and characters that CMake or C would mangle, and a key with zero
// bytes at the start, the middle and the end.
#ifndef CUSINFO_TESTS_FIXTURE_H
#define CUSINFO_TESTS_FIXTURE_H

#include <CusInfo.h>

// "0x0abc", 0, 57005 (0xDEAD), "0000", then the four text fields and a zero.
static const CUSIF_U8 kFixtureRecord[CUSIF_INFO_SIZE] = "0ABC0000DEAD0000A B  C Dsay \"hi\"C:\\dir\\x${x};[@]";

static const CUSIF_U8 kFixtureKey[CUSIF_KEY_SIZE] = {0x00, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x00,
                                                     0xff, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x00};

#endif
