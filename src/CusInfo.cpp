/* SPDX-FileCopyrightText: 2026 The libcusinfo developers
 * SPDX-License-Identifier: MIT
 * CusInfo.cpp - the customer-information provider behind libcusinfo.so.
 * The line numbers the assertion lines print are an interface, pinned in
 * tests/support/PinnedLines.cmake: keep each CUSIF_ASSERT on its line.
 * One CusInfo instance holds the 49-byte record, built from the provisioned
 * table. Reads copy words; the rest is in cold helpers reached by tail calls.
 */
#include "CusInfo.h"

#include <new>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CusInfoProvisioning.h" /* generated in the build tree */

namespace
{
/* What a product provisions, as one table in read-only data, written in
   assembler below: the compiler knows none of its values, so none is folded
   into the code (every product has the same machine code) or written into
   the debug information (a debug file split off the library has no key). */
struct CUSIF_PROVISIONED
{
    __attribute__((aligned(16))) CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
    uint16_t au16Ids[3];
    CUSIF_U8 au8Fields[4][8];
};
} // namespace
extern "C" __attribute__((visibility("hidden"))) const CUSIF_PROVISIONED cusinfo_provisioned;
namespace
{
/* The file's text is written out, as the function texts are: __FILE__ varies with the compiler's path rules. */
[[noreturn]] void CusInfoAssertFail(const char* pcFile, const char* pcFunction, int iLine);
#define CUSIF_ASSERT(cond, pcFunction) /* the fatal contract check */ \
    ((cond) ? (void)0 : CusInfoAssertFail("./src/CusInfo.cpp", (pcFunction), __LINE__))
__attribute__((noinline, cold)) CusInfo* CusInfoCreate() /* the first call */
{
    CusInfo* pNew = new (std::nothrow) CusInfo();
    CUSIF_ASSERT(pNew != NULL, "static CusInfo* CusInfo::GetInstance()");
    /* Publish ours, unless another thread has published its own first. */
    CusInfo* pWinner = NULL;
    if (__atomic_compare_exchange_n(&CusInfo::m_pInstance, &pWinner, pNew, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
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

/* Returns the instance; creates one when there is none (first call, or after a delete). */
CusInfo* CusInfo::GetInstance()
{
    CusInfo* pInstance = __atomic_load_n(&m_pInstance, __ATOMIC_ACQUIRE);
    return __builtin_expect(pInstance != NULL, 1) ? pInstance : CusInfoCreate();
}

/* Builds the record; the result of initCustomerInfo() is always true. */
CusInfo::CusInfo() { (void)initCustomerInfo(); }

/* Returns the library to "no instance"; frees nothing, compares nothing. */
CusInfo::~CusInfo() { __atomic_store_n(&m_pInstance, static_cast<CusInfo*>(NULL), __ATOMIC_RELEASE); }

namespace
{
/* Word copies by memcpy, which the language defines at any address: every
   build is correct whatever its optimiser emits (a packed type promises
   less: Clang at -O0 stores one with MIPS's aligned sw). A word is a
   general register: 4 bytes on MIPS32, 8 on a 64-bit host. */
typedef unsigned long CUSIF_WORD;
static_assert(CUSIF_INFO_CHARS % sizeof(CUSIF_WORD) == 0 && CUSIF_KEY_SIZE % sizeof(CUSIF_WORD) == 0,
              "the record's characters and the key are whole words");

/* Copies the word at pu8Aligned, whose alignment the caller has checked or
   knows, to pu8Dst at any address. Optimised: one aligned load and one
   store for any alignment (lw, then swl/swr on MIPS32r2; GCC's -Os would
   call memcpy, but for the library's -mno-memcpy). Unoptimised: a call of
   memcpy. */
inline __attribute__((always_inline)) void CusInfoCopyWord(CUSIF_U8* pu8Dst, const CUSIF_U8* pu8Aligned)
{
    memcpy(pu8Dst, __builtin_assume_aligned(pu8Aligned, sizeof(CUSIF_WORD)), sizeof(CUSIF_WORD));
}

/* A call the fast path did not take: a broken contract, which prints its
   reason and never returns, or an instance that a host built at an address
   that is not word-aligned (copied bytewise). */
__attribute__((noinline, cold)) bool CusInfoGetCustomerInfoCold(const CUSIF_U8* pu8Record, CUSIF_U8* pu8Info,
                                                                CUSIF_U8 u8Size)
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
__attribute__((noinline, cold)) bool CusInfoGetHashKeyCold(CUSIF_U8* pu8Key, CUSIF_U8 u8Size)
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

/* Copies uWords words, written out in full so that -Os copies as -O2 does. */
template <unsigned uWords> struct CusInfoWords
{
    static inline __attribute__((always_inline)) void Copy(CUSIF_U8* pu8Dst, const CUSIF_U8* pu8Aligned)
    {
        CusInfoWords<uWords - 1>::Copy(pu8Dst, pu8Aligned);
        const size_t uAt = (uWords - 1) * sizeof(CUSIF_WORD);
        CusInfoCopyWord(pu8Dst + uAt, pu8Aligned + uAt);
    }
};
template <> struct CusInfoWords<0>
{
    static inline void Copy(CUSIF_U8*, const CUSIF_U8*) {}
};
const char s_acHexDigits[] = "0123456789ABCDEF";
} // namespace

/* The provisioned table, laid out as CUSIF_PROVISIONED, one directive a line. */
#define CUSIF_TEXT_OF(...) #__VA_ARGS__
#define CUSIF_TEXT(...) CUSIF_TEXT_OF(__VA_ARGS__)
/* clang-format off */
__asm__(".pushsection .rodata, \"a\"\n"
        ".balign 16\n"
        ".globl cusinfo_provisioned\n" /* as declared: a hidden global */
        ".hidden cusinfo_provisioned\n"
        ".type cusinfo_provisioned, @object\n"
        "cusinfo_provisioned:\n"
        ".byte " CUSIF_TEXT(CUSIF_PROV_HASH_KEY) "\n"
        ".2byte " CUSIF_TEXT(CUSIF_PROV_ID1, CUSIF_PROV_ID2, CUSIF_PROV_ID3) "\n"
        ".byte " CUSIF_TEXT(CUSIF_PROV_FIELD5, CUSIF_PROV_FIELD6, CUSIF_PROV_FIELD7, CUSIF_PROV_FIELD8) "\n"
        ".size cusinfo_provisioned, . - cusinfo_provisioned\n"
        ".popsection");
/* clang-format on */
#if defined(__mips__) && !defined(__clang__)
/* The library has no floating-point code (the ELF test disassembles it to
   hold that), so it is tagged for any float ABI: hard-float (FR=0, FR=1,
   FRE) and soft-float processes alike load it. Clang's assembler has no
   such directive: its build sets the tag in the linked library. */
__asm__(".gnu_attribute 4, 0");
#endif
static_assert(offsetof(CUSIF_PROVISIONED, au16Ids) == CUSIF_KEY_SIZE &&
                  offsetof(CUSIF_PROVISIONED, au8Fields) == CUSIF_KEY_SIZE + 6,
              "the table's layout is the one written above");

static_assert(sizeof(CusInfo) == CUSIF_INFO_SIZE, "an instance is exactly the record");
/* Lays out ids 1-3 as four upper-case hex digits each, "0000", fields 5-8. */
bool CusInfo::initCustomerInfo()
{
    const CUSIF_PROVISIONED* pProvisioned = &cusinfo_provisioned;
    memset(m_au8CustomerInfo, 0, sizeof(m_au8CustomerInfo));
    for (int iId = 0; iId < 3; ++iId)
    {
        CUSIF_U8* pu8Digit = &m_au8CustomerInfo[4 * iId];
        for (int iShift = 12; iShift >= 0; iShift -= 4)
        {
            *pu8Digit++ = static_cast<CUSIF_U8>(s_acHexDigits[(pProvisioned->au16Ids[iId] >> iShift) & 0xF]);
        }
    }
    memset(&m_au8CustomerInfo[12], '0', 4);
    memcpy(&m_au8CustomerInfo[16], pProvisioned->au8Fields, sizeof(pProvisioned->au8Fields));
    m_au8CustomerInfo[CUSIF_INFO_CHARS] = 0;
    return true;
}

/* Copies the first u8Size record bytes: 48 characters, then the terminator
   at byte 48 if asked. The valid call on a word-aligned instance (every one
   that GetInstance() makes) is tested first and copied inline. */
bool CusInfo::GetCustomerInfo(CUSIF_U8* pu8Info, CUSIF_U8 u8Size)
{
    const bool bWordAligned = reinterpret_cast<uintptr_t>(m_au8CustomerInfo) % sizeof(CUSIF_WORD) == 0;
    if (__builtin_expect((static_cast<CUSIF_U8>(u8Size - CUSIF_INFO_CHARS) > 1) || (pu8Info == NULL) || !bWordAligned,
                         0))
    {
        return CusInfoGetCustomerInfoCold(m_au8CustomerInfo, pu8Info, u8Size);
    }
    CusInfoWords<CUSIF_INFO_CHARS / sizeof(CUSIF_WORD)>::Copy(pu8Info, m_au8CustomerInfo);
    if (u8Size == CUSIF_INFO_SIZE)
    {
        pu8Info[CUSIF_INFO_CHARS] = 0;
    }
    return true;
}

/* Copies the 16 key bytes whole: zero bytes in the key are data, not ends.
   The key lives in the read-only table, apart from the instance. */
bool CusInfo::GetHashKey(CUSIF_U8* pu8Key, CUSIF_U8 u8Size)
{
    if (__builtin_expect((u8Size != CUSIF_KEY_SIZE) || (pu8Key == NULL), 0))
    {
        return CusInfoGetHashKeyCold(pu8Key, u8Size);
    }
    /* The table, and so its first member, is aligned to 16. */
    CusInfoWords<CUSIF_KEY_SIZE / sizeof(CUSIF_WORD)>::Copy(pu8Key, cusinfo_provisioned.au8Key);
    return true;
}

namespace
{
/* Prints the assertion line and ends the process. stdout is flushed first:
   abort() does not flush stdio, and a piped or logged stdout is fully
   buffered. abort() is called through a plain pointer so that the trap after
   it stays: a host whose abort() returns must not run on. */
__attribute__((noreturn, noinline, cold)) void CusInfoAssertFail(const char* pcFile, const char* pcFunction, int iLine)
{
    (void)printf("ASSERT FAIL: %s %s %d\n", pcFile, pcFunction, iLine);
    (void)fflush(stdout);
    void (*pfnAbort)(void) = abort;
    __asm__("" : "+r"(pfnAbort));
    pfnAbort();
    __builtin_trap();
}
} // namespace
