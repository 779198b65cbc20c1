// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Stand-ins for the pieces of the C++ runtime that libcusinfo.so takes from
// its host: the nothrow operator new and delete and std::nothrow. A
// soft-float device brings its own soft-float libstdc++; Debian's is
// hard-float and its loader would refuse it in this process, so the
// soft-float test host defines them itself (exported with -rdynamic).
#include <new>
#include <stdlib.h>

const std::nothrow_t std::nothrow = std::nothrow_t();

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size); }

void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
