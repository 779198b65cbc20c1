/*
 * CusInfo.cpp - the customer-information provider behind libcusinfo.so.
 *
 * One CusInfo instance holds the 49-byte record, built once from values
 * provisioned at build time; the hash key stays in read-only data. The reads
 * copy whole words; creation and every broken contract are cold helpers
 * reached by a tail call, so no fast path needs a stack frame.
 */

#include "CusInfo.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <new>

#include "CusInfoProvisioning.h" /* generated in the build tree */

namespace
{
/* The record's inputs and the key, from the provisioning header. The key is
   volatile so that it stays a table in read-only data: the compiler neither
   folds it into code nor writes its value into the debug information (a
   debug file split off the library must not hold the key). */
const char s_acHexDigits[] = "0123456789ABCDEF";
const unsigned short s_au16Ids[3] = { CUSIF_PROV_ID1, CUSIF_PROV_ID2, CUSIF_PROV_ID3 };
const CUSIF_U8 s_au8Fields[4][8] = { { CUSIF_PROV_FIELD5 }, { CUSIF_PROV_FIELD6 },
                                     { CUSIF_PROV_FIELD7 }, { CUSIF_PROV_FIELD8 } };
__attribute__((aligned(16))) /* whole words for the copy */
const volatile CUSIF_U8 s_au8HashKey[CUSIF_KEY_SIZE] = { CUSIF_PROV_HASH_KEY };

/* The fatal contract check: when cond is false, prints the assertion line,
   with pcFunction as its function text, and ends the process. */
[[noreturn]] void CusInfoAssertFail(const char* pcFile, const char* pcFunction, int iLine);
#define CUSIF_ASSERT(cond, pcFunction) \
    ((cond) ? (void)0 : CusInfoAssertFail(__FILE__, (pcFunction), __LINE__))

/* First call: builds an instance and publishes it with one compare-and-swap. */
__attribute__((noinline, cold)) CusInfo* CusInfoCreate()
{
    CusInfo* pNew = new (std::nothrow) CusInfo();
    CUSIF_ASSERT(pNew != NULL, "static CusInfo* CusInfo::GetInstance()");
    CusInfo* pWinner = NULL;
    if (__atomic_compare_exchange_n(&CusInfo::m_pInstance, &pWinner, pNew, false,
                                    __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
        return pNew;
    }
    /* Another thread came first: free ours without its destructor, which
       would clear m_pInstance, and return the winner's. */
    ::operator delete(pNew, std::nothrow);
    return pWinner;
}
} // namespace

/* Null until the first GetInstance(); constant-initialised, no load code. */
CusInfo* CusInfo::m_pInstance = NULL;

/* Returns the instance; only the first call, from any thread, creates it. */
CusInfo* CusInfo::GetInstance()
{
    CusInfo* pInstance = __atomic_load_n(&m_pInstance, __ATOMIC_ACQUIRE);
    return __builtin_expect(pInstance != NULL, 1) ? pInstance : CusInfoCreate();
}

/* Builds the record; the result of initCustomerInfo() is always true. */
CusInfo::CusInfo() { (void)initCustomerInfo(); }

/* Returns the library to "no instance"; frees nothing, compares nothing. */
CusInfo::~CusInfo() { __atomic_store_n(&m_pInstance, (CusInfo*)NULL, __ATOMIC_RELEASE); }

static_assert(sizeof(CusInfo) == CUSIF_INFO_SIZE, "an instance is exactly the record");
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
    m_au8CustomerInfo[CUSIF_INFO_CHARS] = 0;
    return true;
}

