# Debian's hardening of the programs, as its packages are built (dpkg-buildflags
# with hardening=+all): position-independent executables, a stack protector,
# fortified libc calls, read-only relocations bound at start. Not where the
# sanitizers or the fuzzers instrument the code, nor in the browser build.
option(TARVIC_HARDENING "Build with Debian's hardening flags" ON)
# What the package test may ask of the programs: "full", "unfortified" (a
# debug build) or "none".
set(TARVIC_HARDENED "none")
if(TARVIC_HARDENING AND NOT EMSCRIPTEN AND NOT TARVIC_SANITIZE AND NOT TARVIC_BUILD_FUZZERS)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(TARVIC_HARDENED "unfortified")
  else()
    set(TARVIC_HARDENED "full")
  endif()
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
    -Werror=format-security)
  # Fortification works through the optimiser; a debug build would only warn.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  # Control-flow protection where the processor has it (x86's CET).
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fcf-protection TARVIC_HAS_CF_PROTECTION)
  if(TARVIC_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
