/* SPDX-FileCopyrightText: 2026 The libcusinfo developers
   SPDX-License-Identifier: MIT */
/* Drops the .pdr section (per-function records for MIPS debuggers that no
   Linux tool reads) that Clang's MIPS assembler always writes. */
SECTIONS { /DISCARD/ : { *(.pdr) } } INSERT AFTER .text;
