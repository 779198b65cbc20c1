// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
/*
 * CusInfo.h - public interface of libcusinfo.so.
 *
 * The library hands out two pieces of data fixed when it is built: the
 * 49-byte customer-information record (48 characters and a zero byte) and
 * the 16-byte hash key. Both are read through the single process-wide
 * instance returned by CusInfo::GetInstance().
 *
 * Threads: any thread may make the first GetInstance() call, also several at
 * once: exactly one instance is created and all of them get it. Every read
 * may run on any thread; only initCustomerInfo() writes, and it must not run
 * while another thread reads the record.
 *
 * A call that breaks its contract does not return: the library prints the
 * reason on standard output and aborts the process.
 *
 * This header is valid C++98.
 */
#ifndef CUSINFO_H
#define CUSINFO_H

/* Element type of every caller buffer and type of every size argument. */
typedef unsigned char CUSIF_U8;

/* The sizes the getters accept. */
#define CUSIF_INFO_SIZE 49  /* the record with its terminating zero byte */
#define CUSIF_INFO_CHARS 48 /* the record's characters alone */
#define CUSIF_KEY_SIZE 16   /* the hash key */

#if defined(__GNUC__)
#define CUSIF_API __attribute__((visibility("default")))
#else
#define CUSIF_API
#endif

class CUSIF_API CusInfo
{
public:
    /* The single instance, or null before the first GetInstance() and after
       the instance has been deleted. Read it; do not assign it. */
    static CusInfo* m_pInstance;

    /* Returns the single instance, creating it and building its record on
       the first call, which may come from any thread. Never returns null: if
       the instance cannot be allocated, the process aborts. The library owns
       the instance. */
    static CusInfo* GetInstance();

    /* Builds the record. The library creates its instance only in
       GetInstance(); use that. */
    CusInfo();

    /* Sets m_pInstance to null and releases nothing else; the next
       GetInstance() then creates a fresh instance. */
    ~CusInfo();

    /* Rebuilds the record in place (identical bytes) and returns true.
       Must not run while another thread reads the record. */
    bool initCustomerInfo();

    /* Copies the first u8Size bytes of the record into pu8Info:
       CUSIF_INFO_CHARS (48) gives the characters alone, CUSIF_INFO_SIZE (49)
       the characters and the terminating zero byte.
       Exactly u8Size bytes are written; the caller owns the buffer, which
       needs no alignment. Returns true. Any other size, or a null buffer,
       prints the reason and aborts. */
    bool GetCustomerInfo(CUSIF_U8* pu8Info, CUSIF_U8 u8Size);

    /* Copies the 16 key bytes (binary, no terminator) into pu8Key. u8Size
       must be CUSIF_KEY_SIZE (16); exactly 16 bytes are written; the caller
       owns the buffer, which needs no alignment. Returns true. Any other
       size, or a null buffer, prints the reason and aborts. */
    bool GetHashKey(CUSIF_U8* pu8Key, CUSIF_U8 u8Size);

private:
    /* The record: ids 1-3 as hex digits, "0000", text fields 5-8, a zero. */
    CUSIF_U8 m_au8CustomerInfo[CUSIF_INFO_SIZE];
};

#endif /* CUSINFO_H */
