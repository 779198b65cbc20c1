// Runs one read loop a given number of times, for callgrind to count:
//   read_count <loop> <count>     read_count --list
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
            std::printf("%s %s\n", g_aReadLoops[i].pcName, g_aReadLoops[i].pcBare);
        }
        return 0;
    }
    const ReadLoop* pLoop = argc == 3 ? FindReadLoop(argv[1]) : nullptr;
    if (pLoop == nullptr)
    {
        std::fputs("usage: read_count <loop> <count> | --list\n", stderr);
        return 2;
    }
    static CUSIF_U8 s_au8Buf[64];
    pLoop->pfnLoop(s_au8Buf, std::atol(argv[2]));
    return 0;
}
