// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The library takes its allocator from the host. This program supplies the
// nothrow operator new (support/NothrowNew.cpp), so it can count the
// library's allocations and make one fail.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "support/ChildProcess.h"
#include "support/Getters.h"
#include "support/NothrowNew.h"

namespace
{
// What the child saw of m_pInstance while abort() was raising SIGABRT.
volatile int* s_piInstanceAtAbort = nullptr;

void RecordInstanceAtAbort(int) { *s_piInstanceAtAbort = (CusInfo::m_pInstance == nullptr) ? 0 : 1; }

TEST(Allocation, FailurePrintsOneLineAndAbortsWithNoInstance)
{
    s_piInstanceAtAbort = reinterpret_cast<volatile int*>(SharedPage());
    *s_piInstanceAtAbort = -1;
    const ChildResult r = RunInChild([] {
        std::signal(SIGABRT, RecordInstanceAtAbort);
        g_bFailNothrowNew = true;
        CusInfo::GetInstance();
        std::fputs("GetInstance returned\n", stdout);
    });
    EXPECT_EQ(SIGABRT, r.iSignal);
    EXPECT_EQ(ContractLines(kPinnedAllocation), r.output);
    EXPECT_EQ(0, *s_piInstanceAtAbort) << "-1: no abort seen; 1: m_pInstance was set";
}

// In a process that never deletes the instance, the library allocates once.
// Counted from right before its first call: the test framework may have
// used the nothrow new already.
TEST(Allocation, OnceInTheLifeOfAProcess)
{
    const ChildResult r = RunInChild([] {
        const int iAtStart = g_iNothrowNews;
        CUSIF_U8 au8Buf[CUSIF_INFO_SIZE];
        for (int i = 0; i < 1000; ++i)
        {
            CusInfo* pInfo = CusInfo::GetInstance();
            pInfo->GetCustomerInfo(au8Buf, CUSIF_INFO_SIZE);
            pInfo->GetCustomerInfo(au8Buf, CUSIF_INFO_CHARS);
            pInfo->GetHashKey(au8Buf, CUSIF_KEY_SIZE);
        }
        std::printf("%d\n", g_iNothrowNews - iAtStart);
    });
    EXPECT_EQ(0, r.iSignal);
    EXPECT_EQ("1\n", r.output) << "nothrow allocations by 1000 rounds of first call and reads";
}
} // namespace
