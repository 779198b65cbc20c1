// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The two getters as one table, with what a valid call copies from the
// fixture library and the exact lines of each broken contract, so every test
// that calls "a getter" walks the same cases.
#ifndef CUSINFO_TESTS_GETTERS_H
#define CUSINFO_TESTS_GETTERS_H

#include <CusInfo.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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
    const char* pcSizeError;
    int iSizeLine;
    const char* pcNullError;
    int iNullLine;
    const char* pcFunction;
};

inline const Getter kGetters[] = {
    {"GetCustomerInfo", &CusInfo::GetCustomerInfo, kFixtureRecord, CUSIF_INFO_CHARS, CUSIF_INFO_SIZE,
     "Error,  GetCustomerInfo, size error ...", 102, "Error,  GetCustomerInfo, pu8Info = NULL ...", 109,
     "bool CusInfo::GetCustomerInfo(CUSIF_U8*, CUSIF_U8)"},
    {"GetHashKey", &CusInfo::GetHashKey, kFixtureKey, CUSIF_KEY_SIZE, CUSIF_KEY_SIZE,
     "Error,  GetHashKey, size error ...", 122, "Error,  GetHashKey, pu8Key = NULL ...", 129,
     "bool CusInfo::GetHashKey(CUSIF_U8*, CUSIF_U8)"},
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

// The assertion line of a failed check, exactly as the library prints it.
inline std::string AssertLine(const char* pcFunction, int iLine)
{
    return std::string("ASSERT FAIL: ./src/CusInfo.cpp ") + pcFunction + " " + std::to_string(iLine) + "\n";
}

#endif
