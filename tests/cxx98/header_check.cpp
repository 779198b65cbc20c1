// Compiled as C++98 with -pedantic -Werror: host programs of that age must be
// able to include the public header and use every operation.
#include <CusInfo.h>

bool UsesEveryOperation()
{
    CUSIF_U8 au8Info[49];
    CUSIF_U8 au8Key[16];
    CusInfo* pInfo = CusInfo::GetInstance();
    return pInfo == CusInfo::m_pInstance && pInfo->initCustomerInfo() &&
           pInfo->GetCustomerInfo(au8Info, 49) && pInfo->GetHashKey(au8Key, 16);
}
