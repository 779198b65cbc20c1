// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// A host that opens libcusinfo.so at run time and finds the class's
// operations by their symbol names, as a plugin loader would:
//
//   dlopen_host LIBRARY              open, check, close: several times
//   dlopen_host LIBRARY preload      the same after loading the C++ runtime
//                                    with RTLD_GLOBAL, for a host without it
//   dlopen_host LIBRARY no-runtime   expects the open to fail for want of the
//                                    C++ runtime, and shows why
//   dlopen_host LIBRARY refused      expects the loader to refuse LIBRARY (an
//                                    object of another float ABI), and shows why
//   dlopen_host LIBRARY contract     calls GetHashKey with the size 15, which
//                                    must print its two lines and abort
//
// Written against the C library alone: the program built without the C++
// runtime must not need it for anything of its own.
#include <CusInfo.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "support/Fixture.h"

namespace
{
int s_iFailures = 0;

void Check(bool bOk, const char* pcWhat)
{
    printf("%s: %s\n", bOk ? "ok" : "FAIL", pcWhat);
    s_iFailures += bOk ? 0 : 1;
}

typedef CusInfo* (*GetInstanceFn)();
typedef bool (*GetFn)(CusInfo*, CUSIF_U8*, CUSIF_U8); // a member called with this first

// Opens the library, checks what it hands out, and closes it again.
void OpenReadClose(const char* pcLibrary)
{
    void* pvLib = dlopen(pcLibrary, RTLD_NOW | RTLD_LOCAL);
    Check(pvLib != NULL, "dlopen");
    if (pvLib == NULL)
    {
        printf("  %s\n", dlerror());
        return;
    }
    GetInstanceFn pfnGetInstance = (GetInstanceFn)dlsym(pvLib, "_ZN7CusInfo11GetInstanceEv");
    GetFn pfnGetInfo = (GetFn)dlsym(pvLib, "_ZN7CusInfo15GetCustomerInfoEPhh");
    GetFn pfnGetKey = (GetFn)dlsym(pvLib, "_ZN7CusInfo10GetHashKeyEPhh");
    CusInfo** ppInstance = (CusInfo**)dlsym(pvLib, "_ZN7CusInfo11m_pInstanceE");
    Check(pfnGetInstance && pfnGetInfo && pfnGetKey && ppInstance, "every symbol found by name");
    if (pfnGetInstance && pfnGetInfo && pfnGetKey && ppInstance)
    {
        Check(*ppInstance == NULL, "no instance before the first call");
        CusInfo* pInfo = pfnGetInstance();
        Check(pInfo != NULL && pInfo == *ppInstance && pInfo == pfnGetInstance(), "one instance");
        CUSIF_U8 au8Info[CUSIF_INFO_SIZE], au8Key[CUSIF_KEY_SIZE];
        Check(pfnGetInfo(pInfo, au8Info, CUSIF_INFO_SIZE) && memcmp(au8Info, kFixtureRecord, CUSIF_INFO_SIZE) == 0,
              "the record");
        Check(pfnGetKey(pInfo, au8Key, CUSIF_KEY_SIZE) && memcmp(au8Key, kFixtureKey, CUSIF_KEY_SIZE) == 0, "the key");
    }
    Check(dlclose(pvLib) == 0, "dlclose");
}
} // namespace

int main(int argc, char** argv)
{
    const char* pcMode = argc > 2 ? argv[2] : "";
    if (argc < 2 || argc > 3)
    {
        fputs("usage: dlopen_host LIBRARY [preload | no-runtime | refused | contract]\n", stderr);
        return 2;
    }
    if (strcmp(pcMode, "no-runtime") == 0)
    {
        void* pvLib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        const char* pcError = pvLib == NULL ? dlerror() : "";
        printf("without the C++ runtime: %s\n", pvLib == NULL ? pcError : "opened");
        /* Which runtime symbol the loader names first varies by target. */
        Check(pvLib == NULL && strstr(pcError, "undefined symbol: _Z") != NULL && strstr(pcError, "nothrow") != NULL,
              "the open fails on the runtime's nothrow new, delete or std::nothrow");
        return s_iFailures == 0 ? 0 : 1;
    }
    if (strcmp(pcMode, "refused") == 0)
    {
        void* pvLib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        printf("refused: %s\n", pvLib == NULL ? dlerror() : "opened");
        Check(pvLib == NULL, "the loader refuses it");
        return s_iFailures == 0 ? 0 : 1;
    }
    if (strcmp(pcMode, "contract") == 0)
    {
        void* pvLib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        GetInstanceFn pfnGetInstance = pvLib ? (GetInstanceFn)dlsym(pvLib, "_ZN7CusInfo11GetInstanceEv") : NULL;
        GetFn pfnGetKey = pvLib ? (GetFn)dlsym(pvLib, "_ZN7CusInfo10GetHashKeyEPhh") : NULL;
        if (pfnGetInstance == NULL || pfnGetKey == NULL)
        {
            printf("FAIL: open: %s\n", pvLib == NULL ? dlerror() : "a symbol is missing");
            return 1;
        }
        CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
        pfnGetKey(pfnGetInstance(), au8Key, CUSIF_KEY_SIZE - 1);
        printf("GetHashKey returned\n");
        return 1;
    }
    if (strcmp(pcMode, "preload") == 0)
    {
        Check(dlopen("libstdc++.so.6", RTLD_NOW | RTLD_GLOBAL) != NULL, "C++ runtime loaded globally");
    }
    for (int i = 0; i < 3; ++i)
    {
        OpenReadClose(argv[1]);
    }
    printf("%d failed\n", s_iFailures);
    return s_iFailures == 0 ? 0 : 1;
}
