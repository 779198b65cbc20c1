// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Prints the record and the key of the libcusinfo.so it was linked with, as
// one line: the 48 record characters, whether byte 48 is zero, the key in hex.
#include <CusInfo.h>

#include <cstdio>

int main()
{
    CUSIF_U8 au8Info[CUSIF_INFO_SIZE];
    CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
    CusInfo* pInfo = CusInfo::GetInstance();
    if (!pInfo->GetCustomerInfo(au8Info, CUSIF_INFO_SIZE) || !pInfo->GetHashKey(au8Key, CUSIF_KEY_SIZE))
    {
        return 1;
    }
    std::printf("%.48s %s ", reinterpret_cast<const char*>(au8Info),
                au8Info[CUSIF_INFO_CHARS] == 0 ? "terminated" : "unterminated");
    for (int i = 0; i < CUSIF_KEY_SIZE; ++i)
    {
        std::printf("%02x", au8Key[i]);
    }
    std::printf("\n");
    return 0;
}
