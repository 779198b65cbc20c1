// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Accesses a word with MIPS's aligned load or store, at an odd address or,
// for the control, at an aligned one: an emulator that refuses unaligned
// accesses ends the odd ones with SIGBUS and runs the control to its end.
//   unaligned_store store|load|aligned
#include <cstring>

int main(int argc, char** argv)
{
    alignas(4) static unsigned char s_au8Buf[8];
    const char* pcAccess = argc > 1 ? argv[1] : "";
    unsigned char* pu8At = s_au8Buf + (std::strcmp(pcAccess, "aligned") == 0 ? 4 : 1);
    int iWord = 0;
    if (std::strcmp(pcAccess, "load") == 0)
    {
        __asm__ volatile("lw %0, 0(%1)" : "=r"(iWord) : "r"(pu8At) : "memory");
    }
    else if (std::strcmp(pcAccess, "store") == 0 || std::strcmp(pcAccess, "aligned") == 0)
    {
        __asm__ volatile("sw $zero, 0(%0)" : : "r"(pu8At) : "memory");
    }
    else
    {
        return 2;
    }
    return iWord == 0 ? 0 : 1;
}
