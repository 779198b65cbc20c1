/*
 * CusInfo.cpp - the customer-information provider behind libcusinfo.so.
 *
 * One CusInfo instance holds the 49-byte record, built once from values
 * provisioned at build time; the hash key stays in read-only data.
 */

#include "CusInfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <new>

#include "CusInfoProvisioning.h" /* generated in the build tree */

namespace
{
/* Prints the assertion line and aborts. stdout is flushed first: abort()
   does not flush stdio, and a piped or logged stdout is fully buffered. */
__attribute__((noreturn, noinline, cold)) void
CusInfoAssertFail(const char* pcFile, const char* pcFunction, int iLine)
{
    (void)printf("ASSERT FAIL: %s %s %d\n", pcFile, pcFunction, iLine);
    (void)fflush(stdout);
    abort();
}
} // namespace

/* Fatal contract check: prints the file, function and line, then aborts. */
#define CUSIF_ASSERT(cond) \
    ((cond) ? (void)0 : CusInfoAssertFail(__FILE__, __PRETTY_FUNCTION__, __LINE__))

/* Null until the first GetInstance(); constant-initialised, no load code. */
CusInfo* CusInfo::m_pInstance = NULL;

/* Creates the instance on first use; later calls only return it. */
CusInfo* CusInfo::GetInstance()
{
    if (m_pInstance == NULL)
    {
        CusInfo* pInstance = new (std::nothrow) CusInfo();
        CUSIF_ASSERT(pInstance != NULL);
        m_pInstance = pInstance;
    }
    return m_pInstance;
}

/* Builds the record; the result of initCustomerInfo() is always true. */
CusInfo::CusInfo() { (void)initCustomerInfo(); }

/* Returns the library to "no instance"; frees nothing, compares nothing. */
CusInfo::~CusInfo() { m_pInstance = NULL; }

namespace
{
typedef unsigned short CUSIF_U16;
const CUSIF_U8 CUSIF_INFO_CHARS = 48; /* record without its terminator */
const CUSIF_U8 CUSIF_INFO_SIZE = 49;  /* record with its terminator */
const CUSIF_U8 CUSIF_KEY_SIZE = 16;
static_assert(sizeof(CusInfo) == CUSIF_INFO_SIZE, "an instance is exactly the record");

/* The record's inputs, from the provisioning header: numbers and raw bytes. */
const char s_acHexDigits[] = "0123456789ABCDEF";
const CUSIF_U16 s_au16Ids[3] = { CUSIF_PROV_ID1, CUSIF_PROV_ID2, CUSIF_PROV_ID3 };
const CUSIF_U8 s_au8Fields[4][8] = { { CUSIF_PROV_FIELD5 }, { CUSIF_PROV_FIELD6 },
                                     { CUSIF_PROV_FIELD7 }, { CUSIF_PROV_FIELD8 } };
const CUSIF_U8 s_au8HashKey[CUSIF_KEY_SIZE] = { CUSIF_PROV_HASH_KEY };
} // namespace

/* Lays out ids 1-3 as four upper-case hex digits each, "0000", fields 5-8. */
bool CusInfo::initCustomerInfo()
{
    memset(m_au8CustomerInfo, 0, sizeof(m_au8CustomerInfo));
    for (int iId = 0; iId < 3; ++iId)
    {
        CUSIF_U8* pu8Digit = &m_au8CustomerInfo[4 * iId];
        for (int iShift = 12; iShift >= 0; iShift -= 4)
        {
            *pu8Digit++ = (CUSIF_U8)s_acHexDigits[(s_au16Ids[iId] >> iShift) & 0xF];
        }
    }
    memset(&m_au8CustomerInfo[12], '0', 4);
    memcpy(&m_au8CustomerInfo[16], s_au8Fields, sizeof(s_au8Fields));
    m_au8CustomerInfo[48] = 0;
    return true;
}

/* Copies the first u8Size record bytes. The valid call is tested first, so it needs
   no stack frame: bytes 0-47, then the last 16 asked for (the terminator at 49). */
bool CusInfo::GetCustomerInfo(CUSIF_U8* pu8Info, CUSIF_U8 u8Size)
{
    if (((u8Size == CUSIF_INFO_CHARS) || (u8Size == CUSIF_INFO_SIZE)) && (pu8Info != NULL))
    {
        memcpy(pu8Info, m_au8CustomerInfo, CUSIF_INFO_CHARS);
        memcpy(pu8Info + u8Size - 16, m_au8CustomerInfo + u8Size - 16, 16);
        return true;
    }
    if ((u8Size != CUSIF_INFO_CHARS) && (u8Size != CUSIF_INFO_SIZE))
    {
        (void)puts("Error,  GetCustomerInfo, size error ...");
        CUSIF_ASSERT(false);
    }

    /* The size is checked first, so a null buffer of a wrong size says size. */
    if (pu8Info == NULL)
    {
        (void)puts("Error,  GetCustomerInfo, pu8Info = NULL ...");
        CUSIF_ASSERT(false);
    }
    return true; /* not reached: a call that gets past the first test fails one check */
}

/* Copies the 16 key bytes whole: zero bytes in the key are data, not ends.
   The key lives in read-only data, apart from the instance, so rebuilding
   the record never touches it. */
bool CusInfo::GetHashKey(CUSIF_U8* pu8Key, CUSIF_U8 u8Size)
{
    if (u8Size != CUSIF_KEY_SIZE)
    {
        (void)puts("Error,  GetHashKey, size error ...");
        CUSIF_ASSERT(false);
    }

    /* The size is checked first, so a null buffer of a wrong size says size. */
    if (pu8Key == NULL)
    {
        (void)puts("Error,  GetHashKey, pu8Key = NULL ...");
        CUSIF_ASSERT(false);
    }
    memcpy(pu8Key, s_au8HashKey, CUSIF_KEY_SIZE);
    return true;
}
