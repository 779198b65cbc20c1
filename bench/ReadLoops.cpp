#include "ReadLoops.h"

#include <cstddef>
#include <cstring>

namespace
{
typedef void* (*CopyFn)(void*, const void*, std::size_t);
CopyFn volatile s_pfnBareCopy = &std::memcpy;
const CUSIF_U8 s_au8Source[64] = {0};
CusInfo* const s_pHeld = CusInfo::GetInstance();
} // namespace

#define CUSINFO_LOOP(name, body)                                                                   \
    extern "C" __attribute__((noinline)) void name(CUSIF_U8* pu8Buf, long lCount)                 \
    {                                                                                              \
        for (long l = 0; l < lCount; ++l)                                                          \
        {                                                                                          \
            body;                                                                                  \
        }                                                                                          \
    }

CUSINFO_LOOP(held_info_49, s_pHeld->GetCustomerInfo(pu8Buf, 49))
CUSINFO_LOOP(held_info_48, s_pHeld->GetCustomerInfo(pu8Buf, 48))
CUSINFO_LOOP(instance_info_49, CusInfo::GetInstance()->GetCustomerInfo(pu8Buf, 49))
CUSINFO_LOOP(held_key_16, s_pHeld->GetHashKey(pu8Buf, 16))
CUSINFO_LOOP(bare_copy_49, s_pfnBareCopy(pu8Buf, s_au8Source, 49))
CUSINFO_LOOP(bare_copy_48, s_pfnBareCopy(pu8Buf, s_au8Source, 48))
CUSINFO_LOOP(bare_copy_16, s_pfnBareCopy(pu8Buf, s_au8Source, 16))

const ReadLoop g_aReadLoops[] = {
    {"held_info_49", "bare_copy_49", held_info_49},
    {"held_info_48", "bare_copy_48", held_info_48},
    {"instance_info_49", "bare_copy_49", instance_info_49},
    {"held_key_16", "bare_copy_16", held_key_16},
    {"bare_copy_49", "", bare_copy_49},
    {"bare_copy_48", "", bare_copy_48},
    {"bare_copy_16", "", bare_copy_16},
};
const int g_iReadLoops = sizeof(g_aReadLoops) / sizeof(g_aReadLoops[0]);

const ReadLoop* FindReadLoop(const char* pcName)
{
    for (int i = 0; i < g_iReadLoops; ++i)
    {
        if (std::strcmp(g_aReadLoops[i].pcName, pcName) == 0)
        {
            return &g_aReadLoops[i];
        }
    }
    return nullptr;
}
