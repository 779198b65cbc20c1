// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Google Benchmark timings of the same read loops (wall-clock figures; the
// instruction counts from callgrind are the repeatable ones).
#include <benchmark/benchmark.h>

#include "ReadLoops.h"

int main(int argc, char** argv)
{
    static CUSIF_U8 s_au8Buf[64];
    for (int i = 0; i < g_iReadLoops; ++i)
    {
        const ReadLoop* pLoop = &g_aReadLoops[i];
        benchmark::RegisterBenchmark(pLoop->pcName, [pLoop](benchmark::State& state) {
            while (state.KeepRunningBatch(1000))
            {
                pLoop->pfnLoop(s_au8Buf, 1000);
            }
        });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
