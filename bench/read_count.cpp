// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Runs one read loop a given number of times, for an instruction counter,
// into a buffer at a given offset from 8-byte alignment (default 0):
//   read_count <loop> <count> [offset]
//   read_count --list     name, bare copy, host and MIPS targets, label
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ReadLoops.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
    {
        for (int i = 0; i < g_iReadLoops; ++i)
        {
            const ReadLoop& r = g_aReadLoops[i];
            std::printf("%s\t%s\t%.2f\t%.2f\t%s\n", r.pcName, r.pcBare[0] ? r.pcBare : "-", r.dHostTarget,
                        r.dMipsTarget, r.pcLabel);
        }
        return 0;
    }
    const ReadLoop* pLoop = (argc == 3 || argc == 4) ? FindReadLoop(argv[1]) : nullptr;
    const int iOffset = argc == 4 ? std::atoi(argv[3]) : 0;
    if (pLoop == nullptr || iOffset < 0 || iOffset > 7)
    {
        std::fputs("usage: read_count <loop> <count> [offset 0-7] | --list\n", stderr);
        return 2;
    }
    alignas(8) static CUSIF_U8 s_au8Buf[72];
    pLoop->pfnLoop(s_au8Buf + iOffset, std::atol(argv[2]));
    return 0;
}
