// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The two getters as one table, with what a valid call copies from the
// fixture library and the exact lines of each broken contract (the pinned
// lines, from tests/support/PinnedLines.cmake), so every test that calls "a
// getter" walks the same cases.
#ifndef CUSINFO_TESTS_GETTERS_H
#define CUSINFO_TESTS_GETTERS_H

#include <CusInfo.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "PinnedLines.h" /* generated from support/PinnedLines.cmake */
#include "support/Fixture.h"

// Written into buffers before a call, to see which bytes the call wrote.
inline constexpr CUSIF_U8 kUntouched = 0xA5;

// The bytes at pu8 as a string, so failures print them.
inline std::string Bytes(const CUSIF_U8* pu8, std::size_t n)
{
    return std::string(reinterpret_cast<const char*>(pu8), n);
}

struct Getter
{
    const char* pcName;
    bool (CusInfo::*pfnGet)(CUSIF_U8*, CUSIF_U8);
    const CUSIF_U8* pu8Data; // what a valid call copies
    int iSizeA, iSizeB;      // the valid sizes
    const PinnedLine& size;  // what a wrong size prints
    const PinnedLine& null;  // what a null buffer of a valid size prints
};

inline const Getter kGetters[] = {
    {"GetCustomerInfo", &CusInfo::GetCustomerInfo, kFixtureRecord, CUSIF_INFO_CHARS, CUSIF_INFO_SIZE, kPinnedInfoSize,
     kPinnedInfoNull},
    {"GetHashKey", &CusInfo::GetHashKey, kFixtureKey, CUSIF_KEY_SIZE, CUSIF_KEY_SIZE, kPinnedKeySize, kPinnedKeyNull},
};

inline const Getter& kInfoGetter = kGetters[0];
inline const Getter& kKeyGetter = kGetters[1];

// What a valid call of g with its full size copies out of pInfo.
inline std::string Read(CusInfo* pInfo, const Getter& g)
{
    CUSIF_U8 au8Buf[CUSIF_INFO_SIZE];
    EXPECT_TRUE((pInfo->*g.pfnGet)(au8Buf, static_cast<CUSIF_U8>(g.iSizeB)));
    return Bytes(au8Buf, g.iSizeB);
}

// What a broken contract prints, exactly: its message line, if it has one,
// then the assertion line.
inline std::string ContractLines(const PinnedLine& pinned)
{
    const std::string message = pinned.pcMessage[0] ? std::string(pinned.pcMessage) + "\n" : "";
    return message + "ASSERT FAIL: " + kPinnedFile + " " + pinned.pcFunction + " " + std::to_string(pinned.iLine) +
           "\n";
}

#endif
