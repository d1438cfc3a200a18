# Compiler options shared by every target of the project, as the interface
# library orbel_options.
#
# Floating point: IEEE double with every operation rounded on its own. The
# decoded symbols depend on it, so contraction of a product and a sum into a
# fused multiply-add is switched off on every compiler, fast-math is never
# used, and 32-bit x86 computes in SSE2 registers rather than the 80-bit x87
# stack.

add_library(orbel_options INTERFACE)

option(ORBEL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

if(WIN32)
  # The lean set of Windows headers, and no min and max macros.
  target_compile_definitions(orbel_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX)
endif()

if(MSVC)
  # /fp:precise does not contract products and sums since Visual Studio 2022;
  # SSE2 is the default arithmetic of its 32-bit x86 compiler.
  target_compile_options(orbel_options INTERFACE /W4 /fp:precise /utf-8)
  if(ORBEL_WARNINGS_AS_ERRORS)
    target_compile_options(orbel_options INTERFACE /WX)
  endif()
else()
  target_compile_options(orbel_options INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    -ffp-contract=off -fno-fast-math)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|X86|AMD64|x86_64)$")
    target_compile_options(orbel_options INTERFACE -msse2 -mfpmath=sse)
  endif()
  if(ORBEL_WARNINGS_AS_ERRORS)
    target_compile_options(orbel_options INTERFACE -Werror)
  endif()
endif()

# Hardening of the native executables, as Debian 12 builds its packages
# (dpkg-buildflags): string and memory functions checked where their sizes
# are known (this needs the optimiser, so only optimised builds), a guard
# word checked on return from every function with an array or an address
# taken on its stack, and the relocations resolved at start and then made
# read-only. None of them changes what the program computes or prints.
# Debian 12's flags have no stack clash protection and no control-flow
# protection, and neither has this build.
if(NOT WIN32 AND NOT APPLE AND NOT MSVC)
  target_compile_options(orbel_options INTERFACE
    -fstack-protector-strong
    $<$<CONFIG:Release,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(orbel_options INTERFACE LINKER:-z,relro,-z,now)
endif()

# The PE header of a Windows executable gets no build time (its time stamp
# stays 0): two builds of the same source give the same file.
if(WIN32 AND NOT MSVC)
  target_link_options(orbel_options INTERFACE LINKER:--no-insert-timestamp)
endif()
