# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Sets the FP ABI of a linked MIPS object to "any" (Hard or soft float) in
# its .MIPS.abiflags, for a compiler whose assembler has no directive for it
# (Clang's integrated assembler; GNU as, which has one, makes objects that
# lld cannot link into a shared library). Sound only for an object without
# floating-point code, which the ELF test checks by disassembly.
#   cmake -DREADELF=<readelf> -DOBJECT=<file> -P CusInfoAnyFloatAbi.cmake
# readelf in the C locale: its output is parsed.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C "${READELF}" -S -W "${OBJECT}" OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
if(NOT sections MATCHES "\\.MIPS\\.abiflags +MIPS_ABIFLAGS +[0-9a-f]+ ([0-9a-f]+) ")
  message(FATAL_ERROR "${OBJECT}: no .MIPS.abiflags section")
endif()
# fp_abi is byte 7 of Elf_MIPS_ABIFlags_v0; 0 is Val_GNU_MIPS_ABI_FP_ANY.
math(EXPR at "0x${CMAKE_MATCH_1} + 7")
execute_process(COMMAND printf "\\000"
  COMMAND dd "of=${OBJECT}" bs=1 "seek=${at}" conv=notrunc status=none
  COMMAND_ERROR_IS_FATAL ANY)
