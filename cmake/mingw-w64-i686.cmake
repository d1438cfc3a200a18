# Cross build for 32-bit x86 Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-i686):
#   cmake --preset windows32
# CompilerOptions.cmake makes such a target compute in SSE2 registers
# (-msse2 -mfpmath=sse), not on the 80-bit x87 stack. Running its programs
# needs 32-bit wine (Debian: wine32:i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORBEL_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
