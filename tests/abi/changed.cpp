// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// A libcusinfo.so with one real ABI change, for the ABI check to catch:
// CUSINFO_ABI_CHANGE_size gives the class another size, CUSINFO_ABI_CHANGE_export
// adds an exported operation.
typedef unsigned char CUSIF_U8;

class __attribute__((visibility("default"))) CusInfo
{
public:
    static CusInfo* m_pInstance;
    static CusInfo* GetInstance();
    CusInfo();
    ~CusInfo();
    bool initCustomerInfo();
    bool GetCustomerInfo(CUSIF_U8* pu8Info, CUSIF_U8 u8Size);
    bool GetHashKey(CUSIF_U8* pu8Key, CUSIF_U8 u8Size);
#if defined(CUSINFO_ABI_CHANGE_export)
    bool GetSerial(CUSIF_U8* pu8Serial, CUSIF_U8 u8Size);
#endif

private:
#if defined(CUSINFO_ABI_CHANGE_size)
    CUSIF_U8 m_au8CustomerInfo[50];
#else
    CUSIF_U8 m_au8CustomerInfo[49];
#endif
};

CusInfo* CusInfo::m_pInstance = 0;
CusInfo* CusInfo::GetInstance() { return m_pInstance; }
CusInfo::CusInfo() { m_au8CustomerInfo[0] = 0; }
CusInfo::~CusInfo() { m_pInstance = 0; }
bool CusInfo::initCustomerInfo() { return true; }
bool CusInfo::GetCustomerInfo(CUSIF_U8*, CUSIF_U8) { return true; }
bool CusInfo::GetHashKey(CUSIF_U8*, CUSIF_U8) { return true; }
#if defined(CUSINFO_ABI_CHANGE_export)
bool CusInfo::GetSerial(CUSIF_U8*, CUSIF_U8) { return true; }
#endif
