// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The reads whose cost is measured, each as a loop of lCount calls, beside
// a bare copy of the same size through a volatile function pointer (so the
// compiler can neither inline nor specialise it) in the same kind of loop.
// The table also holds each read's label and its cost targets, as ratios to
// the bare copy: scripts/measure.sh reads them from `read_count --list`.
#ifndef CUSINFO_BENCH_READ_LOOPS_H
#define CUSINFO_BENCH_READ_LOOPS_H

#include <CusInfo.h>

struct ReadLoop
{
    const char* pcName;  // also the loop function's symbol, for callgrind
    const char* pcBare;  // the bare copy it is compared with ("" for a bare copy)
    const char* pcLabel; // what the figures call it
    double dHostTarget;  // highest ratio allowed on x86_64 (callgrind): the
                         // device's word path, 8 bytes a word, against a
                         // memcpy that uses SSE
    double dMipsTarget;  // highest ratio allowed on MIPS32r2 (qemu)
    void (*pfnLoop)(CUSIF_U8* pu8Buf, long lCount);
};

extern const ReadLoop g_aReadLoops[];
extern const int g_iReadLoops;

// The entry with this name, or null.
const ReadLoop* FindReadLoop(const char* pcName);

#endif
