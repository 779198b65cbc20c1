// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
#include "ReadLoops.h"

#include <cstddef>
#include <cstring>

namespace
{
// Defines loops that repeat one library read or one plain memory copy, and a table that ties each
// loop to its name, its baseline and its target ratios. A caller looks an entry up by name or
// walks the table, then runs the loop through the entry's function pointer. The loops write to the
// caller's buffer, which needs room for 49 bytes.
typedef void* (*CopyFn)(void*, const void*, std::size_t);
CopyFn volatile s_pfnBareCopy = &std::memcpy;
// The largest copy below takes 49 bytes, so 64 covers them all.
alignas(8) const CUSIF_U8 s_au8Source[64] = {0};
// Set during static initialisation, so the held loops time neither the creation nor the lookup of
// the instance.
CusInfo* const s_pHeld = CusInfo::GetInstance();
} // namespace

// C linkage keeps the symbol equal to the name in the table, and noinline keeps it a separate
// function. A count of zero or less runs nothing.
#define CUSINFO_LOOP(name, body)                                                  \
    extern "C" __attribute__((noinline)) void name(CUSIF_U8* pu8Buf, long lCount) \
    {                                                                             \
        for (long l = 0; l < lCount; ++l)                                         \
        {                                                                         \
            body;                                                                 \
        }                                                                         \
    }

CUSINFO_LOOP(held_info_49, s_pHeld->GetCustomerInfo(pu8Buf, CUSIF_INFO_SIZE))
CUSINFO_LOOP(held_info_48, s_pHeld->GetCustomerInfo(pu8Buf, CUSIF_INFO_CHARS))
CUSINFO_LOOP(instance_info_49, CusInfo::GetInstance()->GetCustomerInfo(pu8Buf, CUSIF_INFO_SIZE))
CUSINFO_LOOP(held_key_16, s_pHeld->GetHashKey(pu8Buf, CUSIF_KEY_SIZE))
CUSINFO_LOOP(bare_copy_49, s_pfnBareCopy(pu8Buf, s_au8Source, CUSIF_INFO_SIZE))
CUSINFO_LOOP(bare_copy_48, s_pfnBareCopy(pu8Buf, s_au8Source, CUSIF_INFO_CHARS))
CUSINFO_LOOP(bare_copy_16, s_pfnBareCopy(pu8Buf, s_au8Source, CUSIF_KEY_SIZE))

const ReadLoop g_aReadLoops[] = {
    {"held_info_49", "bare_copy_49", "held pointer, GetCustomerInfo(buf, 49)", 1.85, 0.85, held_info_49},
    {"held_info_48", "bare_copy_48", "held pointer, GetCustomerInfo(buf, 48)", 1.85, 0.85, held_info_48},
    {"instance_info_49", "bare_copy_49", "GetInstance()->GetCustomerInfo(buf, 49)", 2.25, 1.0, instance_info_49},
    {"held_key_16", "bare_copy_16", "held pointer, GetHashKey(buf, 16)", 1.1, 0.65, held_key_16},
    {"bare_copy_49", "", "bare copy of 49 bytes", 0, 0, bare_copy_49},
    {"bare_copy_48", "", "bare copy of 48 bytes", 0, 0, bare_copy_48},
    {"bare_copy_16", "", "bare copy of 16 bytes", 0, 0, bare_copy_16},
};
// Computed here because the header declares the array without a bound, so sizeof fails elsewhere.
const int g_iReadLoops = sizeof(g_aReadLoops) / sizeof(g_aReadLoops[0]);

// Compares whole names, case included; pcName must not be null.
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
