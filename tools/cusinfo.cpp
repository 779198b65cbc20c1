// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// cusinfo - prints what the libcusinfo.so beside it holds.
//
// Options come from one table, which also prints the usage and the exit
// codes, so the help cannot drift from what the tool accepts.
#include <CusInfo.h>

#include <cstdio>
#include <cstring>

#include "CusInfoRecordLayout.h" /* generated from tools/RecordLayout.cmake */

#ifndef CUSINFO_VERSION
#define CUSINFO_VERSION "unknown"
#endif

namespace
{
// Prints bytes [iFrom, iFrom + iCount) of the record, in quotes if asked.
void PrintField(const char* pcName, const CUSIF_U8* pu8Record, int iFrom, int iCount, bool bQuoted)
{
    std::printf("  %-13s %s%.*s%s\n", pcName, bQuoted ? "\"" : "", iCount,
                reinterpret_cast<const char*>(pu8Record + iFrom), bQuoted ? "\"" : "");
}

void PrintRecord()
{
    CUSIF_U8 au8Record[CUSIF_INFO_SIZE];
    CusInfo::GetInstance()->GetCustomerInfo(au8Record, CUSIF_INFO_SIZE);
    std::printf("Customer information: %s\n", reinterpret_cast<const char*>(au8Record));
    for (const RecordField& f : s_aRecordFields)
    {
        PrintField(f.pcLabel, au8Record, f.iFrom, f.iCount, f.bQuoted);
    }
    std::printf("Hash key: %d bytes, not shown (cusinfo --key prints it).\n", CUSIF_KEY_SIZE);
}

void WriteRaw()
{
    CUSIF_U8 au8Record[CUSIF_INFO_SIZE];
    CusInfo::GetInstance()->GetCustomerInfo(au8Record, CUSIF_INFO_SIZE);
    (void)std::fwrite(au8Record, 1, sizeof(au8Record), stdout);
}

void PrintKey()
{
    CUSIF_U8 au8Key[CUSIF_KEY_SIZE];
    CusInfo::GetInstance()->GetHashKey(au8Key, CUSIF_KEY_SIZE);
    for (unsigned i = 0; i < sizeof(au8Key); ++i)
    {
        std::printf("%02x", au8Key[i]);
    }
    std::printf("\n");
}

void PrintUsage(std::FILE* pFile);
void PrintHelp() { PrintUsage(stdout); }
void PrintVersion() { std::printf("cusinfo %s\n", CUSINFO_VERSION); }

struct Option
{
    const char* pcLong;  // "" for the view without an option
    const char* pcShort; // or null
    const char* pcHelp;
    void (*pfnRun)();
};

const Option s_aOptions[] = {
    {"", nullptr, "print the customer-information record and its fields", PrintRecord},
    {"--raw", nullptr, "write the 49 record bytes to standard output", WriteRaw},
    {"--key", nullptr, "print the 16-byte hash key as 32 hex digits", PrintKey},
    {"--version", nullptr, "print the version", PrintVersion},
    {"--help", "-h", "print this help", PrintHelp},
};

void PrintUsage(std::FILE* pFile)
{
    std::fputs("usage: cusinfo [", pFile);
    const char* pcSeparator = "";
    for (const Option& o : s_aOptions)
    {
        if (o.pcLong[0])
        {
            std::fprintf(pFile, "%s%s", pcSeparator, o.pcLong);
            pcSeparator = " | ";
        }
    }
    std::fputs("]\n", pFile);
    for (const Option& o : s_aOptions)
    {
        char acNames[32];
        std::snprintf(acNames, sizeof(acNames), "%s%s%s", o.pcShort ? o.pcShort : "", o.pcShort ? ", " : "",
                      o.pcLong[0] ? o.pcLong : "(no option)");
        std::fprintf(pFile, "  %-14s %s\n", acNames, o.pcHelp);
    }
    std::fputs("exit codes: 0 done, 1 the output could not be written, 2 usage\n", pFile);
}

// The view without an option when there is no argument (argc is 0 when a
// program is started with no argv at all); an empty argument is no option.
const Option* FindOption(int argc, char** argv)
{
    if (argc < 2)
    {
        return &s_aOptions[0];
    }
    if (argc > 2 || argv[1][0] == '\0')
    {
        return nullptr;
    }
    for (const Option& o : s_aOptions)
    {
        if (std::strcmp(argv[1], o.pcLong) == 0 || (o.pcShort && std::strcmp(argv[1], o.pcShort) == 0))
        {
            return &o;
        }
    }
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    const Option* pOption = FindOption(argc, argv);
    if (pOption == nullptr)
    {
        PrintUsage(stderr);
        return 2;
    }
    pOption->pfnRun();
    // Nothing may be reported as done that was not written (a full disk, a
    // closed pipe).
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        std::fputs("cusinfo: cannot write the output\n", stderr);
        return 1;
    }
    return 0;
}
