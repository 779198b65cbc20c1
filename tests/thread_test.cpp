// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Many threads at once: first calls of GetInstance() that race each other
// yield one instance, reads give the fixture's bytes, and ThreadSanitizer
// sees no race. The key is also read while another thread rebuilds the
// record, which never touches the key.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "support/Getters.h"

namespace
{
const int kThreads = 8;

// Rounds per thread; CUSINFO_THREAD_ROUNDS lowers it for slow runners.
int Rounds()
{
    const char* pcRounds = std::getenv("CUSINFO_THREAD_ROUNDS");
    return pcRounds != nullptr ? std::atoi(pcRounds) : 20000;
}
const int kRounds = Rounds();

// Runs body(thread index) on kThreads threads at once and waits for them.
template <typename Body> void OnThreads(Body body)
{
    std::atomic<bool> bGo(false);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&, i] {
            while (!bGo.load())
            {
                std::this_thread::yield();
            }
            body(i);
        });
    }
    bGo.store(true);
    for (std::thread& t : threads)
    {
        t.join();
    }
}

// Each round starts with no instance and releases every thread into its
// first GetInstance() at once; each reads the record it was given at once,
// so an instance published before it is built shows (and ThreadSanitizer
// sees a publication without its ordering). Between rounds one thread
// deletes the instance, with the others joined.
TEST(Threads, FirstCallsTogetherMakeOneInstance)
{
    const int iRaceRounds = kRounds / 40 > 0 ? kRounds / 40 : 1;
    int iSplit = 0, iWrongRecord = 0;
    for (int iRound = 0; iRound < iRaceRounds; ++iRound)
    {
        delete CusInfo::m_pInstance;
        ASSERT_EQ(nullptr, CusInfo::m_pInstance);
        CusInfo* apGot[kThreads];
        bool abRecordOk[kThreads];
        OnThreads([&](int i) {
            apGot[i] = CusInfo::GetInstance();
            CUSIF_U8 au8Info[CUSIF_INFO_SIZE];
            abRecordOk[i] = apGot[i]->GetCustomerInfo(au8Info, CUSIF_INFO_SIZE) &&
                            std::memcmp(au8Info, kFixtureRecord, CUSIF_INFO_SIZE) == 0;
        });
        for (int i = 0; i < kThreads; ++i)
        {
            iSplit += (apGot[i] != apGot[0] || apGot[i] != CusInfo::m_pInstance) ? 1 : 0;
            iWrongRecord += abRecordOk[i] ? 0 : 1;
        }
    }
    EXPECT_EQ(0, iSplit) << "threads that got another pointer than the instance, in " << iRaceRounds << " rounds";
    EXPECT_EQ(0, iWrongRecord) << "threads that read another record than the fixture's";
}

TEST(Threads, ReadEverythingTogether)
{
    CusInfo* pInfo = CusInfo::GetInstance(); // the first call, before any thread
    std::atomic<int> iWrong(0);
    OnThreads([&](int) {
        CUSIF_U8 au8Buf[CUSIF_INFO_SIZE];
        for (int r = 0; r < kRounds; ++r)
        {
            CusInfo* p = CusInfo::GetInstance();
            const CUSIF_U8 u8Size = (r & 1) ? CUSIF_INFO_CHARS : CUSIF_INFO_SIZE;
            std::memset(au8Buf, kUntouched, sizeof(au8Buf));
            const bool bRecordOk = p == pInfo && p->GetCustomerInfo(au8Buf, u8Size) &&
                                   std::memcmp(au8Buf, kFixtureRecord, u8Size) == 0 &&
                                   (u8Size == CUSIF_INFO_SIZE || au8Buf[CUSIF_INFO_CHARS] == kUntouched);
            const bool bKeyOk =
                p->GetHashKey(au8Buf, CUSIF_KEY_SIZE) && std::memcmp(au8Buf, kFixtureKey, CUSIF_KEY_SIZE) == 0;
            if (!bRecordOk || !bKeyOk)
            {
                ++iWrong;
            }
        }
    });
    EXPECT_EQ(0, iWrong.load());
}

TEST(Threads, KeyReadsWhileTheRecordIsRebuilt)
{
    CusInfo* pInfo = CusInfo::GetInstance();
    std::atomic<int> iWrong(0);
    std::atomic<bool> bStop(false);
    std::thread rebuilder([&] {
        while (!bStop.load())
        {
            pInfo->initCustomerInfo();
        }
    });
    OnThreads([&](int) {
        CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
        for (int r = 0; r < kRounds; ++r)
        {
            if (!pInfo->GetHashKey(au8Key, CUSIF_KEY_SIZE) || std::memcmp(au8Key, kFixtureKey, CUSIF_KEY_SIZE) != 0)
            {
                ++iWrong;
            }
        }
    });
    bStop.store(true);
    rebuilder.join();
    EXPECT_EQ(0, iWrong.load());
}
} // namespace
