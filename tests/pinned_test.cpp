// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Each pinned line on its own: every broken contract prints exactly its
// lines from tests/support/PinnedLines.cmake and aborts, so an edit that
// moves one line of src/CusInfo.cpp fails that line's case, whatever the
// others do.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/ChildProcess.h"
#include "support/Getters.h"
#include "support/NothrowNew.h"

namespace
{
struct PinnedCase
{
    const PinnedLine& pinned;
    void (*pfnBreak)(); // breaks the contract that prints the pinned line
};

CUSIF_U8 s_au8Buf[256];

const PinnedCase kCases[] = {
    {kPinnedAllocation,
     [] {
         g_bFailNothrowNew = true;
         CusInfo::GetInstance();
     }},
    {kPinnedInfoSize, [] { CusInfo::GetInstance()->GetCustomerInfo(s_au8Buf, CUSIF_INFO_SIZE + 1); }},
    {kPinnedInfoNull, [] { CusInfo::GetInstance()->GetCustomerInfo(nullptr, CUSIF_INFO_CHARS); }},
    {kPinnedKeySize, [] { CusInfo::GetInstance()->GetHashKey(s_au8Buf, CUSIF_KEY_SIZE - 1); }},
    {kPinnedKeyNull, [] { CusInfo::GetInstance()->GetHashKey(nullptr, CUSIF_KEY_SIZE); }},
};

class PinnedLines : public ::testing::TestWithParam<PinnedCase>
{};

TEST_P(PinnedLines, PrintsItsLinesAndAborts)
{
    const ChildResult r = RunInChild(GetParam().pfnBreak);
    EXPECT_EQ(SIGABRT, r.iSignal);
    EXPECT_EQ(ContractLines(GetParam().pinned), r.output);
}

INSTANTIATE_TEST_SUITE_P(Line, PinnedLines, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PinnedCase>& info) {
                             return std::string(info.param.pinned.pcCase) + std::to_string(info.param.pinned.iLine);
                         });
} // namespace
