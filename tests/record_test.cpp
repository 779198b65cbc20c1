// The record and the key as a host program reads them: content, sizes 48 and
// 49, the bytes around the copy, and destinations at every alignment.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/Fixture.h"

namespace
{
const CUSIF_U8 kUntouched = 0xA5;

std::string Bytes(const CUSIF_U8* pu8, size_t n)
{
    return std::string(reinterpret_cast<const char*>(pu8), n);
}

// Copies the record (or the key) to offset iOffset of a guarded buffer and
// checks the copy and that nothing around it changed.
struct CopyCase
{
    const char* pcName;
    CUSIF_U8 u8Size;
    bool bKey;
};

const CopyCase kCopyCases[] = {
    {"record without terminator", 48, false},
    {"record with terminator", 49, false},
    {"hash key", 16, true},
};

TEST(Record, CopiesExactlyTheRequestedBytesAtEveryAlignment)
{
    CusInfo* pInfo = CusInfo::GetInstance();
    for (const CopyCase& c : kCopyCases)
    {
        for (int iOffset = 0; iOffset < 8; ++iOffset)
        {
            SCOPED_TRACE(std::string(c.pcName) + ", offset " + std::to_string(iOffset));
            alignas(8) CUSIF_U8 au8Buf[80];
            std::memset(au8Buf, kUntouched, sizeof(au8Buf));
            CUSIF_U8* pu8Dst = au8Buf + 8 + iOffset;
            const bool bOk = c.bKey ? pInfo->GetHashKey(pu8Dst, c.u8Size)
                                    : pInfo->GetCustomerInfo(pu8Dst, c.u8Size);
            EXPECT_TRUE(bOk);
            const CUSIF_U8* pu8Want = c.bKey ? kFixtureKey : kFixtureRecord;
            EXPECT_EQ(Bytes(pu8Want, c.u8Size), Bytes(pu8Dst, c.u8Size));
            for (size_t i = 0; i < sizeof(au8Buf); ++i)
            {
                if (au8Buf + i < pu8Dst || au8Buf + i >= pu8Dst + c.u8Size)
                {
                    ASSERT_EQ(kUntouched, au8Buf[i]) << "byte " << i << " outside the copy was written";
                }
            }
        }
    }
}

TEST(Record, HasTheFixedLayout)
{
    CUSIF_U8 au8Info[49];
    ASSERT_TRUE(CusInfo::GetInstance()->GetCustomerInfo(au8Info, 49));
    EXPECT_EQ("0ABC", Bytes(au8Info + 0, 4)) << "lower-case input, leading zero";
    EXPECT_EQ("0000", Bytes(au8Info + 4, 4)) << "the value 0, given as an integer";
    EXPECT_EQ("DEAD", Bytes(au8Info + 8, 4)) << "integer input, digits above nine";
    EXPECT_EQ("0000", Bytes(au8Info + 12, 4));
    EXPECT_EQ("A B  C D", Bytes(au8Info + 16, 8));
    EXPECT_EQ("say \"hi\"", Bytes(au8Info + 24, 8));
    EXPECT_EQ("C:\\dir\\x", Bytes(au8Info + 32, 8));
    EXPECT_EQ("${x};[@]", Bytes(au8Info + 40, 8));
    EXPECT_EQ(0, au8Info[48]);
}

TEST(Record, InitRebuildsEveryByteIdentically)
{
    CusInfo* pInfo = CusInfo::GetInstance();
    // The instance is exactly the record: scribble over all of it first.
    std::memset(static_cast<void*>(pInfo), 0xEE, sizeof(CusInfo));
    for (int iRound = 0; iRound < 3; ++iRound)
    {
        EXPECT_TRUE(pInfo->initCustomerInfo());
        CUSIF_U8 au8Info[49];
        ASSERT_TRUE(pInfo->GetCustomerInfo(au8Info, 49));
        EXPECT_EQ(Bytes(kFixtureRecord, 49), Bytes(au8Info, 49)) << "round " << iRound;
    }
}

} // namespace
