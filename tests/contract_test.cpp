// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Every size from 0 to 255, with and without a buffer, for both getters: a
// valid call copies and returns; any other prints exactly its two lines on
// standard output and aborts without touching the caller's buffer.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "support/ChildProcess.h"
#include "support/Getters.h"

// Set by a child to make abort() return (support/ReturningAbort.cpp).
extern volatile bool g_bAbortReturns;

namespace
{
// What standard output must hold after the call; empty for a valid call.
std::string ExpectedOutput(const Getter& g, int iSize, bool bNull)
{
    if (iSize != g.iSizeA && iSize != g.iSizeB)
    {
        return ContractLines(g.size);
    }
    if (bNull)
    {
        return ContractLines(g.null);
    }
    return "";
}

class ContractSweep : public ::testing::TestWithParam<Getter>
{};

TEST_P(ContractSweep, EverySizeWithAndWithoutABuffer)
{
    const Getter& g = GetParam();
    CusInfo* pInfo = CusInfo::GetInstance();
    CUSIF_U8* pu8Buf = SharedPage();
    for (int iSize = 0; iSize <= 255; ++iSize)
    {
        for (bool bNull : {false, true})
        {
            SCOPED_TRACE(std::string(g.pcName) + " size " + std::to_string(iSize) + (bNull ? " null" : ""));
            std::memset(pu8Buf, kUntouched, 256);
            CUSIF_U8* pu8Arg = bNull ? nullptr : pu8Buf;
            const ChildResult r = RunInChild([&] { (pInfo->*g.pfnGet)(pu8Arg, static_cast<CUSIF_U8>(iSize)); });
            const std::string want = ExpectedOutput(g, iSize, bNull);
            ASSERT_EQ(want, r.output);
            const bool bValid = want.empty();
            ASSERT_EQ(bValid ? 0 : SIGABRT, r.iSignal);
            const int iCopied = bValid ? iSize : 0;
            ASSERT_EQ(0, std::memcmp(pu8Buf, g.pu8Data, iCopied));
            for (int i = iCopied; i < 256; ++i)
            {
                ASSERT_EQ(kUntouched, pu8Buf[i]) << "byte " << i << " written";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Getters, ContractSweep, ::testing::ValuesIn(kGetters),
                         [](const ::testing::TestParamInfo<Getter>& info) { return std::string(info.param.pcName); });

// Standard output is a pipe here, so fully buffered: a message line still
// queued when the process aborts would be lost without the flush.
TEST(ContractOutput, ReachesAPipeEvenWithEarlierTextBuffered)
{
    const ChildResult r = RunInChild([] {
        std::fputs("host text before the failure\n", stdout);
        CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
        CusInfo::GetInstance()->GetHashKey(au8Key, 15);
    });
    EXPECT_EQ(SIGABRT, r.iSignal);
    EXPECT_EQ("host text before the failure\n" + ContractLines(kPinnedKeySize), r.output);
}

// A broken contract never returns, not even when the host's abort() does:
// the process ends on the trap after it, having printed its lines once.
TEST(ContractOutput, EndsTheProcessWhenAbortReturns)
{
    const ChildResult r = RunInChild([] {
        g_bAbortReturns = true;
        CusInfo::GetInstance()->GetCustomerInfo(nullptr, CUSIF_INFO_SIZE);
        std::fputs("GetCustomerInfo returned\n", stdout);
    });
    EXPECT_TRUE(r.iSignal == SIGILL || r.iSignal == SIGTRAP) << "signal " << r.iSignal;
    EXPECT_EQ(ContractLines(kPinnedInfoNull) + "abort returned\n", r.output);
}
} // namespace
