// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The record and the key as a host program reads them: content, sizes 48 and
// 49, the bytes around the copy, destinations at every alignment, and an
// instance that a host built at an address that is not word-aligned.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "support/Getters.h"

namespace
{
// Calls getter g on pInfo into offset iOffset of a guarded buffer and checks
// the copy and that nothing around it changed.
void ExpectGuardedCopy(CusInfo* pInfo, const Getter& g, int iSize, int iOffset)
{
    SCOPED_TRACE(std::string(g.pcName) + " size " + std::to_string(iSize) + ", offset " + std::to_string(iOffset));
    alignas(8) CUSIF_U8 au8Buf[80];
    std::memset(au8Buf, kUntouched, sizeof(au8Buf));
    CUSIF_U8* pu8Dst = au8Buf + 8 + iOffset;
    EXPECT_TRUE((pInfo->*g.pfnGet)(pu8Dst, static_cast<CUSIF_U8>(iSize)));
    EXPECT_EQ(Bytes(g.pu8Data, iSize), Bytes(pu8Dst, iSize));
    for (size_t i = 0; i < sizeof(au8Buf); ++i)
    {
        if (au8Buf + i < pu8Dst || au8Buf + i >= pu8Dst + iSize)
        {
            ASSERT_EQ(kUntouched, au8Buf[i]) << "byte " << i << " outside the copy was written";
        }
    }
}

TEST(Record, CopiesExactlyTheRequestedBytesAtEveryAlignment)
{
    CusInfo* pInfo = CusInfo::GetInstance();
    for (const Getter& g : kGetters)
    {
        for (int iSize : {g.iSizeA, g.iSizeB})
        {
            for (int iOffset = 0; iOffset < 8; ++iOffset)
            {
                ExpectGuardedCopy(pInfo, g, iSize, iOffset);
            }
        }
    }
}

// The constructor is public, so a host may build an object anywhere: reads
// from one at every alignment give the same bytes as from the instance.
TEST(Record, ReadsFromAnInstanceAtAnyAddress)
{
    CusInfo* pInstance = CusInfo::GetInstance();
    for (int iAt = 0; iAt < 8; ++iAt)
    {
        alignas(8) unsigned char au8Storage[sizeof(CusInfo) + 8];
        CusInfo* pHostBuilt = new (au8Storage + iAt) CusInfo();
        for (const Getter& g : kGetters)
        {
            for (int iSize : {g.iSizeA, g.iSizeB})
            {
                for (int iOffset = 0; iOffset < 4; ++iOffset)
                {
                    SCOPED_TRACE("object at offset " + std::to_string(iAt));
                    ExpectGuardedCopy(pHostBuilt, g, iSize, iOffset);
                }
            }
        }
        pHostBuilt->~CusInfo(); // clears m_pInstance, as any destructor does
    }
    delete pInstance;
}

TEST(Record, HasTheFixedLayout)
{
    CUSIF_U8 au8Info[CUSIF_INFO_SIZE];
    ASSERT_TRUE(CusInfo::GetInstance()->GetCustomerInfo(au8Info, CUSIF_INFO_SIZE));
    EXPECT_EQ("0ABC", Bytes(au8Info + 0, 4)) << "lower-case input, leading zero";
    EXPECT_EQ("0000", Bytes(au8Info + 4, 4)) << "the value 0, given as an integer";
    EXPECT_EQ("DEAD", Bytes(au8Info + 8, 4)) << "integer input, digits above nine";
    EXPECT_EQ("0000", Bytes(au8Info + 12, 4));
    EXPECT_EQ("A B  C D", Bytes(au8Info + 16, 8));
    EXPECT_EQ("say \"hi\"", Bytes(au8Info + 24, 8));
    EXPECT_EQ("C:\\dir\\x", Bytes(au8Info + 32, 8));
    EXPECT_EQ("${x};[@]", Bytes(au8Info + 40, 8));
    EXPECT_EQ(0, au8Info[CUSIF_INFO_CHARS]);
}

TEST(Record, InitRebuildsEveryByteIdentically)
{
    CusInfo* pInfo = CusInfo::GetInstance();
    // The instance is exactly the record: scribble over all of it first.
    std::memset(static_cast<void*>(pInfo), 0xEE, sizeof(CusInfo));
    for (int iRound = 0; iRound < 3; ++iRound)
    {
        EXPECT_TRUE(pInfo->initCustomerInfo());
        CUSIF_U8 au8Info[CUSIF_INFO_SIZE];
        ASSERT_TRUE(pInfo->GetCustomerInfo(au8Info, CUSIF_INFO_SIZE));
        EXPECT_EQ(Bytes(kFixtureRecord, CUSIF_INFO_SIZE), Bytes(au8Info, CUSIF_INFO_SIZE)) << "round " << iRound;
    }
}

} // namespace
