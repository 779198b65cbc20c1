// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Stores a word at an odd address with MIPS's aligned store: an emulator
// that refuses unaligned accesses ends this with SIGBUS.
int main()
{
    static unsigned char s_au8Buf[8];
    unsigned char* pu8Odd = s_au8Buf + 1;
    __asm__ volatile("sw $zero, 0(%0)" : : "r"(pu8Odd) : "memory");
    return 0;
}
