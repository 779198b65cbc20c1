# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The library the behaviour tests check, under every checker, copies words
# through general registers as on the device.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  add_test(NAME word_path
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/word-path.sh" "${CMAKE_OBJDUMP}" "$<TARGET_FILE:cusinfo_fixture>")
  set_tests_properties(word_path PROPERTIES LABELS elf)
endif()

# The rest reads the plain build's objects (a sanitizer runtime adds its own).
if(NOT CUSINFO_SANITIZE)
  # The product library as the loader and integrators see it, and one code
  # for every product: the two fixture libraries differ in data alone.
  set(elf_target "")
  if(mips)
    set(elf_target mipsel)
  endif()
  add_test(NAME elf_facts
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-elf.sh" "${CMAKE_READELF}"
      "$<TARGET_FILE:cusinfo>" "${CUSINFO_PROVISIONING}" ${elf_target})
  add_test(NAME one_code_for_every_product
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/same-code.sh" "${CMAKE_READELF}" "${CMAKE_OBJCOPY}"
      "$<TARGET_FILE:cusinfo_fixture>" "$<TARGET_FILE:cusinfo_fixture_digits>")
  # The tool, hardened as the library is (built the same way as the product's).
  add_test(NAME elf_tool_facts
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-elf.sh" --tool "${CMAKE_READELF}"
      "$<TARGET_FILE:cusinfo_fixture_tool>" ${elf_target})
  # The compiled object, before the version script and the linker bind it.
  add_test(NAME object_code
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/object-code.sh" "${CMAKE_READELF}" "$<TARGET_OBJECTS:cusinfo>"
      "${CMAKE_CXX_COMPILER_ID}")
  set_tests_properties(elf_facts elf_tool_facts one_code_for_every_product object_code PROPERTIES LABELS elf)
  # The MIPS library's size and facts under the distributors' default flags.
  if(mips)
    add_test(NAME footprint_distributor_flags
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/footprint.sh" "${CMAKE_TOOLCHAIN_FILE}" "${CMAKE_READELF}"
        "${CMAKE_STRIP}" "${CMAKE_CURRENT_BINARY_DIR}/footprint")
    set_tests_properties(footprint_distributor_flags PROPERTIES LABELS elf)
  endif()
endif()
