// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The host's nothrow operator new and delete, counted and made to fail on
// request (support/NothrowNew.h).
#include "support/NothrowNew.h"

#include <cstddef>
#include <new>

bool g_bFailNothrowNew = false;
int g_iNothrowNews = 0;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_iNothrowNews;
    if (g_bFailNothrowNew)
    {
        return nullptr;
    }
    try
    {
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
