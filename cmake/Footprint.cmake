# What keeps the programs small in memory: a page of code that is never run
# still costs its place, because the kernel maps the pages around every page
# touched. Measured with bench/launches (the text game's peak resident memory).
# Not in the browser build, which has its own optimiser flags.
if(EMSCRIPTEN)
  return()
endif()
include(CheckLinkerFlag)
# Debian's own level: -O3 makes the code a tenth larger, for no figure of the
# benchmarks that moves beyond their noise.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
# Each function in its own section, so the linker drops those never called.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(LINKER:--gc-sections)
# The relocations done at start, as a bitmap instead of a table.
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" TARVIC_HAS_PACKED_RELOCATIONS)
if(TARVIC_HAS_PACKED_RELOCATIONS)
  add_link_options(LINKER:-z,pack-relative-relocs)
endif()

# The C++ library linked into a program, so that it carries only what it
# calls and pays none of the shared library's symbol lookups at start. Its
# symbols stay the program's own, so that a module the program loads keeps
# to the shared library. Not with the sanitizers, which want the shared one.
function(tarvic_link_cxx_runtime_statically target)
  if(NOT TARVIC_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -static-libstdc++ "LINKER:--exclude-libs,libstdc++.a")
  endif()
endfunction()
