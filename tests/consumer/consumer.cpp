// Prints the record and the key of the libcusinfo.so it was linked with, as
// one line: the 48 record characters, whether byte 48 is zero, the key in hex.
#include <CusInfo.h>

#include <cstdio>

int main()
{
    CUSIF_U8 au8Info[49];
    CUSIF_U8 au8Key[16];
    CusInfo* pInfo = CusInfo::GetInstance();
    if (!pInfo->GetCustomerInfo(au8Info, 49) || !pInfo->GetHashKey(au8Key, 16))
    {
        return 1;
    }
    std::printf("%.48s %s ", reinterpret_cast<const char*>(au8Info), au8Info[48] == 0 ? "terminated" : "unterminated");
    for (int i = 0; i < 16; ++i)
    {
        std::printf("%02x", au8Key[i]);
    }
    std::printf("\n");
    return 0;
}