namespace
{
/* A call the fast path did not take: a broken contract, or an instance that
   a host built at an address that is not word-aligned (copied bytewise). */
__attribute__((noinline, cold)) bool CusInfoCopyInfo(const CUSIF_U8* pu8Record,
                                                     CUSIF_U8* pu8Info, CUSIF_U8 u8Size)
{
    if ((u8Size != CUSIF_INFO_CHARS) && (u8Size != CUSIF_INFO_SIZE))
    {
        (void)puts("Error,  GetCustomerInfo, size error ...");
        CUSIF_ASSERT(false, "bool CusInfo::GetCustomerInfo(CUSIF_U8*, CUSIF_U8)");
    }

    /* The size is checked first, so a null buffer of a wrong size says size. */
    if (pu8Info == NULL)
    {
        (void)puts("Error,  GetCustomerInfo, pu8Info = NULL ...");
        CUSIF_ASSERT(false, "bool CusInfo::GetCustomerInfo(CUSIF_U8*, CUSIF_U8)");
    }
    memcpy(pu8Info, pu8Record, u8Size);
    return true;
}

/* A GetHashKey call with a wrong size or a null buffer: prints the reason
   and never returns. */
__attribute__((noinline, cold)) bool CusInfoBadKeyCall(CUSIF_U8* pu8Key, CUSIF_U8 u8Size)
{
    if (u8Size != CUSIF_KEY_SIZE)
    {
        (void)puts("Error,  GetHashKey, size error ...");
        CUSIF_ASSERT(false, "bool CusInfo::GetHashKey(CUSIF_U8*, CUSIF_U8)");
    }

    /* The size is checked first, so a null buffer of a wrong size says size. */
    if (pu8Key == NULL)
    {
        (void)puts("Error,  GetHashKey, pu8Key = NULL ...");
        CUSIF_ASSERT(false, "bool CusInfo::GetHashKey(CUSIF_U8*, CUSIF_U8)");
    }
    return true;
}

/* Word access: whole-word loads from our tables, unaligned stores to the
   caller's buffer (swl/swr on MIPS32r2). A word is a register: 4 bytes on
   MIPS32, where a load must be aligned; 16 (an SSE register) where SSE2 is
   there, and an unaligned load costs nothing extra. */
struct CUSIF_UWORD;
struct CUSIF_AWORD;
#if defined(__SSE2__)
typedef long long CUSIF_WORD __attribute__((vector_size(16)));
typedef CUSIF_UWORD CUSIF_LOAD;
const bool s_bAlignedLoads = false;
#else
typedef unsigned long CUSIF_WORD;
typedef CUSIF_AWORD CUSIF_LOAD;
const bool s_bAlignedLoads = true;
#endif
struct __attribute__((packed, may_alias)) CUSIF_UWORD /* at any address */
{
    CUSIF_WORD w;
};
struct __attribute__((may_alias)) CUSIF_AWORD /* at a multiple of its size */
{
    CUSIF_WORD w;
};

/* Copies uWords words, written out in full so that -Os copies as -O2 does. */
template <unsigned uWords> struct CusInfoWords
{
    template <typename Word>
    static inline __attribute__((always_inline)) void Copy(CUSIF_U8* pu8Dst, Word* pSrc)
    {
        CusInfoWords<uWords - 1>::Copy(pu8Dst, pSrc);
        ((CUSIF_UWORD*)(void*)pu8Dst)[uWords - 1].w = pSrc[uWords - 1].w;
    }
};
template <> struct CusInfoWords<0>
{
    template <typename Word> static inline void Copy(CUSIF_U8*, Word*) {}
};
} // namespace

/* Copies the first u8Size record bytes: 48 characters, then the terminator
   at byte 48 if asked. The valid call is tested first and copied inline. */
bool CusInfo::GetCustomerInfo(CUSIF_U8* pu8Info, CUSIF_U8 u8Size)
{
    if (__builtin_expect(((CUSIF_U8)(u8Size - CUSIF_INFO_CHARS) > 1) || (pu8Info == NULL) ||
                             (s_bAlignedLoads && ((uintptr_t)this & (sizeof(CUSIF_WORD) - 1)) != 0), 0))
    {
        return CusInfoCopyInfo(m_au8CustomerInfo, pu8Info, u8Size);
    }
    CusInfoWords<CUSIF_INFO_CHARS / sizeof(CUSIF_WORD)>::Copy(pu8Info, (const CUSIF_LOAD*)(void*)m_au8CustomerInfo);
    if (u8Size == CUSIF_INFO_SIZE)
    {
        pu8Info[CUSIF_INFO_CHARS] = 0;
    }
    return true;
}

/* Copies the 16 key bytes whole: zero bytes in the key are data, not ends.
   The key lives in read-only data, apart from the instance. */
bool CusInfo::GetHashKey(CUSIF_U8* pu8Key, CUSIF_U8 u8Size)
{
    if (__builtin_expect((u8Size != CUSIF_KEY_SIZE) || (pu8Key == NULL), 0))
    {
        return CusInfoBadKeyCall(pu8Key, u8Size);
    }
    CusInfoWords<CUSIF_KEY_SIZE / sizeof(CUSIF_WORD)>::Copy(pu8Key, (const volatile CUSIF_LOAD*)s_au8HashKey);
    return true;
}

namespace
{
/* Prints the assertion line and ends the process. stdout is flushed first:
   abort() does not flush stdio, and a piped or logged stdout is fully
   buffered. abort() is called through a plain pointer so that the trap after
   it stays: a host whose abort() returns must not run on. */
__attribute__((noreturn, noinline, cold)) void
CusInfoAssertFail(const char* pcFile, const char* pcFunction, int iLine)
{
    (void)printf("ASSERT FAIL: %s %s %d\n", pcFile, pcFunction, iLine);
    (void)fflush(stdout);
    void (*pfnAbort)(void) = abort;
    __asm__("" : "+r"(pfnAbort));
    pfnAbort();
    __builtin_trap();
}
} // namespace
