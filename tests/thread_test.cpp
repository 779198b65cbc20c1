// Reads from many threads after the first GetInstance(): every result is the
// fixture's, and ThreadSanitizer sees no race. The key is also read while
// another thread rebuilds the record, which never touches the key.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "support/Fixture.h"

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

TEST(Threads, ReadEverythingTogether)
{
    CusInfo* pInfo = CusInfo::GetInstance(); // the first call, before any thread
    std::atomic<int> iWrong(0);
    OnThreads([&](int) {
        CUSIF_U8 au8Buf[49];
        for (int r = 0; r < kRounds; ++r)
        {
            CusInfo* p = CusInfo::GetInstance();
            const CUSIF_U8 u8Size = (r & 1) ? 48 : 49;
            std::memset(au8Buf, 0xA5, sizeof(au8Buf));
            const bool bRecordOk = p == pInfo && p->GetCustomerInfo(au8Buf, u8Size) &&
                                   std::memcmp(au8Buf, kFixtureRecord, u8Size) == 0 &&
                                   (u8Size == 49 || au8Buf[48] == 0xA5);
            const bool bKeyOk = p->GetHashKey(au8Buf, 16) && std::memcmp(au8Buf, kFixtureKey, 16) == 0;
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
        CUSIF_U8 au8Key[16];
        for (int r = 0; r < kRounds; ++r)
        {
            if (!pInfo->GetHashKey(au8Key, 16) || std::memcmp(au8Key, kFixtureKey, 16) != 0)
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
