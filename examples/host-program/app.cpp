// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// A host program: prints the customer-information record.
#include <CusInfo.h>
#include <cstdio>

int main()
{
    CUSIF_U8 au8Info[CUSIF_INFO_SIZE], au8Key[CUSIF_KEY_SIZE];
    CusInfo* pInfo = CusInfo::GetInstance();          // from any thread
    pInfo->GetCustomerInfo(au8Info, CUSIF_INFO_SIZE); // or CUSIF_INFO_CHARS: no zero byte
    pInfo->GetHashKey(au8Key, CUSIF_KEY_SIZE);
    std::printf("%s\n", reinterpret_cast<const char*>(au8Info));
    return 0;
}
