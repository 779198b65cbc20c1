// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Compiled as C++98 with -pedantic -Werror: host programs of that age must be
// able to include the public header and use every operation.
#include <CusInfo.h>

bool UsesEveryOperation()
{
    CUSIF_U8 au8Info[CUSIF_INFO_SIZE];
    CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
    CusInfo* pInfo = CusInfo::GetInstance();
    return pInfo == CusInfo::m_pInstance && pInfo->initCustomerInfo() &&
           pInfo->GetCustomerInfo(au8Info, CUSIF_INFO_SIZE) && pInfo->GetHashKey(au8Key, CUSIF_KEY_SIZE);
}
